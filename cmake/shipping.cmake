# What ships: the one list from which `make install`, the Debian package
# (component tool) and the Windows zip (component windows) are made.
if(WIN32)
  # Both programs and their texts in one folder, as the zip holds them, in
  # this order. The texts are rendered for Notepad: UTF-8 with a byte-order
  # mark, CRLF line ends. The notices are those of the zlib, libpng and
  # libdeflate sources compiled in.
  set(windows_text_names README.txt vantrel-pack.txt NEWS.txt LICENSE.txt THIRD-PARTY-NOTICES.txt)
  list(TRANSFORM windows_text_names PREPEND ${CMAKE_BINARY_DIR}/ OUTPUT_VARIABLE windows_texts)
  add_custom_command(
    OUTPUT ${windows_texts}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows-texts.sh ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}
            ${VANTREL_ZLIB_SOURCE} ${VANTREL_LIBPNG_SOURCE} ${VANTREL_LIBDEFLATE_SOURCE}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/windows-texts.sh ${PROJECT_SOURCE_DIR}/packaging/README-windows.txt
            ${PROJECT_SOURCE_DIR}/src/cli/vantrel-pack.1 ${PROJECT_SOURCE_DIR}/NEWS.md ${PROJECT_SOURCE_DIR}/LICENSE
            ${PROJECT_SOURCE_DIR}/packaging/runtime-notices.txt
            ${VANTREL_ZLIB_SOURCE}/LICENSE ${VANTREL_LIBPNG_SOURCE}/LICENSE ${VANTREL_LIBDEFLATE_SOURCE}/COPYING
    VERBATIM)
  set(windows_programs vantrel vantrel-pack)
  # What `make dist` builds: what the zip holds, and nothing else.
  add_custom_target(windows-dist ALL DEPENDS ${windows_programs} ${windows_texts})
  install(TARGETS ${windows_programs} RUNTIME DESTINATION . COMPONENT windows)
  install(FILES ${windows_texts} DESTINATION . COMPONENT windows)
else()
  include(GNUInstallDirs)
  install(TARGETS vantrel-pack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
  install(FILES ${PROJECT_SOURCE_DIR}/src/cli/vantrel-pack.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT tool)
  # Where bash-completion looks for a command's completion when it is first
  # completed, under /usr and /usr/local alike.
  install(FILES ${PROJECT_SOURCE_DIR}/src/cli/vantrel-pack.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vantrel-pack
          COMPONENT tool)
endif()

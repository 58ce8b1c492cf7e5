# What ships: the one list from which `make install`, the Debian package
# (component tool) and the Windows zip (component windows) are made.
if(WIN32)
  # Both programs and their texts in one folder, as the zip holds them, in
  # this order. The texts are rendered for Notepad: UTF-8 with a byte-order
  # mark, CRLF line ends.
  set(windows_texts ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/vantrel-pack.txt)
  add_custom_command(
    OUTPUT ${windows_texts}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows-texts.sh ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/windows-texts.sh ${PROJECT_SOURCE_DIR}/packaging/README-windows.txt
            ${PROJECT_SOURCE_DIR}/src/cli/vantrel-pack.1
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
endif()

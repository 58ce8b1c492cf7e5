# zlib for the Windows program, compiled from Debian's source package of the
# native zlib's version (scripts/fetch-zlib-source.sh unpacks it), so that
# both builds write the same bytes. Debian's cross-built libz-mingw-w64 runs
# level-9 deflate markedly slower under Wine than these sources built here.
# Provides ZLIB::ZLIB like find_package(ZLIB) does.
set(VANTREL_ZLIB_SOURCE "${PROJECT_SOURCE_DIR}/build/zlib/source" CACHE PATH
    "Unpacked zlib sources for the Windows build")
if(NOT EXISTS "${VANTREL_ZLIB_SOURCE}/zlib.h")
  message(FATAL_ERROR "No zlib sources in ${VANTREL_ZLIB_SOURCE}: "
                      "run scripts/fetch-zlib-source.sh (make deps runs it).")
endif()

file(STRINGS "${VANTREL_ZLIB_SOURCE}/zlib.h" zlib_version_line
     REGEX "^#define ZLIB_VERSION \"[^\"]+\"")
string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" ZLIB_VERSION_STRING "${zlib_version_line}")
message(STATUS "zlib ${ZLIB_VERSION_STRING} for Windows from ${VANTREL_ZLIB_SOURCE}")

set(zlib_sources adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c
                 infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c)
list(TRANSFORM zlib_sources PREPEND "${VANTREL_ZLIB_SOURCE}/")
add_library(vantrel_zlib STATIC ${zlib_sources})
# Users see zlib's two public headers only, not the private ones beside them.
foreach(header zlib.h zconf.h)
  configure_file("${VANTREL_ZLIB_SOURCE}/${header}" "${CMAKE_BINARY_DIR}/zlib-include/${header}"
                 COPYONLY)
endforeach()
target_include_directories(vantrel_zlib SYSTEM PUBLIC "${CMAKE_BINARY_DIR}/zlib-include")
# The flags Debian builds the native amd64 zlib with: UNALIGNED_OK lets
# deflate's match search compare two bytes at once (x86-64 reads unaligned
# words freely; the streams stay byte for byte the same), and it, not the
# compiler, is most of the gap to Debian's cross-built library. -O3 in every
# build type (it comes last, so it wins); zlib's code is not ours to warn about.
target_compile_definitions(vantrel_zlib PRIVATE UNALIGNED_OK)
target_compile_options(vantrel_zlib PRIVATE -O3 -w)
add_library(ZLIB::ZLIB ALIAS vantrel_zlib)

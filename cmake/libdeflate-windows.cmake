# libdeflate for the Windows program, compiled from Debian's source package
# of the native libdeflate's version (scripts/fetch-libdeflate-source.sh
# unpacks it) and linked statically, so that the exes import no libdeflate
# DLL. Only its inflater is used: the update's proof of an old block.
# Provides libdeflate::libdeflate as the native build's does.
set(VANTREL_LIBDEFLATE_SOURCE "${PROJECT_SOURCE_DIR}/build/libdeflate/source" CACHE PATH
    "Unpacked libdeflate sources for the Windows build")
if(NOT EXISTS "${VANTREL_LIBDEFLATE_SOURCE}/libdeflate.h")
  message(FATAL_ERROR "No libdeflate sources in ${VANTREL_LIBDEFLATE_SOURCE}: "
                      "run scripts/fetch-libdeflate-source.sh (make deps runs it).")
endif()

file(STRINGS "${VANTREL_LIBDEFLATE_SOURCE}/libdeflate.h" libdeflate_version_line
     REGEX "^#define LIBDEFLATE_VERSION_STRING[ \t]+\"[^\"]+\"")
string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" LIBDEFLATE_VERSION_STRING "${libdeflate_version_line}")
message(STATUS "libdeflate ${LIBDEFLATE_VERSION_STRING} for Windows from ${VANTREL_LIBDEFLATE_SOURCE}")

# The inflater, its allocator and the processor check that picks its
# fastest code at run time.
set(libdeflate_sources lib/deflate_decompress.c lib/utils.c lib/x86/cpu_features.c)
list(TRANSFORM libdeflate_sources PREPEND "${VANTREL_LIBDEFLATE_SOURCE}/")
add_library(vantrel_libdeflate STATIC ${libdeflate_sources})
# Users see the public header only.
configure_file("${VANTREL_LIBDEFLATE_SOURCE}/libdeflate.h" "${CMAKE_BINARY_DIR}/libdeflate-include/libdeflate.h"
               COPYONLY)
target_include_directories(vantrel_libdeflate SYSTEM PUBLIC "${CMAKE_BINARY_DIR}/libdeflate-include")
target_include_directories(vantrel_libdeflate PRIVATE "${VANTREL_LIBDEFLATE_SOURCE}")
# libdeflate's own optimisation, in every build type; its code is not ours
# to warn about.
target_compile_options(vantrel_libdeflate PRIVATE -O2 -w)
add_library(libdeflate::libdeflate ALIAS vantrel_libdeflate)

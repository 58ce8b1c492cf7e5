# libpng compiled from Debian's source package of the native libpng's
# release (scripts/fetch-libpng-source.sh unpacks it) and linked statically
# against the build's zlib: for the Windows build, so that the exes import
# no PNG or zlib DLL, and for the fuzz build, so that libpng's code is
# instrumented as ours is and guides the PNG fuzzer's mutations too.
# Provides PNG::PNG like find_package(PNG) does.
set(VANTREL_LIBPNG_SOURCE "${PROJECT_SOURCE_DIR}/build/libpng/source" CACHE PATH
    "Unpacked libpng sources for the Windows and fuzz builds")
if(NOT EXISTS "${VANTREL_LIBPNG_SOURCE}/png.h")
  message(FATAL_ERROR "No libpng sources in ${VANTREL_LIBPNG_SOURCE}: "
                      "run scripts/fetch-libpng-source.sh (make deps runs it).")
endif()

file(STRINGS "${VANTREL_LIBPNG_SOURCE}/png.h" libpng_version_line
     REGEX "^#define PNG_LIBPNG_VER_STRING \"[^\"]+\"")
string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" PNG_VERSION_STRING "${libpng_version_line}")
message(STATUS "libpng ${PNG_VERSION_STRING} from ${VANTREL_LIBPNG_SOURCE}")

set(libpng_sources png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c
                   pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c)
list(TRANSFORM libpng_sources PREPEND "${VANTREL_LIBPNG_SOURCE}/")
add_library(vantrel_libpng STATIC ${libpng_sources})
# The configuration libpng ships for builds without its configure script;
# users see the three public headers only.
configure_file("${VANTREL_LIBPNG_SOURCE}/scripts/pnglibconf.h.prebuilt"
               "${CMAKE_BINARY_DIR}/libpng-include/pnglibconf.h" COPYONLY)
foreach(header png.h pngconf.h)
  configure_file("${VANTREL_LIBPNG_SOURCE}/${header}" "${CMAKE_BINARY_DIR}/libpng-include/${header}"
                 COPYONLY)
endforeach()
target_include_directories(vantrel_libpng SYSTEM PUBLIC "${CMAKE_BINARY_DIR}/libpng-include")
target_link_libraries(vantrel_libpng PUBLIC ZLIB::ZLIB)
# libpng's code is not ours to warn about.
target_compile_options(vantrel_libpng PRIVATE -w)
add_library(PNG::PNG ALIAS vantrel_libpng)

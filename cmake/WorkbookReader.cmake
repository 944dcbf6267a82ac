# What table/ reads workbooks with: minizip's unzip over zlib for the zip,
# expat for the XML, as the targets truescore::minizip and truescore::expat:
#
#   include(WorkbookReader)
#   target_link_libraries(my_target PRIVATE truescore::minizip truescore::expat)
#
# On Linux they are Debian's libminizip-dev (pkg-config), zlib1g-dev and
# libexpat1-dev (CMake's FindEXPAT).
#
# In the Windows build (cmake/mingw-w64-x86_64.cmake) and the web page's
# (emcmake) they are compiled from Debian's source packages zlib (whose
# contrib/minizip is minizip) and expat, which cmake/fetch-debian-source.sh
# puts in <build>/third_party/zlib and <build>/third_party/expat (the cache
# variables TRUESCORE_ZLIB_SOURCE_DIR and TRUESCORE_EXPAT_SOURCE_DIR name
# other places).  On Windows zlib itself is the static library of
# libz-mingw-w64-dev; in WebAssembly it is compiled from the same source too,
# never taken from an Emscripten port (which would download at build time).
# They are built with their own settings, not truescore::options, so their
# warnings never stop a TRUESCORE_WERROR build, and their headers count as
# system headers in ours.

include_guard(GLOBAL)

if(NOT WIN32 AND NOT EMSCRIPTEN)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(TRUESCORE_MINIZIP QUIET IMPORTED_TARGET GLOBAL minizip)
  endif()
  if(NOT TARGET PkgConfig::TRUESCORE_MINIZIP)
    message(FATAL_ERROR "minizip was not found with pkg-config: "
                        "install the Debian packages libminizip-dev and pkg-config.")
  endif()
  find_package(EXPAT QUIET)
  if(NOT TARGET EXPAT::EXPAT)
    message(FATAL_ERROR "expat was not found: install the Debian package libexpat1-dev.")
  endif()
  # Global, as the Windows and web builds' targets are: the tests and the
  # fuzzers hold the sheet reader against expat too.
  set_target_properties(EXPAT::EXPAT PROPERTIES IMPORTED_GLOBAL TRUE)
  add_library(truescore::minizip ALIAS PkgConfig::TRUESCORE_MINIZIP)
  add_library(truescore::expat ALIAS EXPAT::EXPAT)
  return()
endif()

enable_language(C)

set(TRUESCORE_ZLIB_SOURCE_DIR "${CMAKE_BINARY_DIR}/third_party/zlib"
    CACHE PATH "Debian's zlib source (with contrib/minizip), compiled into the Windows and web builds")
set(TRUESCORE_EXPAT_SOURCE_DIR "${CMAKE_BINARY_DIR}/third_party/expat"
    CACHE PATH "Debian's expat source, compiled into the Windows and web builds")
foreach(probe "${TRUESCORE_ZLIB_SOURCE_DIR}/contrib/minizip/unzip.c"
              "${TRUESCORE_EXPAT_SOURCE_DIR}/expat/lib/xmlparse.c")
  if(NOT EXISTS "${probe}")
    message(FATAL_ERROR "No ${probe}. Fetch Debian's zlib and expat sources with\n"
                        "  ${CMAKE_CURRENT_LIST_DIR}/fetch-debian-source.sh ${CMAKE_BINARY_DIR} zlib expat\n"
                        "or set TRUESCORE_ZLIB_SOURCE_DIR and TRUESCORE_EXPAT_SOURCE_DIR to where they are.")
  endif()
endforeach()

# zlib: libz-mingw-w64-dev's static library on Windows (never its import
# library, which would make the .exe need zlib1.dll); compiled in WebAssembly.
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
  find_package(ZLIB QUIET)
  if(NOT ZLIB_FOUND OR NOT ZLIB_LIBRARIES MATCHES "[.]a$" OR ZLIB_LIBRARIES MATCHES "[.]dll[.]a$")
    message(FATAL_ERROR "No static zlib for MinGW-w64 (found: '${ZLIB_LIBRARIES}'). The Debian package "
                        "libz-mingw-w64-dev has it: /usr/x86_64-w64-mingw32/lib/libz.a.")
  endif()
  set(truescore_zlib ZLIB::ZLIB)
else()
  set(zlib_dir "${TRUESCORE_ZLIB_SOURCE_DIR}")
  add_library(truescore_zlib STATIC EXCLUDE_FROM_ALL
    ${zlib_dir}/adler32.c ${zlib_dir}/crc32.c ${zlib_dir}/inffast.c ${zlib_dir}/inflate.c
    ${zlib_dir}/inftrees.c ${zlib_dir}/zutil.c)
  target_include_directories(truescore_zlib SYSTEM PUBLIC ${zlib_dir})
  # The CRC tables made when first needed rather than held in the page (the
  # page has one thread).
  target_compile_definitions(truescore_zlib PRIVATE HAVE_UNISTD_H HAVE_STDARG_H DYNAMIC_CRC_TABLE)
  target_compile_options(truescore_zlib PRIVATE -w)
  set(truescore_zlib truescore_zlib)
endif()

# minizip's unzip; its file functions are replaced by ours (the bytes are in
# memory), so the C library's 64-bit file calls are never needed.
set(minizip_dir "${TRUESCORE_ZLIB_SOURCE_DIR}/contrib/minizip")
add_library(truescore_minizip STATIC EXCLUDE_FROM_ALL ${minizip_dir}/unzip.c ${minizip_dir}/ioapi.c)
target_include_directories(truescore_minizip SYSTEM PUBLIC ${minizip_dir})
target_compile_definitions(truescore_minizip PRIVATE NOUNCRYPT IOAPI_NO_64)
target_compile_options(truescore_minizip PRIVATE -w)
target_link_libraries(truescore_minizip PUBLIC ${truescore_zlib})
add_library(truescore::minizip ALIAS truescore_minizip)

# expat's parser alone, with the settings its configure would find; the hash
# salt is set by the reader, so no entropy source is asked for.
set(expat_dir "${TRUESCORE_EXPAT_SOURCE_DIR}/expat/lib")
add_library(truescore_expat STATIC EXCLUDE_FROM_ALL
  ${expat_dir}/xmlparse.c ${expat_dir}/xmlrole.c ${expat_dir}/xmltok.c)
target_include_directories(truescore_expat SYSTEM PUBLIC ${expat_dir})
target_include_directories(truescore_expat PRIVATE ${CMAKE_CURRENT_LIST_DIR}/expat)
target_compile_definitions(truescore_expat PUBLIC XML_STATIC PRIVATE HAVE_EXPAT_CONFIG_H)
target_compile_options(truescore_expat PRIVATE -w)
add_library(truescore::expat ALIAS truescore_expat)

# The web page is a download: the smallest code the compiler can make.
if(EMSCRIPTEN)
  foreach(library truescore_zlib truescore_minizip truescore_expat)
    target_compile_options(${library} PRIVATE -Oz)
  endforeach()
endif()

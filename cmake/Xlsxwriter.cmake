# libxlsxwriter, which writes .xlsx workbooks, as the target
# truescore::xlsxwriter:
#
#   include(Xlsxwriter)
#   target_link_libraries(my_target PRIVATE truescore::xlsxwriter)
#
# On Linux it is Debian's libxlsxwriter-dev, found with pkg-config.
#
# In the Windows build (cmake/mingw-w64-x86_64.cmake) it is compiled from
# Debian's source package, which cmake/fetch-xlsxwriter-source.sh puts in
# <build>/third_party/libxlsxwriter (the cache variable
# TRUESCORE_XLSXWRITER_SOURCE_DIR names another place): a static library with
# its own bundled minizip and the static zlib of libz-mingw-w64-dev, so that
# the .exe needs no DLL but Windows' own.  It is built with its own settings,
# not truescore::options, so its warnings never stop a TRUESCORE_WERROR build,
# and its headers count as system headers in ours.  It is built only as a
# dependency of a target that links it, and nothing of it is installed.

include_guard(GLOBAL)

if(NOT WIN32)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(TRUESCORE_XLSXWRITER QUIET IMPORTED_TARGET GLOBAL xlsxwriter)
  endif()
  if(NOT TARGET PkgConfig::TRUESCORE_XLSXWRITER)
    message(FATAL_ERROR "libxlsxwriter was not found with pkg-config: "
                        "install the Debian packages libxlsxwriter-dev and pkg-config.")
  endif()
  add_library(truescore::xlsxwriter ALIAS PkgConfig::TRUESCORE_XLSXWRITER)
  return()
endif()

set(TRUESCORE_XLSXWRITER_SOURCE_DIR "${CMAKE_BINARY_DIR}/third_party/libxlsxwriter"
    CACHE PATH "Debian's libxlsxwriter source, compiled into the Windows build")
if(NOT EXISTS "${TRUESCORE_XLSXWRITER_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "No libxlsxwriter source in ${TRUESCORE_XLSXWRITER_SOURCE_DIR}. "
                      "Fetch Debian's with\n"
                      "  ${CMAKE_CURRENT_LIST_DIR}/fetch-xlsxwriter-source.sh ${CMAKE_BINARY_DIR}\n"
                      "or set TRUESCORE_XLSXWRITER_SOURCE_DIR to where it is.")
endif()

# It is C (and asks for C++ too).
enable_language(C)

# The settings below hold in this function's scope only, which the
# subproject inherits.
function(truescore_add_xlsxwriter)
  # The static zlib of libz-mingw-w64-dev, never its import library (which
  # would make the .exe need zlib1.dll).  The subproject finds the same.
  set(ZLIB_USE_STATIC_LIBS ON)
  find_package(ZLIB QUIET)
  if(NOT ZLIB_FOUND OR NOT ZLIB_LIBRARIES MATCHES "[.]a$" OR ZLIB_LIBRARIES MATCHES "[.]dll[.]a$")
    message(FATAL_ERROR "No static zlib for MinGW-w64 (found: '${ZLIB_LIBRARIES}'). The Debian package "
                        "libz-mingw-w64-dev has it: /usr/x86_64-w64-mingw32/lib/libz.a.")
  endif()

  # Its options.  Its cmake_minimum_required predates option() taking them
  # from normal variables, hence the policy.
  set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
  set(BUILD_SHARED_LIBS OFF)
  set(BUILD_TESTS OFF)
  set(BUILD_EXAMPLES OFF)
  set(USE_SYSTEM_MINIZIP OFF)
  # Its install rules stay out of `cmake --install` and the ZIP package.
  set(CMAKE_SKIP_INSTALL_RULES ON)

  add_subdirectory("${TRUESCORE_XLSXWRITER_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/third_party/libxlsxwriter-build"
                   EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET xlsxwriter)
    message(FATAL_ERROR "${TRUESCORE_XLSXWRITER_SOURCE_DIR} defines no target xlsxwriter.")
  endif()
  # Its warnings are its maintainers' business.
  target_compile_options(xlsxwriter PRIVATE -w)
endfunction()

truescore_add_xlsxwriter()
add_library(truescore::xlsxwriter ALIAS xlsxwriter)

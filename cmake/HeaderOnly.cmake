# Header-only libraries from the build machine's Debian packages, for any
# target: the native build, the MinGW-w64 cross build and WebAssembly.  The
# compiler is shown each library's own folder alone (a link in the build
# tree), never the rest of /usr/include, whose headers belong to the build
# machine's C library.
#
#   truescore_header_only(<target> <PRIVATE|PUBLIC|INTERFACE> <folder> <probe header> <Debian package>)
#
# finds <folder>/<probe header> (boost/math/distributions/fisher_f.hpp, say),
# links <folder> into <build>/header-only/<folder> and adds that as a system
# include directory of <target>.  Configure stops with the package to install
# when the header is missing.
function(truescore_header_only target scope folder probe package)
  string(MAKE_C_IDENTIFIER "TRUESCORE_${folder}_INCLUDE_DIR" var)
  string(TOUPPER "${var}" var)
  # /usr/include as a last resort: the WebAssembly toolchain searches no
  # system folders of the build machine.
  find_path(${var} ${folder}/${probe} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "${folder}/${probe} not found (Debian: apt-get install ${package})")
  endif()
  set(only ${PROJECT_BINARY_DIR}/header-only)
  if(NOT EXISTS ${only}/${folder})
    file(MAKE_DIRECTORY ${only})
    file(CREATE_LINK ${${var}}/${folder} ${only}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} SYSTEM ${scope} ${only})
endfunction()

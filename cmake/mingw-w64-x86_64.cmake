# Cross-builds the Windows program (64-bit) with Debian's MinGW-w64 toolchain
# (package g++-mingw-w64-x86-64-posix):
#
#   cmake -B build-win --toolchain cmake/mingw-w64-x86_64.cmake
#
# The C++ runtime, libgcc and winpthread are linked statically, so that
# truescore.exe runs on its own.  When Wine is installed, the test programs
# run under it (ctest, and the test discovery at build time).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TRUESCORE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TRUESCORE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRUESCORE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TRUESCORE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TRUESCORE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Nothing but system DLLs beside the .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Wine runs the test programs.  WINEDEBUG=-all keeps Wine's own messages out
# of the error stream the tests look at; the DLL overrides stop a first start
# (which creates the Wine prefix) from offering to install Mono and Gecko.
find_program(TRUESCORE_WINE NAMES wine64 wine)
find_program(TRUESCORE_WINESERVER NAMES wineserver64 wineserver)
if(TRUESCORE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      /usr/bin/env;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;${TRUESCORE_WINE})
endif()

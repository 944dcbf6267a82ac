# Build settings shared by the project's own targets, carried by an interface
# library so that each target states what it uses.
add_library(truescore_options INTERFACE)
add_library(truescore::options ALIAS truescore_options)

target_compile_features(truescore_options INTERFACE cxx_std_20)
if(MSVC)
  target_compile_options(truescore_options INTERFACE /W4 /utf-8)
else()
  target_compile_options(truescore_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    # The numerical results (and so the printed digits) must not depend on
    # whether the compiler fuses a multiply and an add.
    -ffp-contract=off)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports std::string assignments from literals as overlapping
    # copies once they are inlined (GCC bug 105651): a false positive.
    target_compile_options(truescore_options INTERFACE -Wno-restrict)
  endif()
endif()

# Off by default, so that a newer compiler's new warning does not stop a
# user's build; the presets and CI turn it on.
if(TRUESCORE_WERROR AND MSVC)
  target_compile_options(truescore_options INTERFACE /WX)
elseif(TRUESCORE_WERROR)
  target_compile_options(truescore_options INTERFACE -Werror)
endif()

if(TRUESCORE_SANITIZE)
  target_compile_options(truescore_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(truescore_options INTERFACE -fsanitize=address,undefined)
endif()

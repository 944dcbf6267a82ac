# A Windows program as users get it: version information (Explorer:
# Properties > Details) and an application manifest, from
# windows-program.rc.in and windows-program.manifest.in beside this file with
# the version of project(), and no debug sections in Release and MinSizeRel
# builds (RelWithDebInfo and Debug keep them):
#
#   include(WindowsProgram)
#   truescore_windows_program(<target> "<description in Japanese>" "<description in English>")
#
# The .exe is named after <target>; the descriptions are what Explorer shows
# as the file description.  Nothing happens for other systems.

# The resource compiler is enabled at file scope (enable_language must not be
# called from a function), in each folder that includes this file.
if(WIN32)
  enable_language(RC)
endif()

function(truescore_windows_program target description_ja description_en)
  if(NOT WIN32)
    return()
  endif()
  set(TRUESCORE_PROGRAM ${target})
  set(TRUESCORE_DESCRIPTION_JA "${description_ja}")
  set(TRUESCORE_DESCRIPTION_EN "${description_en}")
  set(TRUESCORE_VERSION_COMMAS
      "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(TRUESCORE_VERSION_FOUR_PARTS
      "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(TRUESCORE_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows-program.manifest.in ${TRUESCORE_MANIFEST} @ONLY)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows-program.rc.in ${rc} @ONLY)
  # Compiled apart from the C++ sources, whose warning options the resource
  # compiler does not take.
  add_library(${target}_resources OBJECT ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${TRUESCORE_MANIFEST})
  target_link_libraries(${target} PRIVATE ${target}_resources)
  # The static C++ runtime brings debug sections of its own.
  target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
endfunction()

# The locales the tests run under, compiled into the build tree, so that the
# tests need neither root nor locales generated on the machine.
#
#   truescore_add_test_locales(<out-var> <locale>...)
#
# Each <locale> is <source>.<charmap> as localedef takes them (de_DE.UTF-8,
# ja_JP.EUC-JP).  Guarantees:
# - target truescore_test_locales (part of ALL) compiles each locale once per
#   build tree into ${CMAKE_CURRENT_BINARY_DIR}/locales, again only when its
#   source or character map changes.  It is stored under the name localedef
#   gives an installed locale (de_DE.utf8, ja_JP.eucjp), which glibc finds
#   under either spelling of the codeset;
# - test test_locales sets up the CTest fixture test_locales: it fails, saying
#   what to install, unless each locale, and C.UTF-8, loads under <out-var>;
# - <out-var> is set to LOCPATH=<folder>, for the tests' ENVIRONMENT.  glibc
#   then searches that folder and /usr/lib/locale (where it keeps C.utf8),
#   but not the locale archive, whatever the user's LOCPATH is.
# Assumes glibc's localedef and the sources of Debian's package `locales`
# (/usr/share/i18n).  A locale that cannot be compiled for want of them makes
# configure warn and test_locales fail.
function(truescore_add_test_locales out_var)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/locales)
  set(i18n /usr/share/i18n)  # where localedef reads locale sources and charmaps
  find_program(TRUESCORE_LOCALEDEF localedef)

  set(missing)
  if(NOT TRUESCORE_LOCALEDEF)
    list(APPEND missing "localedef (glibc; Debian: libc-bin)")
  endif()
  set(outputs)
  foreach(locale IN LISTS ARGN)
    string(REGEX REPLACE "\\..*$" "" source ${locale})
    string(REGEX REPLACE "^[^.]*\\." "" charmap ${locale})
    string(TOLOWER ${charmap} codeset)
    string(REGEX REPLACE "[^a-z0-9]" "" codeset ${codeset})
    set(source_file ${i18n}/locales/${source})
    set(charmap_file ${i18n}/charmaps/${charmap}.gz)
    if(NOT EXISTS ${charmap_file})
      set(charmap_file ${i18n}/charmaps/${charmap})
    endif()
    set(absent)
    foreach(file ${source_file} ${charmap_file})
      if(NOT EXISTS ${file})
        list(APPEND absent ${file})
      endif()
    endforeach()
    if(absent OR NOT TRUESCORE_LOCALEDEF)
      list(APPEND missing ${absent})
      continue()
    endif()
    # -c writes the locale despite warnings, after which localedef exits with 1.
    set(output ${dir}/${source}.${codeset})
    add_custom_command(OUTPUT ${output}/LC_CTYPE
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND sh -c [["$0" -c -i "$1" -f "$2" "$3" || test $? -eq 1]]
              ${TRUESCORE_LOCALEDEF} ${source} ${charmap} ${output}
      DEPENDS ${source_file} ${charmap_file}
      COMMENT "Compiling locale ${locale} for the tests"
      VERBATIM)
    list(APPEND outputs ${output}/LC_CTYPE)
  endforeach()

  if(missing)
    list(REMOVE_DUPLICATES missing)
    list(JOIN missing ", " missing)
    message(WARNING "The tests compile the locales they need with localedef, from the locale sources "
                    "of the package `locales`.  Missing: ${missing}.  Until you install it (Debian: "
                    "apt-get install locales) and configure again, the tests fail.")
  endif()
  add_custom_target(truescore_test_locales ALL DEPENDS ${outputs})

  list(JOIN ARGN "," locales)
  add_test(NAME test_locales
    COMMAND ${CMAKE_COMMAND} -D LOCALES=${locales} -D DIR=${dir}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TestLocalesCheck.cmake)
  set_tests_properties(test_locales PROPERTIES FIXTURES_SETUP test_locales ENVIRONMENT LOCPATH=${dir})
  set(${out_var} LOCPATH=${dir} PARENT_SCOPE)
endfunction()

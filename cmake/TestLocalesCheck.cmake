# Run by the test test_locales (see TestLocales.cmake), under the tests'
# LOCPATH:
#
#   cmake -D LOCALES=<locale>,... -D DIR=<folder> -P TestLocalesCheck.cmake
#
# Succeeds when the C library loads each <locale> (<source>.<charmap>, as
# compiled into <folder>) and C.UTF-8 with the expected codeset; otherwise
# fails saying which one is missing and what to install.
string(REPLACE "," ";" locales "${LOCALES}")
set(problems)
foreach(locale IN LISTS locales ITEMS C.UTF-8)
  string(REGEX REPLACE "^[^.]*\\." "" charmap ${locale})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} locale charmap
    OUTPUT_VARIABLE codeset ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(codeset STREQUAL charmap)
    continue()
  endif()
  if(locale STREQUAL "C.UTF-8")
    # Not compiled here: glibc 2.35 and later come with it in /usr/lib/locale,
    # which LOCPATH does not hide (unlike the locale archive).
    string(APPEND problems "\n  C.UTF-8 is not in /usr/lib/locale, where the C library should have it.")
  else()
    string(APPEND problems "\n  ${locale} is not in ${DIR}.")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "The tests cannot load the locales they run under:${problems}\n"
                      "The build compiles them there with localedef, from the locale sources of the "
                      "package `locales`: install it (Debian: apt-get install locales), then configure "
                      "and build again.")
endif()

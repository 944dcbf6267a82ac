cmake_minimum_required(VERSION 3.20)
# Writes the page: SHELL with its texts in Japanese, and its placeholders
# replaced by STYLE, SCRIPT, MODULE and TEXTS, so that OUTPUT is one file
# that needs nothing else.  MODULE is Emscripten's script with the
# WebAssembly inside as a data: URL; the WebAssembly's base64 goes to the
# placeholder WASM, the script keeps an empty name in its place: the page
# compiles the WebAssembly itself and hands it to the module's loader.
#   cmake -DSHELL=.. -DSTYLE=.. -DSCRIPT=.. -DMODULE=.. -DTEXTS=.. -DOUTPUT=.. -P inline.cmake
# TEXTS is the JSON object that truescore_page_texts writes: {"ja": {name:
# text}, "en": {...}}.  In SHELL, an empty element with data-t="name" gets
# the Japanese text as its content, and data-t-label="name" gets it as the
# element's aria-label, so that the page reads in Japanese before its script
# runs, and without it; the script puts the other language in their place
# from the same object, which the page holds in <script id="texts">.
file(READ ${SHELL} page)
file(READ ${STYLE} style)
# SCRIPT: the scripts, separated by commas, in the order the page runs them.
set(script "")
string(REPLACE "," ";" scripts "${SCRIPT}")
foreach(one IN LISTS scripts)
  file(READ ${one} part)
  string(APPEND script "${part}\n")
endforeach()
file(READ ${MODULE} module)
file(READ ${TEXTS} texts)
string(STRIP "${texts}" texts)

function(html_escape out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Every name the shell uses must have a text.
string(JSON count LENGTH "${texts}" ja)
set(names)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name MEMBER "${texts}" ja ${i})
  list(APPEND names ${name})
endforeach()
string(REGEX MATCHALL "data-t(-label)?=\"[^\"]*\"" uses "${page}")
foreach(use IN LISTS uses)
  string(REGEX REPLACE "^[^\"]*\"([^\"]*)\"$" "\\1" name "${use}")
  if(NOT name IN_LIST names)
    message(FATAL_ERROR "${SHELL}: no text named \"${name}\" in ${TEXTS}")
  endif()
endforeach()

# data-t is the element's last attribute, and the element empty.
string(REGEX MATCHALL "data-t=\"[^\"]*\"" elements "${page}")
string(REGEX MATCHALL "data-t=\"[^\"]*\"></" empty "${page}")
list(LENGTH elements elements)
list(LENGTH empty empty)
if(NOT elements EQUAL empty)
  message(FATAL_ERROR "${SHELL}: each data-t must be its element's last attribute, the element empty")
endif()

foreach(name IN LISTS names)
  string(JSON text GET "${texts}" ja ${name})
  html_escape(text "${text}")
  string(REPLACE "data-t=\"${name}\"></" "data-t=\"${name}\">${text}</" page "${page}")
  string(REPLACE "data-t-label=\"${name}\"" "data-t-label=\"${name}\" aria-label=\"${text}\"" page "${page}")
endforeach()

set(prefix "data:application/octet-stream;base64,")
string(FIND "${module}" "\"${prefix}" start REVERSE)
if(start EQUAL -1)
  message(FATAL_ERROR "${MODULE}: no WebAssembly inside as a data: URL")
endif()
string(LENGTH "\"${prefix}" skip)
math(EXPR from "${start} + ${skip}")
string(SUBSTRING "${module}" ${from} -1 rest)
string(FIND "${rest}" "\"" length)
string(SUBSTRING "${rest}" 0 ${length} wasm)
string(SUBSTRING "${rest}" ${length} -1 rest)
string(SUBSTRING "${module}" 0 ${start} module)
string(APPEND module "\"${rest}")

# The script's and the style's comments and indentation are for their
# readers, not the browser: whole-line comments and leading spaces go, the
# style's line breaks and the spaces around its punctuation, and the shell's
# indentation (it holds no preformatted text).
string(REGEX REPLACE "\n +" "\n" page "${page}")
string(REGEX REPLACE "\n *//[^\n]*" "" script "${script}")
string(REGEX REPLACE "\n +" "\n" script "${script}")
string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/" "" style "${style}")
string(REGEX REPLACE "\n +" "\n" style "${style}")
string(REGEX REPLACE "\n+" " " style "${style}")
string(REGEX REPLACE " *([{};:,>]) *" "\\1" style "${style}")

# Inside <script>, "</script" would end the element early (the texts have no
# '<' but as \u003c).
string(REPLACE "</script" "<\\/script" module "${module}")
string(REPLACE "</script" "<\\/script" script "${script}")
string(REPLACE "/*@STYLE@*/" "${style}" page "${page}")
string(REPLACE "/*@TEXTS@*/" "${texts}" page "${page}")
string(REPLACE "/*@WASM@*/" "${wasm}" page "${page}")
string(REPLACE "/*@MODULE@*/" "${module}" page "${page}")
string(REPLACE "/*@SCRIPT@*/" "${script}" page "${page}")
file(WRITE ${OUTPUT} "${page}")

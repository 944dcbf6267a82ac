cmake_minimum_required(VERSION 3.20)
# Writes the page: SHELL with its placeholders replaced by STYLE, SCRIPT and
# MODULE, so that OUTPUT is one file that needs nothing else.
#   cmake -DSHELL=.. -DSTYLE=.. -DSCRIPT=.. -DMODULE=.. -DOUTPUT=.. -P inline.cmake
file(READ ${SHELL} page)
file(READ ${STYLE} style)
file(READ ${SCRIPT} script)
file(READ ${MODULE} module)
# Inside <script>, "</script" would end the element early.
string(REPLACE "</script" "<\\/script" module "${module}")
string(REPLACE "</script" "<\\/script" script "${script}")
string(REPLACE "/*@STYLE@*/" "${style}" page "${page}")
string(REPLACE "/*@MODULE@*/" "${module}" page "${page}")
string(REPLACE "/*@SCRIPT@*/" "${script}" page "${page}")
file(WRITE ${OUTPUT} "${page}")

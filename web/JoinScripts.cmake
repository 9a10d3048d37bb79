# Joins the page's scripts, in the order given, into one classic script whose
# names stay inside it: cmake -DOUTPUT=file -DPARTS=a|b|... -P JoinScripts.cmake
string(REPLACE "|" ";" parts "${PARTS}")
set(text "// The page of Sekiran: the window's controls in HTML over the core module,\n")
string(APPEND text "// joined at build time from the scripts of web/script/.\n(() => {\n'use strict';\n")
foreach(part IN LISTS parts)
  get_filename_component(name "${part}" NAME)
  file(READ "${part}" content)
  string(APPEND text "\n// ${name}\n${content}")
endforeach()
string(APPEND text "})();\n")
file(WRITE "${OUTPUT}" "${text}")

# Turns wasm2js's output into a module whose default export takes the
# imports as one object and gives the exports: wasm2js imports them from
# modules named after the wasm's import modules, which a page cannot resolve.
file(READ ${IN} text)
string(REGEX REPLACE "import { [A-Za-z_0-9]+ } from '[A-Za-z_0-9]+';\n" "" text "${text}")
string(FIND "${text}" "\nvar retasmFunc = " tail)
if(tail EQUAL -1 OR NOT text MATCHES "\nfunction asmFunc\\(env\\) {")
    message(FATAL_ERROR "${IN}: not the wasm2js output expected")
endif()
string(SUBSTRING "${text}" 0 ${tail} text)
file(WRITE ${OUT} "// The drill core, translated from core.wasm by binaryen's wasm2js.\n${text}\nexport default asmFunc;\n")

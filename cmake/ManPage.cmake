# cmake -DPROGRAM=... -DTEMPLATE=... -DOUTPUT=... -P ManPage.cmake
# Writes OUTPUT.gz: TEMPLATE with @USO@ replaced by the program's --help,
# escaped for roff.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE USO RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR USO STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${rc})")
endif()
string(REPLACE "\\" "\\e" USO "${USO}")
string(REPLACE "-" "\\-" USO "${USO}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" USO "${USO}")
string(REGEX REPLACE "\n$" "" USO "${USO}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
execute_process(COMMAND gzip -9nf ${OUTPUT} COMMAND_ERROR_IS_FATAL ANY)

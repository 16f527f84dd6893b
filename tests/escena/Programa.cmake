# Runs zorventa as a player would and checks its exit code and what it printed.
#   cmake -DPROGRAMA=path -DCODIGO=n -DSALIDA=regex -DARGUMENTOS="a|b|c" -P Programa.cmake
string(REPLACE "|" ";" argumentos "${ARGUMENTOS}")
execute_process(COMMAND ${PROGRAMA} ${argumentos}
                RESULT_VARIABLE codigo OUTPUT_VARIABLE salida ERROR_VARIABLE errores
                TIMEOUT 120)
if(NOT codigo STREQUAL CODIGO)
    message(FATAL_ERROR "exit code ${codigo}, expected ${CODIGO}\n${errores}")
endif()
if(NOT "${salida}${errores}" MATCHES "${SALIDA}")
    message(FATAL_ERROR "no line matching '${SALIDA}' in:\n${salida}${errores}")
endif()

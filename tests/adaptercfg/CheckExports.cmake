# Fails unless LIBRARY exports exactly the four adaptercfg functions.
execute_process(COMMAND nm -D --defined-only -P ${LIBRARY}
                OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "(^|\n)[^ \n]+" symbols "${table}")
list(TRANSFORM symbols STRIP)
list(SORT symbols)
set(expected CheckNetCard GetLanAdapterName GetNetCardFriendlyName SetIP)
if(NOT symbols STREQUAL expected)
  message(FATAL_ERROR "exported: ${symbols}; expected: ${expected}")
endif()
message(STATUS "exports: ${symbols}")

# Compares the dynamic symbols that libtaoke.so defines (nm -D --defined-only) with the export list
# written from the export table: the host's interface and the ui functions, nothing else.
# Arguments: NM, LIBRARY, EXPORT_MAP.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} -D --defined-only ${LIBRARY} failed")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../support/export_names.cmake)
export_names(${EXPORT_MAP} expected)

# Lines "ADDRESS TYPE NAME"; version nodes (type A) are not functions of the library.
string(REGEX MATCHALL "[0-9a-f]+ [^A\n] [^\n]+" lines "${symbols}")
set(defined)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-f]+ . " "" name "${line}")
  string(REGEX REPLACE "@.*" "" name "${name}")
  list(APPEND defined ${name})
endforeach()
list(SORT defined)
if(NOT defined STREQUAL expected)
  message(FATAL_ERROR "exports differ from ${EXPORT_MAP}:\n  defined:  ${defined}\n  expected: ${expected}")
endif()
list(LENGTH expected count)
message(STATUS "${count} exports, no other name")

# Compares the DLL's export and import tables (objdump -p) with what the host may see and load.
# Arguments: OBJDUMP, DLL, EXPORT_MAP.
cmake_minimum_required(VERSION 3.25)

# The system libraries the plug-in may import; anything else would have to be shipped beside it.
set(system_libraries advapi32.dll comctl32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll
                     user32.dll winhttp.dll wininet.dll ws2_32.dll)

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE tables RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed")
endif()

# Expected exports: the names the export list makes global.
include(${CMAKE_CURRENT_LIST_DIR}/../support/export_names.cmake)
export_names(${EXPORT_MAP} expected)

# Actual exports: the lines "[   n] Name" of the name pointer table, one name each.
string(REGEX REPLACE ".*\\[Ordinal/Name Pointer\\] Table\n(.*)" "\\1" name_table "${tables}")
string(REGEX REPLACE "\n\n.*" "" name_table "${name_table}")
string(REGEX REPLACE "[ \t]*\\[ *[0-9]+\\] " "" name_table "${name_table}")
string(REPLACE "\n" ";" exported "${name_table}")
list(SORT exported)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "exports differ from ${EXPORT_MAP}:\n  exported: ${exported}\n  expected: ${expected}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${tables}")
foreach(import IN LISTS imports)
  string(SUBSTRING "${import}" 10 -1 library)
  string(TOLOWER "${library}" library)
  if(NOT library IN_LIST system_libraries)
    message(FATAL_ERROR "the DLL imports ${library}, which is not a system library")
  endif()
endforeach()
list(LENGTH expected count)
message(STATUS "${count} exports, imports from system libraries only")

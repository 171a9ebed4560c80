# Fails when a ctest name of a build directory is not readable: every name is made of ASCII
# letters, digits and "_./-" only (so never the raw bytes or printed text of a case's parameter),
# is at most 120 characters long, and names one case only.
#
#   cmake -DCTEST=/usr/bin/ctest -DBUILD_DIR=build -P tests/check_test_names.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${CTEST} -N --test-dir ${BUILD_DIR}
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed (${status}):\n${errors}")
endif()

# List separators and brackets in a name would split or join list elements: they are spelled out
# before the listing becomes a list (and fail the character rule below).
string(REPLACE ";" "<semicolon>" listing "${listing}")
string(REPLACE "[" "<open-bracket>" listing "${listing}")
string(REPLACE "]" "<close-bracket>" listing "${listing}")
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" lines "${listing}")

set(names "")
set(faults "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
  string(LENGTH "${name}" length)
  string(SUBSTRING "${name}" 0 200 shown)
  if(NOT name MATCHES "^[A-Za-z0-9_./-]+$")
    string(APPEND faults "  not letters, digits and _./- only: ${shown}\n")
  elseif(length GREATER 120)
    string(APPEND faults "  ${length} characters, more than 120: ${shown}\n")
  elseif(name IN_LIST names)
    string(APPEND faults "  named twice: ${name}\n")
  endif()
  list(APPEND names "${name}")
endforeach()

if(NOT names)
  message(FATAL_ERROR "ctest -N listed no test in ${BUILD_DIR}")
endif()
if(faults)
  message(FATAL_ERROR "unreadable ctest names in ${BUILD_DIR}:\n${faults}")
endif()

# Run after a test program is built: writes the names of its test functions, one a line, into
# LIST, as the program itself lists them (-functions), so that the suite's entries follow it.
#   cmake -DPROGRAM=<test program> -DLIST=<file> -P list_functions.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen "${PROGRAM}" -functions
  OUTPUT_VARIABLE listed ERROR_QUIET RESULT_VARIABLE result)
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${listed}")
if(NOT result EQUAL 0 OR NOT functions)
  message(FATAL_ERROR "${PROGRAM} -functions listed no test functions (status ${result})")
endif()
string(REPLACE "()" "" functions "${functions}")
list(JOIN functions "\n" text)
file(WRITE "${LIST}" "${text}\n")

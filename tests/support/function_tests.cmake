# Read by CTest (a TEST_INCLUDE_FILES entry): one entry per test function of a test program,
# named PROGRAM:FUNCTION, each with data and settings folders of its own, so that the
# functions run side by side. Before the program's first build there is no list, and the
# program runs whole as one entry.
#
# Set by the including file: name, program, list_file, working_dir, home, environment (with
# @HOME@ where each entry's own folder goes), timeout.
set(functions "")
if(EXISTS "${list_file}")
  file(STRINGS "${list_file}" functions)
endif()
if(NOT functions)
  set(functions "")
  string(REPLACE "@HOME@" "${home}" whole_environment "${environment}")
  add_test("${name}" "${program}")
  set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${whole_environment}"
    WORKING_DIRECTORY "${working_dir}" TIMEOUT "${timeout}")
endif()
foreach(function IN LISTS functions)
  string(REPLACE "@HOME@" "${home}/${function}" function_environment "${environment}")
  add_test("${name}:${function}" "${program}" "${function}")
  set_tests_properties("${name}:${function}" PROPERTIES ENVIRONMENT "${function_environment}"
    WORKING_DIRECTORY "${working_dir}" TIMEOUT "${timeout}")
endforeach()

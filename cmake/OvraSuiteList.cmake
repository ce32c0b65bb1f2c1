# Run by ctest (through ovra_discover_suites): lists the suites of one test
# executable and writes the CTest entries for them into ${ovra_suite_output}.
# Input: ovra_executable, ovra_suite_target, ovra_suite_label, ovra_suite_output.
execute_process(COMMAND "${ovra_executable}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${ovra_executable} --gtest_list_tests failed (${result}):\n${errors}")
endif()
get_filename_component(working_dir "${ovra_executable}" DIRECTORY)
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(suites "")
foreach(line IN LISTS lines)
  # A suite line starts in column 0 and ends its name with '.'; a typed or
  # parameterised suite adds a comment after it. Test lines are indented.
  if(NOT line MATCHES "^([^ #][^ ]*)\\.( |$)")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  if(suite MATCHES "^DISABLED_|/DISABLED_")
    continue()
  endif()
  list(APPEND suites "${suite}")
  string(APPEND script
    "add_test([==[${suite}]==] [==[${ovra_executable}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${working_dir}]==]"
    " ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS [==[${ovra_suite_label}]==])\n")
endforeach()
string(APPEND script "set(${ovra_suite_target}_TESTS [==[${suites}]==])\n")
file(WRITE "${ovra_suite_output}" "${script}")

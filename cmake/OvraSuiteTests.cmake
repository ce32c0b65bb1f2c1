# ovra_discover_suites(<target> LABEL <label>)
# Registers one CTest entry per GoogleTest suite of <target>, named after the
# suite and running it with --gtest_filter=<suite>.*.
#
# One process per test cost more than the tests themselves: every process
# starts the sanitizer runtimes, and most start Qt, before its one test runs
# (2,372 processes took 11 minutes of a CI run on two cores). One process per
# suite keeps the parallelism ctest needs and the names it reports, and a
# failure still names its test: GoogleTest prints "[  FAILED  ] Suite.Test"
# with the file and line of each failed assertion (ctest --output-on-failure).
#
# Like gtest_discover_tests(DISCOVERY_MODE PRE_TEST) the suites are listed
# when ctest starts, and listed again only when the executable is newer than
# the list. The suite names are handed to later TEST_INCLUDE_FILES scripts
# (the "threads" labels) in <target>_TESTS.
set(OVRA_SUITE_LIST_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/OvraSuiteList.cmake")

function(ovra_discover_suites target)
  cmake_parse_arguments(ARG "" "LABEL" "" ${ARGN})
  set(prefix "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(list_file "${prefix}_suites.cmake")
  set(include_file "${prefix}_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(ovra_executable [==[$<TARGET_FILE:${target}>]==])
if(EXISTS \"\${ovra_executable}\")
  if(NOT EXISTS [==[${list_file}]==] OR \"\${ovra_executable}\" IS_NEWER_THAN [==[${list_file}]==])
    set(ovra_suite_target [==[${target}]==])
    set(ovra_suite_label [==[${ARG_LABEL}]==])
    set(ovra_suite_output [==[${list_file}]==])
    include([==[${OVRA_SUITE_LIST_SCRIPT}]==])
  endif()
  include([==[${list_file}]==])
else()
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

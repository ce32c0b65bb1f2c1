# Run by ctest after the discovery of ovra_remote_tests.
if(ovra_remote_tests_TESTS)
  set_tests_properties(${ovra_remote_tests_TESTS} PROPERTIES LABELS "remote;threads")
endif()

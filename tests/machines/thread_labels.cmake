# Run by ctest after the discovery of ovra_machines_tests.
foreach(test IN LISTS ovra_machines_tests_TESTS)
  if(test MATCHES "^MachineRegistryThreads$")
    set_tests_properties("${test}" PROPERTIES LABELS "machines;threads")
  endif()
endforeach()

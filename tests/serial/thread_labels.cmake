# Run by ctest after the discovery of ovra_serial_thread_tests: every test of
# that executable starts threads (pty peer, serial worker).
if(ovra_serial_thread_tests_TESTS)
  set_tests_properties(${ovra_serial_thread_tests_TESTS} PROPERTIES LABELS "serial;threads")
endif()

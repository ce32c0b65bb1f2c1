# Run by ctest after the discovery of ovra_serial_thread_tests: every test of
# that executable starts threads (pty peer, serial worker).
if(ovra_serial_thread_tests_TESTS)
  set_tests_properties(${ovra_serial_thread_tests_TESTS} PROPERTIES LABELS "serial;threads")
endif()

# The transmit window's tests run the pty peer and the serial worker inside
# the offscreen test executable.
set(serial_window_thread_tests "")
foreach(test_name IN LISTS ovra_serial_tests_TESTS)
  if(test_name MATCHES "Threads$")
    list(APPEND serial_window_thread_tests "${test_name}")
  endif()
endforeach()
if(serial_window_thread_tests)
  set_tests_properties(${serial_window_thread_tests} PROPERTIES LABELS "serial;threads")
endif()

# Fixtures of the RS-232 tests: the golden setup file, the pty peer and the
# scripted tty.
if(NOT TARGET ovra_serial_peer)
  add_subdirectory("${CMAKE_CURRENT_LIST_DIR}/../support/serial_peer" "${CMAKE_BINARY_DIR}/tests/support/serial_peer")
endif()
target_compile_definitions(ovra_serial_tests PRIVATE OVRA_SERIAL_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data")
target_link_libraries(ovra_serial_tests PRIVATE ovra_serial_peer)
# The setup dialogs run offscreen (tests/serial/dialogs); the Qt-free tests
# beside them never create the application.
target_link_libraries(ovra_serial_tests PRIVATE ovra_serial_dialogs ovra_test_support_ui)

# Tests that start threads (the pty peer, the serial worker) run in their own
# executable, labelled "threads" for tools/tsan.sh.
file(GLOB serial_thread_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/threads/*.cpp")
if(serial_thread_sources)
  add_executable(ovra_serial_thread_tests ${serial_thread_sources})
  ovra_test_target(ovra_serial_thread_tests DEPS ovra_serial ovra_serial_peer)
  target_compile_definitions(ovra_serial_thread_tests PRIVATE OVRA_SERIAL_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data")
  ovra_discover_suites(ovra_serial_thread_tests LABEL serial)
  # Discovery hands properties on as single values, so a list of labels is set
  # once the discovered tests are known (this file runs after theirs).
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_LIST_DIR}/thread_labels.cmake")
endif()

# Fixtures of the RS-232 tests: the golden setup file.
target_compile_definitions(ovra_serial_tests PRIVATE OVRA_SERIAL_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data")

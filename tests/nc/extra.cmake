# The compare report's fixture programs and golden report.
target_compile_definitions(ovra_nc_tests PRIVATE OVRA_NC_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/nc/data")

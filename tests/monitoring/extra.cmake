# The registry's thread test also carries the "threads" label (tools/tsan.sh).
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_LIST_DIR}/thread_labels.cmake")

# The cells' golden images (tests/support/ui/golden_image.h).
target_link_libraries(ovra_monitoring_tests PRIVATE ovra_test_support_ui)
target_compile_definitions(ovra_monitoring_tests PRIVATE
  OVRA_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/monitoring/data/golden")

# The platform UI tests show widgets offscreen through the Qt test support.
target_link_libraries(ovra_platform_ui_tests PRIVATE ovra_test_support_ui)
# The font round trip is checked on the station's default fonts, which the
# dashboard settings define.
target_link_libraries(ovra_platform_ui_tests PRIVATE ovra_remote)

# The window-message tests post from many threads, so they also carry the
# "threads" label (tools/tsan.sh).
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_LIST_DIR}/thread_labels.cmake")
# Golden images of the canvas's text-free drawing (tests/support/ui/golden_image.h).
target_compile_definitions(ovra_platform_ui_tests PRIVATE
  OVRA_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/platform_ui/data/golden")

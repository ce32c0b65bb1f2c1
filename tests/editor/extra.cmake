# The backplot's golden programs and series.
target_compile_definitions(ovra_editor_tests PRIVATE OVRA_BACKPLOT_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/editor/backplot/data")
# The calculator windows and the editor's frames run offscreen.
target_link_libraries(ovra_editor_tests PRIVATE ovra_test_support_ui)
# The editor view's golden images (tests/support/ui/golden_image.h).
target_compile_definitions(ovra_editor_tests PRIVATE
  OVRA_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/editor/data/golden")
# The plotting toolbar's pictures come from the program's resources.
target_sources(ovra_editor_tests PRIVATE "${PROJECT_SOURCE_DIR}/resources/resources.qrc")
set_target_properties(ovra_editor_tests PROPERTIES AUTORCC ON)

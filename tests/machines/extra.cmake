# The registry's multi-threaded tests also carry the "threads" label
# (tools/tsan.sh runs them under ThreadSanitizer).
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_LIST_DIR}/thread_labels.cmake")

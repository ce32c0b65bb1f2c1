# The registry's thread test also carries the "threads" label (tools/tsan.sh).
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_LIST_DIR}/thread_labels.cmake")

# The SQL export queue's worker tests and the locked update tests start threads, so they also carry the
# "threads" label (tools/tsan.sh); the labels are set once discovery has
# listed the tests.
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_LIST_DIR}/thread_labels.cmake")

# The frame's tick and dashboard hosting talk to fake servers.
target_link_libraries(ovra_shell_tests PRIVATE ovra_fake_server)

# Those suites run the network thread, so they also carry the "threads" label
# (tools/tsan.sh).
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_LIST_DIR}/thread_labels.cmake")

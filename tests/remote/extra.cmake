target_link_libraries(ovra_remote_tests PRIVATE ovra_loopback_server)

# Every exchange runs on the manager's network thread: under ThreadSanitizer
# the whole remote suite also carries the "threads" label (tools/tsan.sh).
if(OVRA_TSAN)
  gtest_discover_tests(ovra_remote_tests
    TEST_PREFIX "threads."
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS threads)
endif()

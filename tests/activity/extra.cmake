# The SQL export queue's worker tests start threads: under ThreadSanitizer
# they also run labelled "threads" (tools/tsan.sh).
if(OVRA_TSAN)
  gtest_discover_tests(ovra_activity_tests
    TEST_PREFIX "threads."
    TEST_FILTER "SqlQueueWorker.*:SqlExportSqlite.*"
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS threads)
endif()

target_link_libraries(ovra_remote_tests PRIVATE ovra_loopback_server)

# Every exchange runs on the manager's network thread, so the remote tests also
# carry the "threads" label (tools/tsan.sh). Discovery hands properties on as
# single values: the labels are set once the discovered tests are known.
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_LIST_DIR}/thread_labels.cmake")
target_link_libraries(ovra_remote_tests PRIVATE ovra_fake_server)
target_compile_definitions(ovra_remote_tests PRIVATE
  OVRA_FAKE_SERVER_FIXTURE="${PROJECT_SOURCE_DIR}/tests/support/fake_server/fixtures/shop.json")
# The remote dialogs run offscreen (tests/remote/dialogs); the Qt-free tests
# beside them never create the application.
target_link_libraries(ovra_remote_tests PRIVATE ovra_remote_dialogs ovra_test_support_ui)

# The frame's tick and dashboard hosting talk to fake servers.
target_link_libraries(ovra_shell_tests PRIVATE ovra_fake_server)

# Those suites run the network thread, so they also carry the "threads" label
# (tools/tsan.sh).
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_LIST_DIR}/thread_labels.cmake")

# The settings dialogs run through the modal-dialog runner and the scripted
# message boxes; the About box shows the program icon from the resources.
target_link_libraries(ovra_shell_tests PRIVATE ovra_test_support_ui)
target_sources(ovra_shell_tests PRIVATE "${PROJECT_SOURCE_DIR}/resources/resources.qrc")
set_target_properties(ovra_shell_tests PROPERTIES AUTORCC ON)

# The password tests check files written by the password tool.
add_dependencies(ovra_shell_tests ovradnc_psw)
target_compile_definitions(ovra_shell_tests PRIVATE OVRA_PSW_TOOL="$<TARGET_FILE:ovradnc_psw>")

# The start-up tests also run the built program itself, twice and more.
add_dependencies(ovra_shell_tests ovradnclt)
target_compile_definitions(ovra_shell_tests PRIVATE OVRADNCLT_EXECUTABLE="$<TARGET_FILE:ovradnclt>")

# The transmit commands send to a pty peer.
if(NOT TARGET ovra_serial_peer)
  add_subdirectory("${CMAKE_CURRENT_LIST_DIR}/../support/serial_peer" "${CMAKE_BINARY_DIR}/tests/support/serial_peer")
endif()
target_link_libraries(ovra_shell_tests PRIVATE ovra_serial_peer)

# The help manual's tests read its source folder.
target_compile_definitions(ovra_shell_tests PRIVATE OVRA_HELP_SOURCE="${PROJECT_SOURCE_DIR}/resources/help")

# The program that draws the manual's pictures from the shell's windows.
if(NOT TARGET make_help_pictures)
  add_subdirectory("${CMAKE_CURRENT_LIST_DIR}/../support/help_pictures" "${CMAKE_BINARY_DIR}/tests/support/help_pictures")
endif()

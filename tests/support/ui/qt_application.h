#pragma once

#include <gtest/gtest.h>

class QApplication;

namespace ovra::test {

// The test process's one QApplication, made on first use on the offscreen
// platform (QT_QPA_PLATFORM=offscreen unless the environment names another).
// It lives until the tests have run (a global test environment destroys it).
// Code that makes its own application object (COVRADNCApp) must run in a
// process that never made it.
// While another QApplication runs (a test::WidgetSuite's), that one is
// returned and nothing is made: suites of executables that also make the
// station's own application use WidgetSuite, and the modal runner and the
// scripted dialogs work inside them.
QApplication& TestApplication();

// A fixture for tests that need widgets: the application exists before the
// first test of the suite.
class UiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApplication(); }
};

// Handles the events queued so far (posted events, zero timers, deferred
// deletes), without waiting for new ones.
void ProcessPendingEvents();

}  // namespace ovra::test

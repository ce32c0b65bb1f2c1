#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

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

// How long a test waits for an event before it fails: a loaded machine runs
// a sanitized build slowly, and a passing test never waits for all of it.
inline constexpr std::chrono::seconds kEventWait{60};

// Handles events (deferred deletes too) until `done` holds; false when it
// still does not at `deadline`.
bool ProcessEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = kEventWait);

}  // namespace ovra::test

#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace ovra::test {

// A fixture for suites that make widgets: an offscreen QApplication made for
// the suite and destroyed after it, so that a later suite of the same
// executable may make the station's own application object. When an earlier
// suite left the shared test application running (test::TestApplication),
// that one is used: a second application in the process would break Qt, and
// destroying it would leave the later suites without one. Header-only: the
// executables that use it link Qt through the library they test.
class WidgetSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QCoreApplication::instance() != nullptr)
            return;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "ovra_widget_tests";
        static char* argv[] = {name, nullptr};
        Application() = std::make_unique<QApplication>(argc, argv);
    }
    static void TearDownTestSuite() { Application().reset(); }

private:
    static std::unique_ptr<QApplication>& Application()
    {
        static std::unique_ptr<QApplication> application;
        return application;
    }
};

}  // namespace ovra::test

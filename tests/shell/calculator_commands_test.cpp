#include "editor/calculators/base/solver.h"
#include "editor/calculators/calculator_windows.h"
#include "shell/ovradnc_app.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

// Runs in a process of its own (ctest), which the application object needs.
TEST(ApplicationCalculatorCommands, OpenOneWindowPerCommandAndKeepIt)
{
    int argc = 1;
    char name[] = "ovradnclt";
    char* argv[] = {name, nullptr};
    COVRADNCApp app(argc, argv);
    CalculatorWindows& windows = app.GetCalculatorWindows();

    app.OnSolver(32993);
    CSolver* rpm = windows.Window(32993);
    ASSERT_NE(rpm, nullptr);
    EXPECT_TRUE(rpm->isVisible());
    EXPECT_EQ(rpm->parentWidget(), nullptr);

    rpm->hide();
    app.OnSolver(32993);
    EXPECT_EQ(windows.Window(32993), rpm);
    EXPECT_TRUE(rpm->isVisible());

    app.OnTable(32994);  // the same handler under its second name
    ASSERT_NE(windows.Window(32994), nullptr);
    EXPECT_NE(windows.Window(32994), rpm);

    app.OnTable(33003);
    ASSERT_NE(windows.Window(33003), nullptr);
    EXPECT_EQ(windows.Window(33003)->windowTitle().toStdString(), "Table - Letter Drill Sizes");

    app.OnSolver(1);  // not a calculator command: nothing
}

}  // namespace
}  // namespace ovra

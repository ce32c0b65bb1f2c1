/*
 * Checks the owner that opens calculator windows by command id. Opening an id creates its window,
 * later uses show that same object again, and looking up an id that has not been opened gives
 * null. Cancelling a window hides it and does not end it, so typed text and results outlive a
 * close. A separate test checks the command list, whose ids must be unique because the id is the
 * lookup key.
 */
#include "editor/calculators/calculator_windows.h"

#include "editor/calculators/base/solver.h"
#include "platform/ui/dialog_controls.h"
#include "tests/support/ui/qt_application.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

class CalculatorWindowsTest : public test::UiTest {
protected:
    // A new fixture object is built for each test, so each one starts with no window opened. The
    // null lookups in the first test rely on this.
    CalculatorWindows windows_;
};

TEST_F(CalculatorWindowsTest, EachCommandOpensItsOwnWindowOnce)
{
    // The last four rows share template 230, so the template id cannot tell the tables apart; only
    // the command id and the caption do.
    struct Case {
        int id;
        const char* caption;
        int template_id;
    } const cases[] = {
        {32935, "Right Angle Triangle", 132},
        {32939, "Bolt hole circle", 137},
        {32940, "RPM/Diameter/Surface speed", 139},
        {32993, "RPM", 217},
        {32994, "Tap Drill Size", 218},
        {32995, "Taper Inches Per Foot", 219},
        {32996, "Mill Feed", 220},
        {32997, "Square Diagonal", 221},
        {32998, "Find Distance Across Hexagon", 222},
        {32999, "Convert Inches to Millimeters", 223},
        {33000, "Convert Millimeters to Inches", 224},
        {33001, "Convert D.M.S. to Degrees", 225},
        {33002, "Table - Pipe Tap Drill Sizes", 230},
        {33003, "Table - Letter Drill Sizes", 230},
        {33004, "Table - Number Drill Sizes", 230},
        {33005, "Table - Decimal Chart", 230},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // Earlier rows stay open while the loop runs, so this also shows that opening one table
        // does not make the next one, with the same template, appear as opened.
        EXPECT_EQ(windows_.Window(c.id), nullptr);
        ASSERT_TRUE(windows_.Open(c.id));
        CSolver* window = windows_.Window(c.id);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(window->TemplateId(), c.template_id);
        EXPECT_EQ(window->parentWidget(), nullptr);
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_EQ(windows_.Window(32937), nullptr);
    EXPECT_FALSE(windows_.Open(32937));  // the system calculator is not ours
}

TEST_F(CalculatorWindowsTest, ASecondUseShowsTheSameWindowWithItsContents)
{
    ASSERT_TRUE(windows_.Open(32993));
    CSolver* first = windows_.Window(32993);
    FindControl<QLineEdit>(first, 1885)->setText(QStringLiteral("100"));
    // The pointer is used again after the cancel, which holds only because cancelling hides the
    // window and leaves it alive.
    first->OnCancelCommand();
    EXPECT_FALSE(first->isVisible());

    ASSERT_TRUE(windows_.Open(32993));
    EXPECT_EQ(windows_.Window(32993), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(ControlText(FindControl(first, 1885)), QStringLiteral("100"));
    // The result belongs to the kept 100 and the default diameter of 1: 3.82 * 100 / 1 = 382.
    EXPECT_EQ(ControlText(FindControl(first, 1884)), QStringLiteral("382.000000"));
}

TEST_F(CalculatorWindowsTest, EachTableIsAWindowOfItsOwn)
{
    ASSERT_TRUE(windows_.Open(33004));
    ASSERT_TRUE(windows_.Open(33003));
    CSolver* numbers = windows_.Window(33004);
    CSolver* letters = windows_.Window(33003);
    ASSERT_NE(numbers, nullptr);
    ASSERT_NE(letters, nullptr);
    EXPECT_NE(numbers, letters);
    EXPECT_TRUE(numbers->isVisible());
    EXPECT_TRUE(letters->isVisible());
    // The heading in the text ties each id to its own table; two distinct windows with swapped
    // contents would pass the pointer checks above.
    EXPECT_TRUE(ControlText(FindControl(letters, 1905)).contains(QStringLiteral("LETTER")));
    EXPECT_TRUE(ControlText(FindControl(numbers, 1905)).contains(QStringLiteral("#   SIZE")));
}

TEST(CalculatorCommandsList, NamesEveryCommandOnceWithItsMenuText)
{
    const auto commands = CalculatorCommands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.size(), 16u);
    EXPECT_EQ(commands.front().id, 32935);
    EXPECT_EQ(std::string(commands.front().menu_text), "&Right Angle Triangle");
    EXPECT_EQ(std::string(commands.back().menu_text), "Decimal &Chart");
    for (std::size_t i = 0; i < commands.size(); ++i)
        for (std::size_t j = i + 1; j < commands.size(); ++j)
            EXPECT_NE(commands[i].id, commands[j].id);
}

}  // namespace
}  // namespace ovra

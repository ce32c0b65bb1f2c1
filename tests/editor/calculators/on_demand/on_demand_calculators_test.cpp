/*
 * Drives the calculators that work only when their calculate button is clicked. Each test types
 * into fields by control id, clicks, and compares the field texts, list lines, clipboard or
 * message boxes. A refusal shows a message and leaves the earlier output in place. The triangle
 * rewrites all its fields, while the surface speed window fills in only the ones it computed. The
 * triangle's sketch is checked against a grabbed image.
 */
#include "editor/calculators/base/sketch_geometry.h"
#include "editor/calculators/on_demand/bolt_hole_calculator.h"
#include "editor/calculators/on_demand/surface_speed_calculator.h"
#include "editor/calculators/on_demand/triangle_calculator.h"
#include "platform/ui/dialog_controls.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

namespace ovra {
namespace {

using test::ClickControl;
using test::TypeText;

class OnDemandCalculators : public test::UiTest {};

// Results come back in the order of the ids given, so expected lists must follow the same order.
std::vector<std::string> Texts(const QWidget& window, std::span<const int> ids)
{
    std::vector<std::string> texts;
    for (const int id : ids)
        texts.push_back(ControlText(FindControl(&window, id)).toStdString());
    return texts;
}

std::vector<std::string> ListLines(const QWidget& window)
{
    std::vector<std::string> lines;
    // The list control is used without a null check, so the window must have been created before
    // this is called.
    const auto* list = FindControl<QListWidget>(&window, CBoltHole::kListId);
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

TEST_F(OnDemandCalculators, TriangleWritesAllFiveFieldsOrRefusesWithoutChangingThem)
{
    CTriangle window;
    window.Create();
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Right Angle Triangle"));
    // Has to exist before the first click that may raise a message box, since the refusals below
    // are read from it.
    test::ScriptedMessageBoxes boxes;

    TypeText(window, 1409, QStringLiteral("3"));
    TypeText(window, 1412, QStringLiteral("4"));
    ClickControl(window, CTriangle::kCalculateId);
    EXPECT_TRUE(boxes.Texts().empty());
    // The typed "3" and "4" are rewritten with four decimals along with the computed values: C =
    // sqrt(9 + 16) = 5, and angle a = atan(3/4) = 36.8699 degrees.
    EXPECT_EQ(Texts(window, CTriangle::kFieldIds),
              (std::vector<std::string>{"3.0000", "4.0000", "5.0000", "36.8699", "53.1301"}));
    // The member strings must match the controls after a calculation; index 2 is the hypotenuse in
    // the A, B, C, a, b order.
    EXPECT_EQ(window.m_strFields[2], QStringLiteral("5.0000"));

    // Now all five are given: refused, nothing changes.
    ClickControl(window, CTriangle::kCalculateId);
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{QStringLiteral("Too many data")});
    EXPECT_EQ(Texts(window, CTriangle::kFieldIds),
              (std::vector<std::string>{"3.0000", "4.0000", "5.0000", "36.8699", "53.1301"}));

    // Clearing must empty both the controls and the member strings. Without it the next two angles
    // would join the five values already present and be refused as too many.
    ClickControl(window, CTriangle::kClearId);
    EXPECT_EQ(Texts(window, CTriangle::kFieldIds), std::vector<std::string>(5));
    EXPECT_TRUE(window.m_strFields[0].isEmpty());

    // Two angles fix the shape but not the size, so this pair is refused although the count is
    // right.
    TypeText(window, 1414, QStringLiteral("30"));
    TypeText(window, 1415, QStringLiteral("60"));
    ClickControl(window, CTriangle::kCalculateId);
    // Only the latest message matters here; the earlier refusal was already compared above.
    EXPECT_EQ(boxes.Texts().back(), QStringLiteral("Undefined triangle"));
}

TEST_F(OnDemandCalculators, TrianglePaintsItsSketchScaledToTheWindow)
{
    CTriangle window;
    window.Create();
    window.show();
    const QImage image = window.grab().toImage();
    // The sketch depends on the window size, so it is computed from the same shown window that was
    // grabbed.
    const std::vector<SketchStroke> sketch = TriangleSketch(window.width(), window.height());
    // Above the sketch only the controls; its top corner at 55 % of the height.
    EXPECT_GT(sketch[0].points[2].y, window.childrenRect().top());
    for (std::size_t i = 1; i < sketch[0].points.size(); ++i) {
        const QPoint middle((sketch[0].points[i - 1].x + sketch[0].points[i].x) / 2,
                            (sketch[0].points[i - 1].y + sketch[0].points[i].y) / 2);
        // A slanted line may pass a pixel beside the rounded middle.
        bool black = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                black = black || image.pixelColor(middle + QPoint(dx, dy)) == QColor(Qt::black);
        EXPECT_TRUE(black) << middle.x() << ',' << middle.y();
        // Unlike a sketch that may run under its fields, this one must stay clear of controls at
        // the middle of each side.
        EXPECT_EQ(window.childAt(middle), nullptr) << "a control over the sketch";
    }
}

TEST_F(OnDemandCalculators, BoltHoleListsCopiesAndRefuses)
{
    CBoltHole window;
    window.Create();
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Bolt hole circle"));
    // Hole count and first angle come before the radius here, unlike the order of the solver's
    // texts.
    const std::array<int, 5> inputs = {CBoltHole::kXId, CBoltHole::kYId, CBoltHole::kHolesId, CBoltHole::kFirstId,
                                       CBoltHole::kRadiusId};
    EXPECT_EQ(Texts(window, inputs), (std::vector<std::string>{"0.0", "0.0", "4", "0.0", "10.0"}));
    // The defaults are filled in on creation, but nothing is listed until the button is clicked.
    EXPECT_TRUE(ListLines(window).empty());

    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text is planted first, so that a copy of an empty list would show up as a change.
    clipboard->setText(QStringLiteral("before"));
    ClickControl(window, CBoltHole::kCopyId);  // an empty list leaves the clipboard alone
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));

    ClickControl(window, CBoltHole::kCalculateId);
    const std::vector<std::string> four = {"X0   Y10", "X10   Y0", "X0   Y-10", "X-10   Y-0"};
    EXPECT_EQ(ListLines(window), four);
    ClickControl(window, CBoltHole::kCopyId);
    EXPECT_EQ(clipboard->text(), QStringLiteral("X0   Y10\r\nX10   Y0\r\nX0   Y-10\r\nX-10   Y-0\r\n"));

    test::ScriptedMessageBoxes boxes;
    TypeText(window, CBoltHole::kHolesId, QStringLiteral("361"));
    ClickControl(window, CBoltHole::kCalculateId);
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{QStringLiteral("Number of holes are too large")});
    EXPECT_EQ(ListLines(window), four);  // the old list stays

    TypeText(window, CBoltHole::kHolesId, QStringLiteral("3"));
    ClickControl(window, CBoltHole::kCalculateId);
    // Three lines and not seven: a successful calculation replaces the old list and does not add
    // to it.
    EXPECT_EQ(ListLines(window).size(), 3u);
}

TEST_F(OnDemandCalculators, SurfaceSpeedWritesTheComputedFieldsOnly)
{
    CSurface window;
    window.Create();
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("RPM/Diameter/Surface speed"));
    test::ScriptedMessageBoxes boxes;

    TypeText(window, 1441, QStringLiteral("1000"));
    TypeText(window, 1442, QStringLiteral("1"));
    ClickControl(window, CSurface::kCalculateId);
    // The inputs keep their typed form, "1" and not "1.0000". The speeds are pi * 1 * 1000 / 60 =
    // 52.3599 inches per second and pi * 1 * 1000 / 12 = 261.7994 feet per minute.
    EXPECT_EQ(Texts(window, CSurface::kFieldIds),
              (std::vector<std::string>{"1000", "1", "52.3599", "261.7994"}));

    // The computed speeds now count as given values, so a second click is refused until fields are
    // cleared.
    ClickControl(window, CSurface::kCalculateId);  // four values now
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{QStringLiteral("Incorrect data")});
    EXPECT_EQ(Texts(window, CSurface::kFieldIds),
              (std::vector<std::string>{"1000", "1", "52.3599", "261.7994"}));

    ClickControl(window, CSurface::kClearId);
    EXPECT_EQ(Texts(window, CSurface::kFieldIds), std::vector<std::string>(4));
}

}  // namespace
}  // namespace ovra

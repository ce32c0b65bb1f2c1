// The main frame's bars and background: toolbar button sizes, the status
// panes, the picture behind the MDI children, the caption and the placement.
#include "editor/frame/child_frame.h"
#include "nc/text_edit_document.h"
#include "shell/frame/bitmap_client.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/frame/status_bar_ex.h"
#include "shell/frame/toolbar_high_color.h"
#include "shell/frame/window_placement.h"
#include "tests/shell/frame/frame_fixture.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <fstream>

namespace ovra {
namespace {

class FrameBars : public test::FrameFixture {
protected:
    // Separators are passed over because their widgets are not buttons. A bar without buttons
    // gives an invalid QSize, which fails the comparison in the calling test instead of crashing
    // it.
    static QSize FirstButtonSize(const CToolBarHighColor& bar)
    {
        for (QAction* action : bar.actions()) {
            if (!action->isSeparator())
                return bar.widgetForAction(action)->size();
        }
        return {};
    }
};

TEST_F(FrameBars, ToolbarsStartHiddenWithTheirButtonsAndTitles)
{
    CMainFrame& frame = MakeFrame();
    // The placement is loaded before the frame is shown, as at a real start, and the bars must
    // still be hidden afterwards.
    frame.LoadWindowPlacement();
    frame.show();
    // The number is how many actions carry a picture; separators and actions with a null icon are
    // not counted.
    const std::tuple<CToolBarHighColor*, const char*, int> bars[] = {
        {frame.EditToolbar(), "Edit Toolbar", 10},
        {frame.BackplotToolbar(), "Backplot Toolbar", 7},
        {frame.MonitoringToolbar(), "Monitoring Toolbar", 8}};
    for (const auto& [bar, title, buttons] : bars) {
        SCOPED_TRACE(title);
        EXPECT_FALSE(bar->isVisible());
        EXPECT_EQ(bar->windowTitle().toStdString(), title);
        int with_images = 0;
        for (QAction* action : bar->actions())
            with_images += action->isSeparator() || action->icon().isNull() ? 0 : 1;
        EXPECT_EQ(with_images, buttons);
    }
    // The Backplot bar in the order the editor expects.
    std::vector<QString> order;
    for (QAction* action : frame.BackplotToolbar()->actions())
        order.push_back(action->isSeparator() ? QString() : action->objectName());
    // Separators stay in the list, so the grouping is checked along with the order. Nine entries
    // less two separators leave seven buttons, the number of pictures expected of this bar above.
    EXPECT_EQ(order, (std::vector<QString>{"cmd34003", "cmd34004", "", "cmd31001", "cmd31002", "cmd32871", "",
                                           "cmd57651", "cmd57652"}));
    EXPECT_NE(frame.EditToolbar()->ButtonAction(32955), nullptr);
    EXPECT_NE(frame.EditToolbar()->ButtonAction(32771), nullptr);
    EXPECT_NE(frame.EditToolbar()->ButtonAction(32770), nullptr);
}

TEST_F(FrameBars, SmallButtonsAndBackRestoreTheLargeSize)
{
    CMainFrame& frame = MakeFrame();
    frame.show();
    CToolBarHighColor& bar = *frame.EditToolbar();
    bar.show();
    bar.SetSmallButtons(true);
    // A button is 7 pixels wider and 6 taller than its icon in both sizes: 16 by 15 gives 23 by
    // 21, and 32 by 32 gives 39 by 38.
    EXPECT_EQ(FirstButtonSize(bar), QSize(23, 21));
    EXPECT_EQ(bar.iconSize(), QSize(16, 15));
    bar.SetSmallButtons(false);
    EXPECT_EQ(FirstButtonSize(bar), QSize(39, 38));
    EXPECT_EQ(bar.iconSize(), QSize(32, 32));
}

TEST_F(FrameBars, NarrowFrameGetsSmallButtonsWhateverTheSetting)
{
    settings_.editor_options.SmallToolbarButtons = false;
    CMainFrame& frame = MakeFrame();
    frame.show();
    frame.EditToolbar()->show();
    frame.resize(1000, 500);
    // The layout is recalculated by hand after each resize, so the result does not hang on when
    // the resize event is handled.
    frame.RecalcToolbarLayout();
    EXPECT_FALSE(frame.EditToolbar()->SmallButtons());

    // RowWidth() is read while the buttons are still large, so the frame ends up 40 pixels too
    // narrow for the row.
    frame.resize(frame.EditToolbar()->RowWidth() - 40, 500);
    frame.RecalcToolbarLayout();
    EXPECT_TRUE(frame.EditToolbar()->SmallButtons());
    // The other two bars were not shown by this test, yet they switch together with the Edit bar.
    EXPECT_TRUE(frame.BackplotToolbar()->SmallButtons());
    EXPECT_TRUE(frame.MonitoringToolbar()->SmallButtons());

    // The frame already exists when the setting changes; the next recalculation must pick it up
    // without a new frame.
    settings_.editor_options.SmallToolbarButtons = true;
    frame.resize(1000, 500);
    frame.RecalcToolbarLayout();
    EXPECT_TRUE(frame.EditToolbar()->SmallButtons()) << "the setting holds on a wide frame";
}

TEST_F(FrameBars, BarWithoutPicturesHasButtonsWithoutImages)
{
    CMainFrame& frame = MakeFrame();
    CToolBarHighColor bar;
    // Pictures that cannot be found do not make the creation fail: the buttons are made all the
    // same and keep the large size.
    ASSERT_TRUE(bar.CreateWithImages("Bare", 208, 208, 9001, 9002, 9003, 9004, frame.Commands()));
    bar.show();
    EXPECT_EQ(FirstButtonSize(bar), QSize(39, 38));
    // Here the creation itself is refused, which the caller learns from the false result.
    EXPECT_FALSE(bar.CreateWithImages("Unknown", 1, 4242, 208, 209, 212, 213, frame.Commands()));
}

TEST_F(FrameBars, ViewTogglesShowTheBarsAndCheckTheirItems)
{
    CMainFrame& frame = MakeFrame();
    frame.show();
    const std::pair<int, QWidget*> toggles[] = {{32990, frame.EditToolbar()},
                                               {32991, frame.BackplotToolbar()},
                                               {32872, frame.ExplorerBar()}};
    for (const auto& [command, bar] : toggles) {
        SCOPED_TRACE(command);
        // Each bar starts hidden and unchecked, so one run of its command must show it. The state
        // is read both from CommandState() and from the shared action, because the two could drift
        // apart.
        EXPECT_FALSE(frame.CommandState(command).checked);
        EXPECT_TRUE(frame.ExecuteCommand(command));
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(frame.CommandState(command).checked);
        EXPECT_TRUE(frame.Commands().Find(command)->isChecked());
    }
    // The Monitoring bar only with a server configured.
    EXPECT_FALSE(frame.CommandState(32992).enabled);
    // Nothing is called between this assignment and the next query, so the enabled state has to be
    // worked out from the settings each time it is asked for.
    settings_.RemoteMenuFlags = 3;
    EXPECT_TRUE(frame.CommandState(32992).enabled);
    frame.ExecuteCommand(32992);
    EXPECT_TRUE(frame.MonitoringToolbar()->isVisible());
}

TEST_F(FrameBars, CaretAndInsertPanesFreezeDuringPreview)
{
    CMainFrame& frame = MakeFrame();
    frame.show();
    CStatusBarEx& bar = *frame.StatusBarEx();
    // Before any editor reports in, the panes already hold a zero position and insert mode.
    EXPECT_EQ(bar.PaneText(1), "Ln 0, Col 0");
    EXPECT_EQ(bar.PaneText(2), "INS");
    frame.ShowCaretPosition(12, 7);
    frame.ShowInsertMode(true);
    EXPECT_EQ(bar.PaneText(1), "Ln 12, Col 7");
    EXPECT_EQ(bar.PaneText(2), "OVR");

    // From here on the frame still takes caret and mode reports but must not pass them to the
    // panes, which keep 12, 7 and OVR.
    frame.OnSetPreviewMode(true);
    frame.ShowCaretPosition(99, 1);
    frame.ShowInsertMode(false);
    EXPECT_EQ(bar.PaneText(1), "Ln 12, Col 7");
    EXPECT_EQ(bar.PaneText(2), "OVR");

    frame.OnSetPreviewMode(false);
    // Pane 0 is the message pane and the two indicators follow it, so leaving the preview must
    // neither lose nor add a pane.
    EXPECT_EQ(bar.PaneCount(), 3);
    EXPECT_EQ(bar.PaneText(1), "Ln 99, Col 1") << "the indicators return with the latest state";
    EXPECT_EQ(bar.PaneText(2), "INS");
}

// Columns that hold any pixel darker than the face.
std::pair<int, int> InkColumns(const QImage& image)
{
    // Both stay -1 when no dark pixel is found, so a caller has to check the first value before
    // using the pair.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // On the grey scale from 0 to 255 only clearly dark pixels count as ink. One of them
            // is enough for a column, hence the break.
            if (qGray(image.pixel(x, y)) < 100) {
                if (first < 0)
                    first = x;
                // Columns are visited from left to right, so the latest hit is the rightmost so
                // far.
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

TEST_F(FrameBars, PaneTextWiderThanItsPaneStaysCentred)
{
    CStatusBarEx bar;
    // The bar stands alone without a frame. Its single indicator is pane 1, after the message
    // pane.
    ASSERT_TRUE(bar.SetIndicators({QStringLiteral("OVR")}));
    bar.resize(400, 30);
    bar.show();
    StatusPane& pane = *bar.Pane(1);
    // The contents rectangle leaves out the pane's border, whose dark lines lie outside the area
    // that the text is measured against.
    const QRect inside = pane.contentsRect();

    bar.SetPaneText(1, QStringLiteral("I"));
    const auto [narrow_first, narrow_last] = InkColumns(pane.grab().toImage());
    ASSERT_GE(narrow_first, 0);
    const int middle = inside.left() + inside.width() / 2;
    // The middle of the ink may be off by two pixels, since a glyph rarely fills its cell evenly
    // and the halves are rounded.
    EXPECT_LE(std::abs((narrow_first + narrow_last) / 2 - middle), 2);

    // Sixty wide letters cannot fit, so the ink must reach both edges with no blank strip on
    // either side.
    bar.SetPaneText(1, QString(60, QLatin1Char('W')));
    const auto [wide_first, wide_last] = InkColumns(pane.grab().toImage());
    EXPECT_LE(wide_first, inside.left() + 2) << "cut at the left";
    EXPECT_GE(wide_last, inside.right() - 2) << "cut at the right";
}

TEST_F(FrameBars, PaneColoursAndInverse)
{
    CStatusBarEx bar;
    ASSERT_TRUE(bar.SetIndicators({QStringLiteral("OVR"), QStringLiteral("OVR")}));
    // A pane colour that was never set reads as black, even at an index beyond the panes this bar
    // has.
    EXPECT_EQ(bar.PaneColor(255), QColor(Qt::black));
    bar.SetPaneColor(2, Qt::red);
    bar.SetPaneInverse(2, true);
    bar.SetPaneColor(256, Qt::red);  // out of range: ignored
    bar.SetPaneText(2, QStringLiteral("OVR"));
    bar.resize(300, 30);
    bar.show();
    const QImage image = bar.Pane(2)->grab().toImage();
    const QRect inside = bar.Pane(2)->contentsRect();
    // One pixel in from the corner lies beside the text, so it shows the background. Inverse
    // drawing fills that with the pane's colour, here red.
    EXPECT_EQ(QColor(image.pixel(inside.left() + 1, inside.top() + 1)), QColor(Qt::red));
}

struct PictureCase {
    const char* name;
    QSize client;
    QSize picture;
    // In client coordinates; the top is negative when the picture is taller than the client.
    QRect expected;
};

TEST(BackgroundPicture, ScaledToTheWidthAndCentredVertically)
{
    // The scale is client width over picture width, and the top is half of the height left over.
    // At 1350 wide the scale is 1, so the top is (300 - 1650) / 2 = -675. At 135 wide it is 0.1,
    // so the height is 165 and the top (800 - 165) / 2 = 317, the half pixel dropped. An empty
    // picture or client gives an empty rectangle, which also avoids dividing by a zero width.
    const PictureCase cases[] = {
        {"same shape", {270, 330}, {1350, 1650}, {0, 0, 270, 330}},
        {"wide and low: cut at top and bottom", {1350, 300}, {1350, 1650}, {0, -675, 1350, 1650}},
        {"narrow and tall: white bands", {135, 800}, {1350, 1650}, {0, 317, 135, 165}},
        {"no picture", {100, 100}, {0, 0}, {}},
        {"no client", {0, 100}, {1350, 1650}, {}},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BackgroundPictureRect(c.client, c.picture), c.expected);
    }
}

class FrameBackground : public test::FrameFixture {
protected:
    // How many rows at the top of the MDI area are pure white.
    static int WhiteRowsAtTop(const QImage& image)
    {
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Every third column is enough to tell a white band from a row of the picture and
            // keeps the scan short.
            for (int x = 0; x < image.width(); x += 3) {
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return rows;
            }
            // Reached only when no sampled pixel broke the white, so an image that is white all
            // over returns its full height.
            ++rows;
        }
        return rows;
    }
    // Flipping the image top to bottom lets the same count serve for the lower band.
    static int WhiteRowsAtBottom(const QImage& image) { return WhiteRowsAtTop(image.mirrored(false, true)); }
};

TEST_F(FrameBackground, WideLowFrameCutsThePictureNarrowTallOneShowsWhiteBands)
{
    CMainFrame& frame = MakeFrame();
    // Without a loaded picture the white rows counted below would prove nothing.
    ASSERT_FALSE(frame.BitmapClient()->Picture().isNull());
    frame.show();

    frame.resize(900, 300);
    QImage image = frame.MdiArea()->viewport()->grab().toImage();
    EXPECT_EQ(WhiteRowsAtTop(image), 0);
    EXPECT_EQ(WhiteRowsAtBottom(image), 0);

    frame.resize(200, 700);
    image = frame.MdiArea()->viewport()->grab().toImage();
    const int top = WhiteRowsAtTop(image);
    const int bottom = WhiteRowsAtBottom(image);
    EXPECT_GT(top, 50);
    // An odd number of spare rows cannot be split evenly, so the two bands may differ slightly.
    EXPECT_LE(std::abs(top - bottom), 2) << "centred";
}

TEST_F(FrameBars, MaximisedChildLeavesTheCaptionAlone)
{
    CMainFrame& frame = MakeFrame();
    frame.show();
    auto* child = new CChildFrame(std::make_unique<TextEditDocument>(), dir_.Path() / "O1234.NC");
    // The MDI area takes ownership of the child, so the test does not delete it.
    frame.MdiArea()->addSubWindow(child);
    child->showMaximized();
    test::ProcessPendingEvents();
    // Qt by itself adds the title of a maximised MDI child to the main window's caption, so the
    // plain caption expected here needs the frame to hold against that.
    EXPECT_EQ(frame.windowTitle().toStdString(), "OvraDNC LT");
}

TEST_F(FrameBars, PlacementFromTheFileOrTheTopLeftQuarterOfTheScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Only three of the four numbers are there, so the file is unusable as a whole: not even its
    // left and top are taken. The temporary stream closes at the end of the statement, which puts
    // the text on disk before it is read.
    std::ofstream(PlacementFile(), std::ios::binary) << "10\n20\n400\n";
    CMainFrame& frame = MakeFrame();
    frame.LoadWindowPlacement();
    EXPECT_EQ(frame.frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(frame.frameGeometry().size(), QSize(screen.width() / 2, screen.height() / 2));

    // The numbers are left, top, right and bottom, so the size is 410 - 10 = 400 by 320 - 20 =
    // 300.
    std::ofstream(PlacementFile(), std::ios::binary) << "10\n20\n410\n320\n";
    CMainFrame& placed = MakeFrame();
    placed.LoadWindowPlacement();
    EXPECT_EQ(placed.frameGeometry().topLeft(), QPoint(10, 20));
    EXPECT_EQ(placed.frameGeometry().size(), QSize(400, 300));
}

// The file holds the outer rectangle; the frame is known only once the window
// is shown. Start after start the window must come back as it was, not grow
// by its frame each time.
TEST_F(FrameBars, ShownFrameKeepsTheSavedOuterRectangleStartAfterStart)
{
    const WindowPlacement saved{30, 40, 830, 640};
    ASSERT_TRUE(WriteWindowPlacement(PlacementFile(), saved));
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        CMainFrame& frame = MakeFrame();
        frame.LoadWindowPlacement();
        frame.show();
        test::ProcessPendingEvents();
        // On a platform without window frames the inner and outer rectangles are equal and growth
        // could not show, so the test stops here instead of passing for nothing.
        ASSERT_FALSE(frame.windowHandle()->frameMargins().isNull()) << "the platform shows no frame";
        EXPECT_EQ(frame.frameGeometry(), QRect(30, 40, 800, 600));
        EXPECT_TRUE(frame.close());
        // The close writes the file that the next round reads, so an error of even one pixel would
        // be caught here.
        EXPECT_EQ(ReadWindowPlacement(PlacementFile()), saved);
    }

    // A size set before the frame was known wins over the file's.
    CMainFrame& frame = MakeFrame();
    // The loaded rectangle is still waiting for the frame margins at this point; the resize must
    // cancel its size, or showing the window would bring the old one back.
    frame.LoadWindowPlacement();
    frame.resize(500, 300);
    frame.show();
    test::ProcessPendingEvents();
    EXPECT_EQ(frame.size(), QSize(500, 300));
}

}  // namespace
}  // namespace ovra

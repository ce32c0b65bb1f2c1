/*
 * Exercises a live CMchDisp window from opening through painting, scrolling and pressing to
 * closing. A test fills registry_ where it needs machines, opens the window through the fixture's
 * Open, then acts on it by Qt events or direct calls and reads the outcome from its model, a
 * recording canvas or the position file. The model shows what it last read, so a change to the
 * registry after Open needs a tick before it can be seen. Closing deletes the window, which is why
 * it is watched through QPointers.
 */
#include "monitoring/all_machines/mch_disp.h"

#include "platform/core/drawing/recording_canvas.h"
#include "tests/monitoring/all_machines/link_machines.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/qt_application.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace ovra {
namespace {

using test::AddLinkedMachine;

// The window is deleted in TearDown, while registry_ and the temporary directory still exist,
// because the members are destroyed only after it.
class MchDispTest : public test::UiTest {
protected:
    std::filesystem::path PositionFile() const { return dir_.Path() / "_TMP" / "mcdpos.sys"; }

    // As the frame opens it: placed, shown, initialised. The window deletes
    // itself when closed; the tests close it or delete it at the end.
    CMchDisp* Open(QSize size = {820, 400})
    {
        QPointer<CMchDisp> window = new CMchDisp(registry_, PositionFile(), nullptr);
        window->move(0, 0);
        window->resize(size);
        window->show();
        // Runs after move, resize and show, so that a readable position file overrides the
        // opener's place while a damaged one leaves the frame given here.
        window->Initialize();
        test::ProcessPendingEvents();
        // Replaces the window watched before, so a test that opens several deletes each one before
        // the next Open.
        opened_ = window;
        return window;
    }

    void TearDown() override
    {
        // The pointer is null once the window has deleted itself or a test has deleted it.
        // Deleting null does nothing, so no window is deleted twice.
        delete opened_.data();
    }

    static void Wheel(QWidget& window, int delta)
    {
        // The delta goes in as the angle delta beside an empty pixel delta; a negative one scrolls
        // down. sendEvent delivers before it returns, so an event on the stack is enough.
        QWheelEvent event(QPointF(50, 50), window.mapToGlobal(QPointF(50, 50)), {}, QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&window, &event);
    }

    // Channel -1 asks for the group's own tile instead of a machine's. The result points into the
    // model's list, so callers look the tile up again after a tick and do not keep it; null means
    // there is no such tile.
    const MachineLinkTile* Tile(const CMchDisp& window, int group, int channel) const
    {
        for (const MachineLinkTile& tile : window.Model().Tiles()) {
            if (tile.group == group && tile.channel == channel) {
                return &tile;
            }
        }
        return nullptr;
    }

    test::TempDir dir_;
    MachineRegistry registry_;
    QPointer<CMchDisp> opened_;
};

TEST_F(MchDispTest, OpensAtTheSavedPlaceWithItsMenuAndTimer)
{
    // The lines are left, right, top and bottom: -20 to 780 is 800 wide, -5 to 595 is 600 high.
    // The frame keeps that size but is shifted to begin at 0, 0.
    dir_.WriteFile("_TMP/mcdpos.sys", "-20\n780\n-5\n595\n");
    CMchDisp* window = Open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Machine Display"));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->frameGeometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(window->SortAction()->text(), QStringLiteral("&Sort"));
    EXPECT_EQ(window->SortAction()->data().toInt(), 32967);
    EXPECT_EQ(window->MenuBar()->actions().size(), 1);
    EXPECT_TRUE(window->Timer()->isActive());
    EXPECT_EQ(window->Timer()->interval(), 500);
    EXPECT_EQ(window->Model().Tiles().size(), 16u);
    // The client below the menu bar.
    EXPECT_EQ(window->ClientArea().top(), window->MenuBar()->height());
}

TEST_F(MchDispTest, ADamagedPositionFileLeavesTheOpenersPlace)
{
    // Each text breaks a different rule: no numbers at all, too few, 2^40 which does not fit a
    // 32-bit int, and a right edge equal to the left, which leaves a width of 0.
    for (const char* text : {"", "10\n20\n", "1\n1099511627776\n3\n4\n", "50\n50\n0\n100\n"}) {
        dir_.WriteFile("_TMP/mcdpos.sys", text);
        CMchDisp* window = Open({500, 300});
        EXPECT_EQ(window->pos(), QPoint(0, 0)) << text;
        EXPECT_EQ(window->size(), QSize(500, 300)) << text;
        delete window;
    }
}

TEST_F(MchDispTest, TheSortCommandSwitchesLayoutAndMenuText)
{
    AddLinkedMachine(registry_, 0, 0, "beta", ConnectionKind::FTP);
    CMchDisp* window = Open();
    window->SortAction()->trigger();
    EXPECT_TRUE(window->Model().Sorted());
    EXPECT_EQ(window->SortAction()->text(), QStringLiteral("Un&sort"));
    EXPECT_EQ(window->Model().Tiles().size(), 8u);
    window->SortAction()->trigger();
    EXPECT_FALSE(window->Model().Sorted());
    EXPECT_EQ(window->SortAction()->text(), QStringLiteral("&Sort"));
    // An empty registry gives 16 tiles unsorted, and the one linked machine adds eight. Sorted,
    // only eight are left.
    EXPECT_EQ(window->Model().Tiles().size(), 16u + 8u);
}

TEST_F(MchDispTest, TheTickPicksUpADeviceComingOnline)
{
    AddLinkedMachine(registry_, 1, 0, "FTP", ConnectionKind::FTP);
    AddLinkedMachine(registry_, 1, 1, "RS", ConnectionKind::Serial, 0);
    // Taken offline before the window opens, so the first reading finds only the second flag set.
    test::SetDeviceOnline(registry_, 1, 1, false);
    CMchDisp* window = Open();
    EXPECT_EQ(Tile(*window, 1, -1)->link, (DncLinkState{false, true}));
    test::SetDeviceOnline(registry_, 1, 1, true);
    // No events have run since the device came online, so the timer cannot have fired and the tile
    // still holds the earlier reading. Calling OnTimer directly spares the test a wait of 500 ms.
    EXPECT_EQ(Tile(*window, 1, -1)->link, (DncLinkState{false, true}));
    window->OnTimer();
    EXPECT_EQ(Tile(*window, 1, -1)->link, (DncLinkState{true, true}));
}

TEST_F(MchDispTest, PaintsColoursAndFallsBackToTheSmallFontForLongNames)
{
    AddLinkedMachine(registry_, 0, 0, "Short", ConnectionKind::FTP);
    AddLinkedMachine(registry_, 0, 1, "A rather long machine name", ConnectionKind::Serial, 2);
    AddLinkedMachine(registry_, 0, 2, "Plain", ConnectionKind::Serial, -1);
    CMchDisp* window = Open();

    RecordingCanvas canvas;
    // 8 px a character at 16 px, 5 px at 10 px.
    canvas.SetMetricsFor([](const Font& font) {
        // The long name has 26 characters: 208 px in the large font, 130 px in the small one. The
        // five of "Short" take 40 px in the large font.
        const bool small = font.Log().height == -10;
        return RecordingCanvas::Metrics{small ? 5 : 8, small ? 11 : 18, small ? 9 : 14, false};
    });
    window->Render(canvas, {0, 0, 800, 600});

    std::vector<ColorRef> fills;
    for (const CanvasCall& call : canvas.CallsOf(CanvasVerb::kFillSolidRect)) {
        // Other fills are dropped, so the list holds these two tiles in paint order: green for the
        // FTP machine, then red for the serial one. Red sits in the low byte of a ColorRef.
        if (call.rect == MchDispModel::MachineRect(0, 0) || call.rect == MchDispModel::MachineRect(0, 1)) {
            fills.push_back(call.color);
        }
    }
    EXPECT_EQ(fills, (std::vector<ColorRef>{0x00FF00u, 0x0000FFu}));
    const CanvasCall* shortName = canvas.FindText(u"Short");
    const CanvasCall* longName = canvas.FindText(u"A rather long machine name");
    const CanvasCall* plain = canvas.FindText(u"Plain");
    ASSERT_TRUE(shortName && longName && plain);
    EXPECT_EQ(shortName->state.font.Log().height, -16);
    EXPECT_EQ(shortName->state.font.Log().face_name, u"Arial");
    EXPECT_EQ(longName->state.font.Log().height, -10);
    EXPECT_NE(longName->format & DT_WORDBREAK, 0u);
    // The long name's lines stay inside its tile.
    for (const CanvasCall& line : canvas.CallsOf(CanvasVerb::kTextLine)) {
        // After wrapping, a line holds only a piece of the name, so one word is used to find it.
        if (line.text.find(u"machine") != std::u16string::npos) {
            EXPECT_GE(line.rect.top, MchDispModel::MachineRect(0, 1).top);
            EXPECT_LE(line.rect.bottom, MchDispModel::MachineRect(0, 1).bottom);
        }
    }
    for (const CanvasCall& call : canvas.CallsOf(CanvasVerb::kFillSolidRect)) {
        EXPECT_NE(call.rect, MchDispModel::MachineRect(0, 2)) << "an unconfigured tile has no fill";
    }
}

TEST_F(MchDispTest, APressAfterScrollingSinksTheTileUnderThePointerUntilRelease)
{
    AddLinkedMachine(registry_, 8, 2, "Lower", ConnectionKind::FTP);
    // Too low for the whole content, so the bar shows and there is something to scroll.
    CMchDisp* window = Open({820, 300});
    ASSERT_TRUE(window->VerticalScrollBar()->isVisible());
    Wheel(*window, -300);
    test::ProcessPendingEvents();
    ASSERT_EQ(window->Model().ScrollPosition(), 300);

    // Group 9's machine 2 lies at content 410..440: 110..140 in the client.
    const QPoint at = window->ClientArea().topLeft() + QPoint(30, 125);
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    ASSERT_TRUE(window->Model().PressedTile().has_value());
    EXPECT_EQ(window->Model().PressedTile()->group, 8);
    EXPECT_EQ(window->Model().PressedTile()->channel, 2);
    RecordingCanvas canvas;
    window->Render(canvas, {0, 0, 800, 280});
    // Exactly one sunken edge shows that the press changed a single tile and left the others as
    // they were.
    int sunken = 0;
    for (const CanvasCall& edge : canvas.CallsOf(CanvasVerb::kDrawEdge)) {
        sunken += edge.edge == EdgeKind::kSunken ? 1 : 0;
    }
    EXPECT_EQ(sunken, 1);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    EXPECT_FALSE(window->Model().PressedTile().has_value());

    // Wheel deltas at the ends of int hold to the content, then to the bar.
    Wheel(*window, INT_MIN);
    test::ProcessPendingEvents();
    // INT_MIN has no positive counterpart in int, so the step down has to be limited without
    // negating it as an int. The position stops at the bar's maximum, and INT_MAX then takes it
    // back to 0.
    EXPECT_EQ(window->Model().ScrollPosition(), window->Model().ScrollBar().Maximum());
    Wheel(*window, INT_MAX);
    EXPECT_EQ(window->Model().ScrollPosition(), 0);
    window->VerticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(window->Model().ScrollPosition(), 30);
}

TEST_F(MchDispTest, ClosingSavesThePlaceAndDeletesTheWindow)
{
    QPointer<CMchDisp> window = Open({500, 300});
    window->move(40, 30);
    test::ProcessPendingEvents();
    // Read before closing, as the window is gone afterwards. The saved right and bottom are left +
    // width and top + height, one more than QRect::right() and QRect::bottom() return.
    const QRect frame = window->frameGeometry();
    window->close();
    test::ProcessPendingEvents();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(test::TempDir::ReadFile(PositionFile()),
              std::to_string(frame.left()) + "\n" + std::to_string(frame.left() + frame.width()) + "\n" +
                  std::to_string(frame.top()) + "\n" + std::to_string(frame.top() + frame.height()) + "\n");
}

TEST_F(MchDispTest, ClosingInsideItsOwnTickIsSafe)
{
    QPointer<CMchDisp> window = Open();
    window->Timer()->setInterval(1);
    // The slot hangs on the window's own timer, so close() runs while that timer is still
    // emitting. With the window as context object the connection ends when the window is deleted.
    // The QPointer is captured by reference and outlives the wait below.
    QObject::connect(window->Timer(), &QTimer::timeout, window, [&window] { window->close(); });
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return window.isNull(); }));
    EXPECT_TRUE(std::filesystem::exists(PositionFile()));
}

}  // namespace
}  // namespace ovra

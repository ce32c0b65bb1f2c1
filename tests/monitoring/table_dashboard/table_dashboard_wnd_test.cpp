/*
 * Drives the real dashboard window with Qt events and checks what reaches the frame, the model and
 * the position file. A test writes the list and position files into a temporary folder and then
 * opens a window, which reads them during Initialize. Clicks pass through the model and come out
 * as queued requests in a recording sink; machine events pass through a dashboard registry and are
 * drained by ProcessEvents, which leads to a paint once the event loop runs. Tests therefore
 * process pending events before they look at requests or paints. The font size dialog runs
 * modally, so its steps are scripted before it opens.
 */
#include "monitoring/detailed_dashboard/mon_disp_detailed.h"

#include "foundation/app_path_configuration.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/dashboards/dashboard.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "monitoring/table_dashboard/dashboard_messages.h"
#include "monitoring/table_dashboard/font_size_dialog.h"
#include "platform/ui/dialog_controls.h"
#include "tests/monitoring/table_dashboard/listed_machines.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace ovra {
namespace {

// The frame's side, recording what reached it.
class RecordingSink final : public DashboardMessageSink {
public:
    // Each handler writes down the message it stands for, so a test can compare the calls and
    // their order with plain DashboardRequest values.
    void OnMsgShowShiftGraph(MachineIndex machine) override { Record(DashboardMessage::kShowShiftGraph, machine); }
    void OnMsgSetStatus(MachineIndex machine) override { Record(DashboardMessage::kSetStatus, machine); }
    void OnMsgOpenMonitoringFile(MachineIndex machine) override
    {
        Record(DashboardMessage::kOpenMonitoringFile, machine);
    }
    // A click in the part number column arrives at this handler, so it is recorded under that
    // message.
    void OnMsgDashboardIgnored(MachineIndex machine) override { Record(DashboardMessage::kSetPartNumber, machine); }

    std::vector<DashboardRequest> requests;

private:
    void Record(DashboardMessage message, MachineIndex machine) { requests.push_back({message, machine}); }
};

// Counts the window's paints.
class PaintCounter final : public QObject {
public:
    // The filter sees events of this widget and not those of its children, so a paint of the
    // scroll bar is not counted.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    // Returning false lets the event go on to the window, which still paints as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// Stops the window's one-second blink: the test ticks the window itself, so
// a busy machine's late test cannot see a paint of the timer's own.
void StopBlinking(QWidget& window)
{
    for (QTimer* timer : window.findChildren<QTimer*>()) {
        timer->stop();
    }
}

// Runs the event loop until the window has painted `count` times in all,
// then once more, so that a further paint would be counted too; the count.
int PaintsAfterEvents(PaintCounter& counter, int count)
{
    QDeadlineTimer deadline(10000);  // a safety net, not the wait
    // If the paint does not come, the loop gives up after ten seconds and the smaller count fails
    // the caller's check instead of hanging the run. The target is a running total, so a second
    // wait in the same test asks for 2.
    while (counter.paints < count && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    test::ProcessPendingEvents();
    return counter.paints;
}

class TableDashboardWndTest : public test::UiTest {
protected:
    // UNLISTED is registered and monitored but stands in none of the lists written below. It shows
    // that being in the registry is not enough for an event to repaint the window.
    void SetUp() override
    {
        test::AddMachine(registry_, {0, 7, 0}, "MILL 70");
        test::AddMachine(registry_, {0, 2, 1}, "LATHE 21");
        test::AddMachine(registry_, {0, 4, 4}, "UNLISTED");
    }

    // Both files must be written before Open, because the window reads them in Initialize.
    void WriteList(std::string_view text) { dir_.WriteFile("_SETUP/MonList.sys", text); }
    void WritePosition(std::string_view text) { dir_.WriteFile("_TMP/mdpos.sys", text); }
    // The file keeps left, right, top and bottom in that order, with right and bottom exclusive.
    // QRect::right() would be one less: a frame at 30 that is 500 wide is stored as 30 and 530,
    // not 529.
    static std::string FrameText(const QRect& frame)
    {
        return std::to_string(frame.left()) + "\n" + std::to_string(frame.left() + frame.width()) + "\n" +
               std::to_string(frame.top()) + "\n" + std::to_string(frame.top() + frame.height()) + "\n";
    }
    std::string PositionText() const { return test::TempDir::ReadFile(dir_.Path() / "_TMP" / "mdpos.sys"); }

    // A window as the frame makes one: placed, shown, initialised.
    std::unique_ptr<CMonDispDetailed> Open(QSize size = {600, 400})
    {
        auto window = std::make_unique<CMonDispDetailed>(
            TableDashboardServices{&folders_, &registry_, nullptr, &sink_});
        window->move(0, 0);
        window->resize(size);
        window->show();
        // This comes after the move and resize, so a usable saved place replaces them, while a
        // damaged file leaves the window where the caller put it.
        window->Initialize();
        test::ProcessPendingEvents();
        return window;
    }

    // The centre of a machine's cell in column 0, 1 or 2.
    static QPoint CellCentre(CMonDispDetailed& window, MachineSpecifier machine, int column)
    {
        // Slot positions are measured from the top of the scrolled content, so the scroll position
        // is subtracted to get a point in the window. The machine must be in the list, as its slot
        // is dereferenced without a check.
        const DetailedColumns columns = window.ColumnEdges(window.ClientRect());
        const auto& slot = *window.Model().List().machine_slots[SlotIndexOf(machine)];
        const ColumnSpan span = columns[static_cast<std::size_t>(column)];
        return {(span.left + span.right) / 2, slot.top - window.Model().ScrollPosition() + slot.height / 2};
    }

    // Declared before folders_, which is built from its path; members are initialised in this
    // order.
    test::TempDir dir_;
    AppPathConfiguration folders_{dir_.Path()};
    MachineRegistry registry_;
    RecordingSink sink_;
};

TEST_F(TableDashboardWndTest, InitializeTakesTheSavedPlaceAndSettingsWithinTheirRanges)
{
    WriteList("_MT_Hall\nx,7,0\nLATHE 21\n");
    // Left 30 and right 530 give a width of 500. The multiplier 1000 is lowered to 400, and the
    // item count 9 to the two listed machines.
    WritePosition("30\n530\n40\n340\n1000\n9\n60\n0\n");
    auto window = Open();
    EXPECT_EQ(window->pos(), QPoint(30, 40));
    EXPECT_EQ(window->frameGeometry().width(), 500);
    EXPECT_EQ(window->Model().FontMultiplier(), 400);
    EXPECT_EQ(window->Model().ItemCount(), 2);  // lowered to the machine count
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Detailed Dashboard"));
    EXPECT_EQ(window->Model().RowHeight(), window->ClientRect().Height() / 2);
    // Two rows of half the client already fill it, and the header comes on top, so the bar is
    // needed even though both machines were asked for.
    EXPECT_TRUE(window->VerticalScrollBar().isVisible());
}

TEST_F(TableDashboardWndTest, ADamagedPositionFileLeavesTheCreatorsPlace)
{
    WriteList("x,7,0\n");
    // The place is used only when all eight values can be read and both sizes are positive; the
    // multiplier survives if it was read before the file ended. In the last case the width would
    // be 4294967295, too large for an int, and the height is -1.
    const struct {
        const char* name;
        const char* text;
        int multiplier;
    } cases[] = {
        {"a letter for the multiplier", "100\n200\n50\n300\nx", 25},
        {"seven values", "100\n200\n50\n300\n150\n0\n0\n", 150},
        {"a zero height", "100\n200\n50\n50\n150\n0\n0\n0\n", 150},
        {"negative sizes", "100\n-200\n50\n-300\n150\n0\n0\n0\n", 150},
        {"a width beyond int, no height", "-2147483648\n2147483647\n-5\n-6\n150\n0\n0\n0\n", 150},
    };
    for (const auto& c : cases) {
        WritePosition(c.text);
        auto window = Open({320, 240});
        EXPECT_EQ(window->pos(), QPoint(0, 0)) << c.name;
        EXPECT_EQ(window->size(), QSize(320, 240)) << c.name;
        EXPECT_EQ(window->Model().FontMultiplier(), c.multiplier) << c.name;
        EXPECT_EQ(window->Model().ItemCount(), 0) << c.name;
    }
}

TEST_F(TableDashboardWndTest, PressAndReleaseOnOneCellAskTheFrameOnceAfterTheHandler)
{
    WriteList("x,7,0\nx,2,1\n");
    auto window = Open();
    const QPoint name = CellCentre(*window, {0, 7, 0}, 0);
    const QPoint status = CellCentre(*window, {0, 2, 1}, 1);
    const QPoint part = CellCentre(*window, {0, 2, 1}, 2);

    // QTest delivers the press and the release directly, so the handlers have finished when the
    // next line runs, but the queued request has not been delivered yet.
    QTest::mousePress(window.get(), Qt::LeftButton, {}, name);
    EXPECT_EQ(window->Model().PressedName(), MachineSpecifier(0, 7, 0));
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, name);
    EXPECT_TRUE(sink_.requests.empty());  // queued, as a posted message
    test::ProcessPendingEvents();
    ASSERT_EQ(sink_.requests.size(), 1u);
    EXPECT_EQ(sink_.requests[0], (DashboardRequest{DashboardMessage::kShowShiftGraph, MachineIndexOf({0, 7, 0})}));

    sink_.requests.clear();
    // Four gestures lead to three requests: the first is pressed on the name and released on the
    // status of the same row, so it asks for nothing. Ctrl turns the click on a name into a
    // request for the monitoring file.
    QTest::mousePress(window.get(), Qt::LeftButton, {}, name);
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, CellCentre(*window, {0, 7, 0}, 1));
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::ControlModifier, CellCentre(*window, {0, 2, 1}, 0));
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, status);
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, part);
    test::ProcessPendingEvents();
    const MachineIndex second = MachineIndexOf({0, 2, 1});
    EXPECT_EQ(sink_.requests, (std::vector<DashboardRequest>{{DashboardMessage::kOpenMonitoringFile, second},
                                                             {DashboardMessage::kSetStatus, second},
                                                             {DashboardMessage::kSetPartNumber, second}}));

    // A request queued by a window that is gone by then asks nothing.
    sink_.requests.clear();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, name);
    // Destroying the window before the event loop runs must drop its queued request, or the sink
    // would be called on behalf of a window that no longer exists.
    window.reset();
    test::ProcessPendingEvents();
    EXPECT_TRUE(sink_.requests.empty());
}

TEST_F(TableDashboardWndTest, OnlyEventsForListedMachinesRepaintAndManyRepaintOnce)
{
    WriteList("x,7,0\nx,2,1\n");
    auto window = Open();
    // The timer is stopped and earlier paints are flushed before the counter is attached, so that
    // it starts from zero with nothing pending.
    StopBlinking(*window);
    DashboardRegistry registry;
    registry.Insert(window->m_dashboard);
    test::ProcessPendingEvents();
    PaintCounter counter(*window);

    registry.PostEvent({0, 4, 4}, DashboardEvent::kMachineChanged);  // not listed
    registry.PostEvent({1, 7, 0}, DashboardEvent::kMachineChanged);  // another server
    registry.PostEvent({0, 7, 0}, 1);                                 // another kind
    window->ProcessEvents();
    test::ProcessPendingEvents();
    EXPECT_EQ(counter.paints, 0);
    // Events that cause no repaint must still leave the queue, or they would pile up in a window
    // that ignores them.
    EXPECT_EQ(window->m_dashboard->QueuedEvents(), 0u);

    // The remainders by 2 and 3 combine both machines with both event kinds: 17 of the 50 events
    // are the legacy kind. All of them must end in a single paint.
    for (int i = 0; i < 50; ++i) {
        registry.PostEvent(i % 2 == 0 ? MachineSpecifier(0, 7, 0) : MachineSpecifier(0, 2, 1),
                           i % 3 == 0 ? DashboardEvent::kMachineChangedLegacy : DashboardEvent::kMachineChanged);
    }
    window->ProcessEvents();
    EXPECT_EQ(counter.paints, 0) << "painted when the event loop runs, not inside the drain";
    EXPECT_EQ(PaintsAfterEvents(counter, 1), 1);

    // A drain and the timer in the same second: one paint for both.
    registry.RequestRelayout();
    window->ProcessEvents();
    window->ProcessEvents();
    window->OnTimer();
    EXPECT_EQ(PaintsAfterEvents(counter, 2), 2);
}

TEST_F(TableDashboardWndTest, AResizeLaysOutAndTheTimerBlinks)
{
    WriteList("x,7,0\nx,2,1\n");
    // 93 pixels are 33 + 2 x 30, so the rows start at scale 1; 186 doubles that. The window is
    // visible, so resize delivers its event at once and the new layout can be checked without
    // running the event loop.
    auto window = Open({600, 93});
    EXPECT_EQ(window->Model().RowHeight(), 30);
    window->resize(600, 186);
    EXPECT_EQ(window->Model().RowHeight(), 60);
    EXPECT_FALSE(window->CellFont().IsDefault());
    EXPECT_EQ(window->CellFont().Log().height, -19);  // 60 x 8 / 25 at 100 %

    StopBlinking(*window);
    // Flushes the paint caused by the resize, which would otherwise be counted together with the
    // one from OnTimer.
    test::ProcessPendingEvents();
    PaintCounter counter(*window);
    const bool blink = window->Model().Blink();
    window->OnTimer();
    EXPECT_NE(window->Model().Blink(), blink);
    EXPECT_EQ(PaintsAfterEvents(counter, 1), 1);
}

TEST_F(TableDashboardWndTest, TheWheelAndTheBarScrollTheRows)
{
    // Eight machines with two shown at a time leave plenty to scroll. They are registered before
    // Open because a line for an unmonitored machine would be skipped when the list is read.
    std::string list;
    for (int group = 0; group < 8; ++group) {
        test::AddMachine(registry_, {0, static_cast<unsigned>(group), 3}, "G" + std::to_string(group));
        list += "x," + std::to_string(group) + ",3\n";
    }
    WriteList(list);
    WritePosition("0\n600\n0\n300\n100\n2\n0\n0\n");
    auto window = Open();
    const int max = window->Model().ScrollMaximum();
    ASSERT_GT(max, 0);

    // A negative angle means turning the wheel towards the user, which moves the rows on by the
    // same number of pixels. sendEvent calls the handler directly, so the position can be read
    // straight away.
    QWheelEvent down(QPointF(50, 50), window->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.get(), &down);
    EXPECT_EQ(window->Model().ScrollPosition(), 120);
    // The most negative angle an int can hold must stop at the maximum and not overflow.
    QWheelEvent far(QPointF(50, 50), window->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, INT_MIN), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.get(), &far);
    EXPECT_EQ(window->Model().ScrollPosition(), max);

    // The bar is moved through its own actions, as a user would, to show that its changes reach
    // the model. A single step is 30 pixels, the same as the model's line step.
    window->VerticalScrollBar().triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(window->Model().ScrollPosition(), 0);
    window->VerticalScrollBar().triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(window->Model().ScrollPosition(), 30);
}

TEST_F(TableDashboardWndTest, CloseSavesThePlaceUnlessMinimised)
{
    WriteList("x,7,0\n");
    // This text is not a valid position file, so any save would be noticed. Closing while
    // minimised must leave it alone, since a minimised window's place is not worth restoring.
    WritePosition("keep me");
    {
        auto window = Open();
        window->showMinimized();
        window->close();
    }
    EXPECT_EQ(PositionText(), "keep me");

    auto window = Open({400, 300});
    // Changed in the model after opening, so the 150 in the file can only come from the model's
    // state at closing.
    window->Model().SetFontMultiplier(150);
    const QRect frame = window->frameGeometry();  // the outer frame, as the file keeps it
    window->close();
    EXPECT_EQ(PositionText(), FrameText(frame) + "150\n0\n0\n0\n");
}

TEST_F(TableDashboardWndTest, TheFontSizeDialogOpensOnTheRightButton)
{
    WriteList("x,7,0\nx,2,1\n");
    WritePosition("untouched");
    auto window = Open({400, 300});
    // The right click runs the dialog modally and does not return until it has closed. The steps
    // for it therefore have to be queued with Expect before each click.
    test::ScriptedModalDialogs dialogs;

    // Cancel: nothing changes, the file stays.
    dialogs.Expect({[](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Detailed Monitoring"));
        EXPECT_EQ(ControlText(FindControl(&d, CMonDispFontSize::kItemCount)), QStringLiteral("0"));
        EXPECT_TRUE(IsButtonChecked(&d, CMonDispFontSize::kShowAll));
        // The row order choice stays hidden here, because this dashboard does not ask the dialog
        // to show it.
        EXPECT_FALSE(FindControl(&d, CMonDispFontSize::kOldestFirst)->isVisible());
        test::PressCancel(d);
    }});
    QTest::mouseClick(window.get(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(window->width(), 400);
    EXPECT_EQ(PositionText(), "untouched");

    // OK: 12 items for 2 machines stores 2, one pixel narrower each time.
    const QRect frame = window->frameGeometry();
    dialogs.Expect({[](QDialog& d) {
        test::TypeText(d, CMonDispFontSize::kFontMultiplier, QStringLiteral("200"));
        test::SetChecked(d, CMonDispFontSize::kShowAll, false);
        test::TypeText(d, CMonDispFontSize::kItemCount, QStringLiteral("12"));
        test::PressOk(d);
    }});
    QTest::mouseClick(window.get(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(window->width(), 399);
    EXPECT_EQ(window->Model().FontMultiplier(), 200);
    EXPECT_EQ(window->Model().ItemCount(), 2);
    EXPECT_EQ(PositionText(), FrameText(frame) + "200\n2\n0\n0\n");  // saved before the narrowing
    EXPECT_EQ(window->Model().RowHeight(), window->ClientRect().Height() / 2);

    // OK with 0 items and "Show all" off: 0, all rows.
    dialogs.Expect({[](QDialog& d) {
        // The dialog opens with the stored count of 2, not the 12 typed before, and a count other
        // than 0 leaves "Show all" off.
        EXPECT_FALSE(IsButtonChecked(&d, CMonDispFontSize::kShowAll));
        EXPECT_EQ(ControlText(FindControl(&d, CMonDispFontSize::kItemCount)), QStringLiteral("2"));
        test::TypeText(d, CMonDispFontSize::kItemCount, QStringLiteral("0"));
        test::PressOk(d);
    }});
    QTest::mouseClick(window.get(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(window->width(), 398);
    EXPECT_EQ(window->Model().ItemCount(), 0);
}

TEST_F(TableDashboardWndTest, TheFontSizeDialogRefusesBadValuesAndStaysOnTheField)
{
    // Set up before the dialog runs, so that the refusals are captured as texts that can be
    // checked afterwards.
    test::ScriptedMessageBoxes boxes;
    CMonDispFontSize dialog;
    dialog.m_fontMultiplier = 100;
    dialog.m_itemCount = 5;
    dialog.m_showSortOrder = true;  // the department dashboard's row order
    dialog.m_oldestFirst = true;
    // Each function handles one attempt. A refused OK keeps the dialog open and the next function
    // carries on in the same dialog, so four attempts produce three messages and one acceptance.
    const int result = test::RunModal(dialog, {
        [](QDialog& d) {
            EXPECT_TRUE(FindControl(&d, CMonDispFontSize::kOldestFirst)->isVisible());
            EXPECT_TRUE(IsButtonChecked(&d, CMonDispFontSize::kOldestFirst));
            test::TypeText(d, CMonDispFontSize::kFontMultiplier, QStringLiteral("12x"));
            test::PressOk(d);
        },
        [](QDialog& d) {
            EXPECT_TRUE(FindControl(&d, CMonDispFontSize::kFontMultiplier)->hasFocus());
            test::TypeText(d, CMonDispFontSize::kFontMultiplier, QStringLiteral("401"));
            test::PressOk(d);
        },
        [](QDialog& d) {
            // The blanks around 25 are accepted, and 25 is itself the lower limit. The multiplier
            // now passes, so the refusal moves on to the item count, where 2001 is one too many.
            test::TypeText(d, CMonDispFontSize::kFontMultiplier, QStringLiteral(" 25 "));
            test::TypeText(d, CMonDispFontSize::kItemCount, QStringLiteral("2001"));
            test::PressOk(d);
        },
        [](QDialog& d) {
            EXPECT_TRUE(FindControl(&d, CMonDispFontSize::kItemCount)->hasFocus());
            test::TypeText(d, CMonDispFontSize::kItemCount, QStringLiteral("2000"));
            test::PressOk(d);
        },
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.m_fontMultiplier, 25);
    // The dialog allows up to 2000 whatever the list holds. Lowering the count to the number of
    // machines happens later in the window, as the 12 that became 2 in the test above shows.
    EXPECT_EQ(dialog.m_itemCount, 2000);
    EXPECT_TRUE(dialog.m_oldestFirst);
    ASSERT_EQ(boxes.Texts().size(), 3u);
    EXPECT_EQ(boxes.Texts()[0], QStringLiteral("Enter an integer."));
    EXPECT_EQ(boxes.Texts()[1], QStringLiteral("Enter an integer between 25 and 400."));
    EXPECT_EQ(boxes.Texts()[2], QStringLiteral("Enter an integer between 0 and 2000."));
}

TEST_F(TableDashboardWndTest, TheWindowAsAUserSeesIt)
{
    test::AddMachine(registry_, {0, 3, 3}, "GRINDER 33");
    WriteList("_MT_Hall A\nx,7,0\n_ST_Lathes\nx,2,1\nx,3,3\n");
    WritePosition("0\n900\n0\n360\n100\n0\n0\n0\n");
    auto window = Open();
    // The button is held down while the picture is taken, so the window is captured with a pressed
    // name, and it is released only afterwards.
    QTest::mousePress(window.get(), Qt::LeftButton, {}, CellCentre(*window, {0, 2, 1}, 0));
    const QImage image = test::GrabWidgetImage(*window);
    EXPECT_EQ(image.size(), window->size());
    // The test itself compares nothing but the size. With this variable set to an existing folder,
    // the picture is also saved there for a person to look at; without it, no file is written.
    if (const char* where = std::getenv("OVRA_SAVE_GRABS")) {
        image.save(QString::fromUtf8(where) + QStringLiteral("/detailed_dashboard.png"));
    }
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, CellCentre(*window, {0, 2, 1}, 0));
}

}  // namespace
}  // namespace ovra

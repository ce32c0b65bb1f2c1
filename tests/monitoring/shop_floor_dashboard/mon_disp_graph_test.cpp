/*
 * Drives a live CMonDispGraph window over a temporary folder and an in-memory machine registry,
 * and checks what it paints, what it asks its frame for and what it saves. The fixture fills the
 * registry, the machine list and the layout file first, because Open brings the window up from
 * them; tests that need other files rewrite them before calling Open. Mouse events go to the
 * canvas and reach RecordingSink as requests once pending events are processed. Closing the window
 * writes the layout back. Time comes from a manual clock, so pictures and legends can be compared
 * exactly.
 */
#include "monitoring/shop_floor_dashboard/mon_disp_graph.h"

#include "foundation/app_path_configuration.h"
#include "foundation/clock.h"
#include "machines/config/graph_color_settings.h"
#include "monitoring/charts/state_legend.h"
#include "monitoring/dashboards/dashboard.h"
#include "platform/ui/qt_text.h"
#include "tests/monitoring/timeline_dashboard/timeline_machines.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovra {
namespace {

using test::AtClock;

// Stands where the frame would. Requests are kept in order of arrival, so comparing the whole
// vector notices an extra or repeated request as well as a wrong one.
class RecordingSink final : public DashboardMessageSink {
public:
    void OnMsgShowShiftGraph(MachineIndex machine) override { requests.push_back({DashboardMessage::kShowShiftGraph, machine}); }
    void OnMsgSetStatus(MachineIndex machine) override { requests.push_back({DashboardMessage::kSetStatus, machine}); }
    void OnMsgOpenMonitoringFile(MachineIndex machine) override
    {
        requests.push_back({DashboardMessage::kOpenMonitoringFile, machine});
    }

    std::vector<DashboardRequest> requests;
};

// Flattens the bar into one list: a top-level entry, then its menu's items with two leading
// spaces. One comparison thus checks texts, order and nesting together.
QStringList MenuTexts(const QMenuBar& bar)
{
    QStringList texts;
    for (const QAction* action : bar.actions()) {
        texts << action->text();
        if (action->menu() != nullptr) {
            for (const QAction* item : action->menu()->actions()) {
                texts << "  " + item->text();
            }
        }
    }
    return texts;
}

// The tests hold their windows as locals, while the services those windows point to are members
// here, so the services outlive every window.
class MonDispGraphTest : public test::UiTest {
protected:
    void SetUp() override
    {
        test::AddMachine(registry_, {0, 2, 3}, "MILL 23");
        test::AddMachine(registry_, {0, 1, 0}, "LATHE 10");
        // Three different states, all before the clock's 14 o'clock, so the legend starts with
        // three entries.
        test::SetHistory(registry_, {0, 2, 3}, {{AtClock(6), test::MakeStatus(kSetupState)},
                                                {AtClock(9), test::CycleOnStatus()}});
        test::SetHistory(registry_, {0, 1, 0}, {{AtClock(7), test::CycleOffStatus()}});
        WriteList("MILL 23\nLATHE 10\n");
        // The lathe on the left half, the mill on the right.
        dir_.WriteFile("_SETUP/mgpos.json",
                       R"({"machines":[[],[{"position":[0.25,0.5]}],[{},{},{},{"position":[0.75,0.5]}]]})");
    }

    void WriteList(std::string_view text) { dir_.WriteFile("_SETUP/MonList.sys", text); }
    std::filesystem::path LayoutPath() const { return dir_.Path() / "_SETUP" / "mgpos.json"; }

    // The format is separate from the name, so a test can put PNG data under a .bmp name. The
    // check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    std::filesystem::path SaveBitmap(const std::string& name, int width, int height, const char* format = "BMP")
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(QColor(200, 205, 190));
        const std::filesystem::path path = dir_.Path() / name;
        EXPECT_TRUE(picture.save(PathToQString(path), format));
        return path;
    }

    // A window as the frame makes one: placed, shown, initialised.
    std::unique_ptr<CMonDispGraph> Open()
    {
        auto window = std::make_unique<CMonDispGraph>(
            ShopFloorDashboardServices{&folders_, &registry_, nullptr, &colors_, &sink_});
        // This place and size do not last: Initialize replaces them with the rectangle of the
        // layout file, or with the default one of 600 by 400 at the origin.
        window->move(40, 40);
        window->resize(300, 200);
        window->show();
        window->Initialize();
        test::ProcessPendingEvents();
        window->RenderImage();  // the picture's rectangle of a paint
        return window;
    }

    // Sets the canvas to this client size and paints once.
    static void SetClientSize(CMonDispGraph& window, int width, int height)
    {
        // The menu bar takes its height out of the window, so it is added to leave the canvas the
        // height asked for.
        window.resize(width, window.MenuBar().sizeHint().height() + height);
        test::ProcessPendingEvents();
        window.RenderImage();
    }

    // Needs a paint beforehand, since the square is worked out from the picture's rectangle, which
    // a paint sets. Open and SetClientSize both end with one for that reason.
    static QPoint CentreOf(const CMonDispGraph& window, std::size_t slot)
    {
        const Rect square = window.Model().IconSquareOf(slot);
        return {(square.left + square.right) / 2, (square.top + square.bottom) / 2};
    }

    // Finds a command by the id stored in the action's data, whichever menu it sits in, because
    // findChildren searches recursively. An action without data reads as 0, so the lookup is
    // meaningful only for ids other than 0.
    static QAction* Command(QMenuBar& bar, int id)
    {
        for (QAction* action : bar.findChildren<QAction*>()) {
            if (action->data().toInt() == id) {
                return action;
            }
        }
        return nullptr;
    }

    // A slot is group * 8 + channel, which gives 19 for the mill and 8 for the lathe.
    static constexpr std::size_t kMill = 2 * 8 + 3;
    static constexpr std::size_t kLathe = 1 * 8 + 0;

    // The order of these members matters: the override refers to the clock and the folders are
    // built from the temporary directory's path, so each must come after what it uses. Destruction
    // then runs the other way round.
    ManualClock clock_{AtClock(14)};
    ScopedClockOverride clock_override_{clock_};
    test::FixedSystemColors system_colors_;
    test::TempDir dir_;
    AppPathConfiguration folders_{dir_.Path()};
    MachineRegistry registry_;
    GraphColorSettings colors_;
    RecordingSink sink_;
};

TEST_F(MonDispGraphTest, WithoutALayoutFileItOpensAtTheDefaultRectangle)
{
    std::filesystem::remove(LayoutPath());
    const auto window = Open();
    EXPECT_EQ(window->frameGeometry(), QRect(0, 0, 600, 400));
    EXPECT_EQ(window->windowTitle(), "Shop-floor Dashboard");
    EXPECT_EQ(MenuTexts(window->MenuBar()),
              (QStringList{"<<", "1.0", ">>", "Edit mode", "  Edit", "Background", "  *.bmp (1280x960)"}));
    // Which icons are shown comes from MonList.sys, so both stay visible without a layout file.
    EXPECT_TRUE(window->Model().IsShown(kMill));
    EXPECT_TRUE(window->Model().IsShown(kLathe));
    EXPECT_EQ(window->LabelFont().Log().height, 10);
}

// The first two files hold multipliers outside the range 10 to 30. They are pulled to the nearest
// limit on reading, and the button pointing further out then changes nothing.
TEST_F(MonDispGraphTest, ScaleButtonsStopAtTheirLimits)
{
    const struct {
        const char* file;
        int command;
        QString before;
        QString after;
    } cases[] = {
        {R"({"multiplier":5})", CMonDispGraph::kSmallerCommand, "1.0", "1.0"},
        {R"({"multiplier":50})", CMonDispGraph::kLargerCommand, "3.0", "3.0"},
        {R"({"multiplier":20})", CMonDispGraph::kLargerCommand, "2.0", "2.1"},
        {R"({"multiplier":20})", CMonDispGraph::kSmallerCommand, "2.0", "1.9"},
    };
    for (const auto& c : cases) {
        dir_.WriteFile("_SETUP/mgpos.json", c.file);
        const auto window = Open();
        EXPECT_EQ(window->ScaleAction().text(), c.before) << c.file;
        Command(window->MenuBar(), c.command)->trigger();
        EXPECT_EQ(window->ScaleAction().text(), c.after) << c.file;
        // Integer division, so the font does not grow with every step: 20 and 21 both give 12,
        // while 19 gives 11.
        EXPECT_EQ(window->LabelFont().Log().height, window->Model().Multiplier() / 5 + 8);
    }
}

TEST_F(MonDispGraphTest, PictureFitsBelowTheLegendAndIconsSitOnIt)
{
    dir_.WriteFile("GBKGND.sys", SaveBitmap("hall.bmp", 1280, 960).string() + "\n");
    const auto window = Open();
    ASSERT_FALSE(window->Background().IsNull());
    // A first size only to measure the legend. The picture is limited by height here, so it starts
    // directly under the legend and its top is the legend's height.
    SetClientSize(*window, 800, 400);
    const int legend = window->Model().ImageRect().top;
    EXPECT_GT(legend, 0) << "two machines with history give a legend";
    // With the legend added, 400 pixels are left for the picture: 400 * 1280 / 960 is 533 after
    // truncation, which leaves a margin of 133 on the left.
    SetClientSize(*window, 800, 400 + legend);
    const Rect image = window->Model().ImageRect();
    EXPECT_EQ(image.Width(), 533);
    EXPECT_EQ(image.Height(), 400);
    EXPECT_EQ(image.left, (800 - 533) / 2);
}

TEST_F(MonDispGraphTest, TheDefaultPictureStandsInForAMissingPathFile)
{
    SaveBitmap("_SETUP/MONBKGND.bmp", 40, 30);
    EXPECT_FALSE(Open()->Background().IsNull());
    // MONBKGND.bmp is still in place, so the empty background shows that the default depends on
    // the path file being absent, not on the loading having failed.
    dir_.WriteFile("GBKGND.sys", (dir_.Path() / "gone.bmp").string() + "\n");
    EXPECT_TRUE(Open()->Background().IsNull()) << "a path that names no file gives no picture";
}

TEST_F(MonDispGraphTest, ChoosingABackground)
{
    const auto window = Open();
    test::ScriptedFileDialogs dialogs;
    test::ScriptedMessageBoxes boxes;
    QAction* select = Command(window->MenuBar(), CMonDispGraph::kSelectBackgroundCommand);

    // The extension is compared without regard to case, so .BMP passes. The chosen path is then
    // stored for the next window.
    const auto capitals = SaveBitmap("HALL.BMP", 64, 48);
    dialogs.Answer(PathToQString(capitals));
    select->trigger();
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].title, "Select a background file");
    EXPECT_EQ(dialogs.Requests()[0].filter, "BMP files (*.bmp)|*.bmp||");
    EXPECT_EQ(window->Background().Width(), 64);
    EXPECT_EQ(test::TempDir::ReadFile(dir_.Path() / "GBKGND.sys"), capitals.string() + "\n");
    EXPECT_TRUE(boxes.Shown().empty());

    // The PNG is a readable image, so only its name can be the cause of the refusal. That check
    // comes before the current picture is touched.
    dialogs.Answer(PathToQString(SaveBitmap("hall.png", 8, 8, "PNG")));
    select->trigger();
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{"Extension is not .bmp"});
    EXPECT_EQ(window->Background().Width(), 64) << "a refused name changes nothing";

    // Here the name passes and the contents fail. The window is left without a picture, yet the
    // path file still names the last one that loaded.
    dialogs.Answer(PathToQString(SaveBitmap("disguised.bmp", 8, 8, "PNG")));
    select->trigger();
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{"Extension is not .bmp", "Cannot load image"}));
    EXPECT_TRUE(window->Background().IsNull()) << "the old picture was released first";
    EXPECT_EQ(test::TempDir::ReadFile(dir_.Path() / "GBKGND.sys"), capitals.string() + "\n");

    // Cancelling must add no message, so the count stays at the two from before.
    dialogs.Cancel();
    select->trigger();
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

TEST_F(MonDispGraphTest, ClicksAskTheFrameAndTheRightButtonDoesNothing)
{
    const auto window = Open();
    const struct {
        Qt::KeyboardModifiers keys;
        DashboardMessage message;
    } cases[] = {
        {Qt::NoModifier, DashboardMessage::kShowShiftGraph},
        {Qt::ControlModifier, DashboardMessage::kOpenMonitoringFile},
        {Qt::ControlModifier | Qt::ShiftModifier, DashboardMessage::kShowShiftGraph},
    };
    // Control alone opens the monitoring file; adding Shift turns the click back into a plain one.
    for (const auto& c : cases) {
        sink_.requests.clear();
        QTest::mouseClick(&window->CanvasArea(), Qt::LeftButton, c.keys, CentreOf(*window, kMill));
        EXPECT_TRUE(sink_.requests.empty()) << "posted, not called inside the mouse handler";
        test::ProcessPendingEvents();
        EXPECT_EQ(sink_.requests, (std::vector<DashboardRequest>{{c.message, MachineIndexOf({0, 2, 3})}}));
    }

    // Two clicks that must ask for nothing: the right button on an icon, and the left button on a
    // spot with no icon under it.
    sink_.requests.clear();
    QTest::mouseClick(&window->CanvasArea(), Qt::RightButton, Qt::NoModifier, CentreOf(*window, kMill));
    QTest::mouseClick(&window->CanvasArea(), Qt::LeftButton, Qt::NoModifier, {2, 2});
    test::ProcessPendingEvents();
    EXPECT_TRUE(sink_.requests.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MonDispGraphTest, AnIconDraggedPastTheEdgeIsSavedOnTheEdge)
{
    const auto window = Open();
    QAction* edit = Command(window->MenuBar(), CMonDispGraph::kEditModeCommand);
    edit->trigger();
    EXPECT_TRUE(edit->isChecked());

    QWidget& canvas = window->CanvasArea();
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, CentreOf(*window, kLathe));
    // The pointer is left of the canvas and below it, so x is held at 0 and y at 1.
    QTest::mouseMove(&canvas, {-30, canvas.height() + 30});
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, {-30, canvas.height() + 30});
    test::ProcessPendingEvents();
    EXPECT_TRUE(sink_.requests.empty()) << "edit mode moves, it does not open";
    EXPECT_EQ(window->Model().Layout().placements[kLathe], (IconPlacement{0.0, 1.0, true}));

    window->close();
    const std::string text = test::TempDir::ReadFile(LayoutPath());
    // The text spans the end of group 0 and the start of group 1, which ties the saved position to
    // its slot as well as to its value.
    EXPECT_NE(text.find(R"({"position":[0.5,0.5]}],[{"position":[0,1]})"), std::string::npos)
        << "group 1 channel 0 written as integers: " << text.substr(0, 200);
    // The shown flag is absent from this expectation because the file does not carry it.
    EXPECT_EQ(ReadShopFloorLayout(LayoutPath()).placements[kLathe], (IconPlacement{0.0, 1.0}));

    edit->trigger();
    EXPECT_FALSE(edit->isChecked());
}

TEST_F(MonDispGraphTest, AMinimisedCloseKeepsTheLayoutFile)
{
    // This text has no machines entry and its keys are not in the order the writer uses, so any
    // save at all would change the bytes compared below.
    const std::string saved = R"({"multiplier":20,"window":{"left":5,"top":6,"right":405,"bottom":306}})";
    dir_.WriteFile("_SETUP/mgpos.json", saved);
    auto window = Open();
    EXPECT_EQ(window->frameGeometry(), QRect(5, 6, 400, 300));
    window->showMinimized();
    test::ProcessPendingEvents();
    ASSERT_TRUE(window->isMinimized());
    window->close();
    EXPECT_EQ(test::TempDir::ReadFile(LayoutPath()), saved);

    // The counterpart: closed while not minimised, the window does save. One step takes the
    // multiplier from 20 to 21, and the rectangle returns as edges, 5 + 400 and 6 + 300.
    window = Open();
    window->Model().Larger();
    window->close();
    const ShopFloorLayout written = ReadShopFloorLayout(LayoutPath());
    EXPECT_EQ(written.multiplier, 21);
    EXPECT_EQ((std::array{written.left, written.top, written.right, written.bottom}), (std::array{5, 6, 405, 306}));
}

TEST_F(MonDispGraphTest, ChangesRepaintAndARelayoutMakesTheFontAgain)
{
    const auto window = Open();
    window->m_dashboard->RequestRelayout();
    window->ProcessEvents();
    // The scale has not changed, so the height after the relayout is again 10 / 5 + 8.
    EXPECT_EQ(window->LabelFont().Log().height, 10);
    // A machine listed in the file but never configured draws as an empty pie.
    WriteList("MILL 23\nLATHE 10\nX,7,7\n");
    const auto more = Open();
    // The numbers in the line name the slot, 7 * 8 + 7 = 63, without any help from the registry.
    EXPECT_TRUE(more->Model().IsShown(7 * 8 + 7));
    EXPECT_FALSE(more->RenderImage().isNull());
}

// The window keeps each machine's figures between paints; after new records
// and with the time gone on it paints what a window opened anew paints.
TEST_F(MonDispGraphTest, KeptFiguresPaintAsANewWindowWould)
{
    const auto window = Open();
    const StateLegend first = window->CollectLegend(NowTicks());
    const auto add_status = [&](const MachineSpecifier& machine, const MachineStatus& status) {
        // The locked machine is destroyed when the lambda returns, before either window paints.
        LockedMachine locked(registry_.GetMachine(machine));
        locked.History().AddStatus(status, NowTicks());
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other: the alarm is recorded at 14:20 and the next cycle on at
    // 15:00. The last step replaces the lathe's records instead of adding to them, which figures
    // updated only by appending would miss.
    const std::vector<Step> steps{
        {"time goes on", [&] { clock_.Advance(20 * kTicksPerMinute); }},
        {"the mill stops with an alarm", [&] { add_status({0, 2, 3}, test::MakeStatus(kAlarmState)); }},
        {"and runs again", [&] {
             clock_.Advance(40 * kTicksPerMinute);
             add_status({0, 2, 3}, test::CycleOnStatus());
         }},
        {"a whole new history", [&] {
             test::SetHistory(registry_, {0, 1, 0}, {{AtClock(8), test::CycleOnStatus()}});
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // The old window paints before the new one is opened, so it has to notice the change by
        // itself.
        const QImage kept = window->RenderImage();
        const auto fresh = Open();
        EXPECT_EQ(window->CollectLegend(NowTicks()), fresh->CollectLegend(NowTicks()));
        EXPECT_EQ(kept, fresh->RenderImage());
    }
    // Set-up, cycle on and cycle off, then set-up, cycle on and the alarm:
    // the lathe's idle time went with its old history.
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(window->CollectLegend(NowTicks()).size(), 3u);
    // Equal sizes alone would hide a stale legend, so the contents are compared as well.
    EXPECT_NE(window->CollectLegend(NowTicks()), first);
}

TEST_F(MonDispGraphTest, TheWindowAsAUserSeesIt)
{
    // A floor plan drawn by the test: a grey hall, four bays and an aisle.
    QImage hall(1280, 960, QImage::Format_RGB32);
    hall.fill(QColor(214, 214, 206));
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 1280; ++x) {
            if (x % 320 < 6 || y % 480 < 6 || (y > 430 && y < 530)) {
                hall.setPixel(x, y, qRgb(120, 120, 130));
            }
        }
    }
    const auto path = dir_.Path() / "hall.bmp";
    ASSERT_TRUE(hall.save(PathToQString(path), "BMP"));
    dir_.WriteFile("GBKGND.sys", path.string() + "\n");
    dir_.WriteFile("_SETUP/mgpos.json",
                   R"({"multiplier":15,"machines":[[],[{"position":[0.3,0.25]}],[{},{},{},{"position":[0.7,0.7]}]]})");
    const auto window = Open();
    SetClientSize(*window, 800, 560);
    const QImage image = test::GrabWidgetImage(*window);
    EXPECT_EQ(image.size(), window->size());
    const Rect picture = window->Model().ImageRect();
    for (const std::size_t slot : {kMill, kLathe}) {
        const Rect square = window->Model().IconSquareOf(slot);
        // The side is 33 pixels at scale 1.0; at 1.5 that is 49.5, cut to 49.
        EXPECT_EQ(square.Width(), 49);
        // The right and bottom edges are exclusive, so the last pixel of the square is one less on
        // each axis.
        EXPECT_TRUE(picture.Contains(square.TopLeft()) && picture.Contains({square.right - 1, square.bottom - 1}));
    }
    // Optional output for looking at the result: the picture is saved only when the variable names
    // a folder, and the outcome of the test does not depend on it.
    if (const char* where = std::getenv("OVRA_SAVE_GRABS")) {
        image.save(QString::fromUtf8(where) + QStringLiteral("/shop_floor_dashboard.png"));
    }
}

}  // namespace
}  // namespace ovra

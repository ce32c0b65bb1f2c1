/*
 * Drives a whole CDetailedPie window, from a monitoring file on disk to the slices, title, picture
 * and window place that come of it. The fixture registers one machine with colours of its own,
 * writes files into a temporary folder and hands the window its services, among them a fixed
 * screen of 1920 by 1080. A test sets the file path, calls LoadShiftData and reads the result back
 * through the chart, the window frame or the scripted message boxes. The placement file is shared
 * state: loading reads it and a window that goes may write it, so it matters which window lived
 * before.
 */
#include "monitoring/shift_pie/detailed_pie.h"

#include "machines/config/machine_configuration.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/shift_pie/shift_pie_placement.h"
#include "platform/ui/chart/pie_chart.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ovra {
namespace {

using platform::PieSlice;

// A ColorRef keeps red in its lowest byte, so this is red 0x56, green 0x34, blue 0x12. It has to
// differ from the default alarm colour, or a lookup that misses the machine would look like one
// that finds it.
constexpr ColorRef kLatheAlarm = 0x123456;
constexpr ColorRef kLatheCycleOff = 0x0000FF;

// A shift of LATHE_1 on 5 January 2024: 20 minutes of alarm and 10 with the
// cycle off under part P-1, then 15 of alarm under part P-2.
constexpr const char* kShift =
    "01/05/24,06:00:00,ALARM\n"
    "01/05/24,06:00:00,_PARTNO:P-1\n"
    "01/05/24,06:20:00,_COFF\n"
    "01/05/24,06:30:00,ALARM\n"
    "01/05/24,06:30:00,_PARTNO:P-2\n"
    "01/05/24,06:45:00,_SH_END\n";

class DetailedPieTest : public test::UiTest {
protected:
    DetailedPieTest()
    {
        MachineConfiguration lathe;
        lathe.name = "LATHE_1";
        StateDefinition alarm;
        alarm.color = kLatheAlarm;
        lathe.monitoring.states.SetAlarm(alarm);
        StateDefinition cycle_off;
        cycle_off.color = kLatheCycleOff;
        lathe.monitoring.states.SetCycleOff(cycle_off);
        // Server 0, group 2, channel 3: the same digits as in MonitorData23.SYS, so the machine
        // can be reached by name and by number.
        machines_.ApplyConfiguration(MachineSpecifier(0, 2, 3), lathe);
    }

    std::filesystem::path Write(const std::string& name, std::string_view text)
    {
        const std::filesystem::path path = dir_.Path() / "2024-01" / name;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps line ends and odd bytes as given. The temporary stream closes at the
        // end of the statement, so the text is on disk before a window reads it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // A pie of the file at `path`; the test owns it.
    std::unique_ptr<CDetailedPie> MakePie(const std::filesystem::path& path)
    {
        CDetailedPie::Services services;
        services.machines = &machines_;
        services.placement_file = placement_file_;
        services.screen_size = [] { return Size{1920, 1080}; };
        auto pie = std::make_unique<CDetailedPie>(services, nullptr);
        // The unique_ptr owns the window; if close() deleted it as well, it would be destroyed
        // twice.
        pie->setAttribute(Qt::WA_DeleteOnClose, false);
        pie->resize(400, 300);
        pie->SetFilePath(path);
        return pie;
    }

    std::string PlacementText() const
    {
        std::ifstream in(placement_file_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    test::ScopedTimeZone zone_{test::kUsEasternTz};
    test::TempDir dir_;
    // Built from dir_, so it must stay declared after it. The _TMP folder does not exist until a
    // test creates it.
    std::filesystem::path placement_file_ = dir_.Path() / "_TMP" / kShiftPiePlacementFile;
    MachineRegistry machines_;
    test::ScriptedMessageBoxes boxes_;
};

TEST_F(DetailedPieTest, ShowsTheShiftOfTheMachineNamedInTheFile)
{
    auto pie = MakePie(Write("Jan05_LATHE_1_SHIFT2.MON", kShift));
    ASSERT_TRUE(pie->LoadShiftData());
    EXPECT_TRUE(boxes_.Shown().empty());
    // From 06:00 to 06:20 is alarm under P-1, 06:20 to 06:30 cycle off still under P-1, and 06:30
    // to 06:45 alarm under P-2. The _SH_END record closes the last stretch and adds no slice.
    const std::vector<PieSlice> expected = {
        {u"ALARM  (P-1)", 20, kLatheAlarm},
        {u"ALARM  (P-2)", 15, kLatheAlarm},
        {u"CYCLE OFF  (P-1)", 10, kLatheCycleOff},
    };
    EXPECT_EQ(pie->Chart().Slices(), expected);
    EXPECT_EQ(pie->Chart().Title(), u"Jan05 LATHE 1 SHIFT2,1 01/05/2024");
    EXPECT_EQ(pie->windowTitle(), QStringLiteral("Jan05 LATHE 1 SHIFT2,1 01/05/2024"));
    EXPECT_EQ(pie->Chart().Background(), 0xC0C0C0u);
    // The chart fills the window, also after a resize.
    pie->show();
    test::ProcessPendingEvents();
    EXPECT_EQ(pie->Chart().geometry(), pie->rect());
    pie->resize(520, 340);
    // No events are processed first: a visible widget gets its resize event inside resize(), so
    // the chart must already have followed.
    EXPECT_EQ(pie->Chart().geometry(), QRect(0, 0, 520, 340));
    EXPECT_FALSE(pie->PlacedFromFile());
    // The cycle-off colour 0x0000FF is painted red, in the ten minutes' share
    // of the pie (a little of it is the legend's swatch).
    const QImage picture = pie->Chart().RenderImage();
    // Only pixels of exactly these two colours count, so blended edges drop out, and so does the
    // alarm colour. Ten of 45 minutes is about 22% of the pie; blue pixels would mean that red and
    // blue were swapped.
    int red = 0;
    int blue = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            red += picture.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
            blue += picture.pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 1000);
    EXPECT_EQ(blue, 0);

    if (const char* folder = std::getenv("OVRA_SAVE_PICTURES")) {
        test::GrabWidgetImage(*pie).save(QString::fromUtf8(folder) + QStringLiteral("/shift_pie.png"));
    }
}

TEST_F(DetailedPieTest, TheMachineIsFoundByItsExactNameOrFromAMonitorDataName)
{
    const MachineStateTable defaults;
    const ColorRef default_alarm = defaults.Builtin(BuiltinState::Alarm).color;
    struct Case {
        const char* file;
        ColorRef alarm;
    };
    const Case cases[] = {
        {"Jan05_LATHE_1_SHIFT2.MON", kLatheAlarm},
        {"Jan05_lathe_1_SHIFT2.MON", default_alarm},  // another case is another machine
        {"Jan05_LATHE_SHIFT2.MON", default_alarm},    // no such machine: server 0, group 0, channel 0
        {"NoShiftName.MON", default_alarm},
        {"MonitorData23.SYS", kLatheAlarm},  // group 2, channel 3
        {"MonitorData29.SYS", default_alarm},  // channel 9: invalid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto pie = MakePie(Write(c.file, kShift));
        ASSERT_TRUE(pie->LoadShiftData());
        ASSERT_FALSE(pie->Chart().Slices().empty());
        // The front slice is an alarm slice, so its colour tells whose state table was used: the
        // machine's or the default one.
        EXPECT_EQ(pie->Chart().Slices().front().color, c.alarm);
    }
}

TEST_F(DetailedPieTest, AFileThatCannotBeReadIsReportedAndAnyBytesGiveAPie)
{
    // A folder with a monitoring file's name: the path exists, yet it cannot be read as a file.
    std::filesystem::create_directories(dir_.Path() / "2024-01" / "Folder_SHIFT1.MON");
    for (const std::filesystem::path& path :
         {dir_.Path() / "2024-01" / "Missing_SHIFT1.MON", dir_.Path() / "2024-01" / "Folder_SHIFT1.MON"}) {
        auto pie = MakePie(path);
        EXPECT_FALSE(pie->LoadShiftData());
    }
    ASSERT_EQ(boxes_.Texts().size(), 2u);
    EXPECT_EQ(boxes_.Texts()[0], QStringLiteral("Couldn't load monitoring data."));
    // Neither wrote a place: they were never shown.
    EXPECT_FALSE(std::filesystem::exists(placement_file_));

    std::string binary;
    // 7919 is odd, so i * 7919 runs through all 256 byte values before it repeats. The 4096 bytes
    // hold each value 16 times, NUL, quotes, commas and line ends included.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) & 0xFF);
    struct Case {
        const char* name;
        std::string text;
    };
    // None of these texts holds two usable records, and a slice needs a stretch of time between
    // two. The load still succeeds, with a title and an empty chart.
    const Case cases[] = {
        {"empty", ""},
        {"binary", binary},
        {"one record", "01/05/24,06:00:00,ALARM\n"},
        {"garbled dates", "99/99/99,25:61:61,ALARM\n,,,,\n01/05/24,06:00:00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pie = MakePie(Write("Jan05_LATHE_1_SHIFT1.MON", c.text));
        ASSERT_TRUE(pie->LoadShiftData());
        EXPECT_TRUE(pie->Chart().Slices().empty());
        EXPECT_FALSE(pie->Chart().Title().empty());
        const QImage picture = pie->Chart().RenderImage();
        EXPECT_FALSE(picture.isNull());
    }
    // Still the two boxes of the unreadable paths: odd contents are not reported to the user.
    EXPECT_EQ(boxes_.Texts().size(), 2u);
}

TEST_F(DetailedPieTest, TheStoredPlaceIsFittedToTheScreenAndSavedWhenTheWindowGoes)
{
    const std::filesystem::path file = Write("Jan05_LATHE_1_SHIFT2.MON", kShift);
    std::filesystem::create_directories(placement_file_.parent_path());
    struct Case {
        const char* stored;
        bool placed;
        QRect frame;
    };
    // Stored numbers are left, top, right, bottom. In the first case the right edge is 2300 - 1920
    // = 380 too far, so left becomes 1800 - 380 = 1420 and the size stays 500 by 500. A file
    // without four numbers leaves the window where move(0, 0) and MakePie's resize put it; the
    // second case ends in that same frame, so there only `placed` shows that the file was used.
    const Case cases[] = {
        {"1800\n100\n2300\n600\n", true, QRect(1420, 100, 500, 500)},
        {"-30\n-10\n400\n300\n", true, QRect(0, 0, 400, 300)},
        {"10\n20\n", false, QRect(0, 0, 400, 300)},
        {"ten\n20\n30\n40\n", false, QRect(0, 0, 400, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Written afresh for each case, because the window of the case before may have saved its
        // own frame here when it was destroyed.
        std::ofstream(placement_file_, std::ios::binary | std::ios::trunc) << c.stored;
        auto pie = MakePie(file);
        pie->move(0, 0);
        ASSERT_TRUE(pie->LoadShiftData());
        EXPECT_EQ(pie->PlacedFromFile(), c.placed);
        EXPECT_EQ(pie->frameGeometry(), c.frame);
    }

    auto pie = MakePie(file);
    ASSERT_TRUE(pie->LoadShiftData());
    pie->move(15, 25);
    pie->resize(300, 200);
    // Taken while the window lives. QRect::right() is left + width - 1, while the file stores the
    // edge one past it, hence the + 1 below: a frame with left 15 and width 300 has right() 314
    // and is stored as 315.
    const QRect frame = pie->frameGeometry();
    pie.reset();
    EXPECT_EQ(PlacementText(), std::to_string(frame.left()) + "\n" + std::to_string(frame.top()) + "\n" +
                                   std::to_string(frame.right() + 1) + "\n" + std::to_string(frame.bottom() + 1) +
                                   "\n");
}

TEST_F(DetailedPieTest, ClosingDeletesTheWindow)
{
    CDetailedPie::Services services;
    services.machines = &machines_;
    // No smart pointer here, as the window must delete itself; QPointer turns null when that
    // happens.
    QPointer<CDetailedPie> pie = new CDetailedPie(services, nullptr);
    pie->SetFilePath(Write("Jan05_LATHE_1_SHIFT2.MON", kShift));
    ASSERT_TRUE(pie->LoadShiftData());
    pie->show();
    pie->close();
    // Deleting on close goes through deleteLater(), so the window is gone only after the event
    // loop has run.
    test::ProcessPendingEvents();
    EXPECT_TRUE(pie.isNull());
}

}  // namespace
}  // namespace ovra

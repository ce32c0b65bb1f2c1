/*
 * Opens the detailed dashboard over eight listed machines and checks what it draws. Most tests
 * paint into a recording canvas and look at the order, text and rectangles of the calls instead of
 * pixels. The machine list and position file are written before the window is initialised, since
 * it takes its contents and row count from them. Machine data, by contrast, is read at each paint,
 * so a change made later shows in the next drawing.
 */
#include "monitoring/detailed_dashboard/mon_disp_detailed.h"

#include "foundation/app_path_configuration.h"
#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/dashboards/dashboard_event.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "platform/core/drawing/recording_canvas.h"
#include "remote/dashboard_settings.h"
#include "tests/monitoring/table_dashboard/listed_machines.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/golden_image.h"
#include "tests/support/ui/qt_application.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace ovra {
namespace {

MachineStatus Production(std::uint8_t cycle)
{
    MachineStatus status;
    status.state = ProductionStateId();
    status.cycle = cycle;
    return status;
}

class MonDispDetailedTest : public test::UiTest {
protected:
    // The list file has a heading line and then one line per machine with its group and channel,
    // matching the specifiers {0, 1, channel} added to the registry. A machine has to be in both
    // to be shown by name.
    void SetUp() override
    {
        std::string list = "_MT_Hall A\n";
        for (unsigned channel = 0; channel < 8; ++channel) {
            test::AddMachine(registry_, {0, 1, channel}, fmt::format("MILL {}", channel));
            list += fmt::format("x,1,{}\n", channel);
        }
        dir_.WriteFile("_SETUP/MonList.sys", list);
    }

    // A window of `rows` rows, placed, shown and initialised.
    std::unique_ptr<CMonDispDetailed> Open(int rows, QSize size = {1000, 400})
    {
        // The lines are left, right, top, bottom, 100 and the row count, then two zeros. With 8
        // rows all the machines fit; with 3 the rest lie below the client area.
        dir_.WriteFile("_TMP/mdpos.sys", fmt::format("0\n{}\n0\n{}\n100\n{}\n0\n0\n", size.width(),
                                                     size.height(), rows));
        auto window = std::make_unique<CMonDispDetailed>(
            TableDashboardServices{&folders_, &registry_, &settings_, nullptr});
        window->move(0, 0);
        window->resize(size);
        window->show();
        window->Initialize();
        test::ProcessPendingEvents();
        return window;
    }

    // Returns the first match, or the number of calls if the text was not drawn. Absence is
    // therefore tested as equal to that number and presence as less than it.
    static std::size_t IndexOfText(const RecordingCanvas& canvas, std::u16string_view text)
    {
        const auto& calls = canvas.Calls();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].verb == CanvasVerb::kDrawText && calls[i].text == text) {
                return i;
            }
        }
        return calls.size();
    }

    test::TempDir dir_;
    AppPathConfiguration folders_{dir_.Path()};
    MachineRegistry registry_;
    DashboardSettingsGuard settings_;
};

TEST_F(MonDispDetailedTest, HeadersFollowTheSettingsAndTheBandCoversRowsScrolledUp)
{
    // Only utilization is left on, so its heading stands alone, and the job number column
    // disappears altogether.
    settings_.Update([](DashboardSettings& s) {
        s.show_job_number = false;
        s.pieces = true;
        s.oee.show_availability = s.oee.show_performance = s.oee.show_quality = false;
    });
    auto window = Open(3);
    const Rect client = window->ClientRect();
    const int band = window->Model().RowHeight();
    // MILL 0's row half under the header band.
    const auto& first = *window->Model().List().machine_slots[SlotIndexOf({0, 1, 0})];
    // Scrolls the row up until its top is half a row above the band's lower edge. With a band and
    // row of 40 px and the row starting at 40, the amount is 40 - 40 + 20 = 20, and the row then
    // starts at 20, half covered.
    window->Model().Wheel(-(first.top - band + first.height / 2));

    RecordingCanvas canvas;
    window->DrawTable(canvas, client);

    EXPECT_EQ(IndexOfText(canvas, u"JOB NUMBER"), canvas.Calls().size());
    EXPECT_LT(IndexOfText(canvas, u"UTILIZATION [%]"), canvas.Calls().size());
    EXPECT_LT(IndexOfText(canvas, u"PIECE COUNT"), canvas.Calls().size());
    // No machine has an override input: the headers are drawn, into nothing.
    const std::size_t feed = IndexOfText(canvas, u"FEED OVERRIDE");
    // Stops the test if the heading is missing, since the index is used to read the call on the
    // next line.
    ASSERT_LT(feed, canvas.Calls().size());
    EXPECT_TRUE(canvas.Calls()[feed].rect.IsEmpty());

    // The band is filled after the rows, over the part of MILL 0 above it.
    const std::size_t name = IndexOfText(canvas, u"MILL 0\n0");
    ASSERT_LT(name, canvas.Calls().size());
    // Looks for a fill of the band's exact height across the full client width and keeps the last
    // one. If there is none, the index stays at the number of calls and the later comparison with
    // the heading fails.
    std::size_t band_fill = canvas.Calls().size();
    for (std::size_t i = 0; i < canvas.Calls().size(); ++i) {
        const CanvasCall& call = canvas.Calls()[i];
        if (call.verb == CanvasVerb::kFillSolidRect && call.rect.top == client.top &&
            call.rect.bottom == client.top + band && call.rect.Width() == client.Width()) {
            band_fill = i;
        }
    }
    // The drawing order is rows, band, headings. A band filled before the rows would let MILL 0
    // show through it, and one filled after the headings would wipe them out.
    EXPECT_GT(band_fill, name);
    EXPECT_LT(band_fill, feed);
    // Rows wholly below the client are neither read nor drawn.
    EXPECT_EQ(IndexOfText(canvas, u"MILL 7\n0"), canvas.Calls().size());
}

TEST_F(MonDispDetailedTest, AnOverrideInputShowsOnlyItsColumn)
{
    {
        // One machine of the eight is enough to give the whole table the spindle column. The block
        // ends the lock before the window reads the registry.
        LockedMachine locked(registry_.GetMachine({0, 1, 2}));
        locked.RawConfiguration().monitoring.spindle_override_input.SetMax(150);
    }
    auto window = Open(8);
    const DetailedColumns columns = window->ColumnEdges(window->ClientRect());
    const auto width = [&](DetailedColumn c) {
        const ColumnSpan span = columns[static_cast<std::size_t>(c)];
        return span.right - span.left;
    };
    EXPECT_EQ(width(DetailedColumn::kFeedOverride), 0);
    EXPECT_GT(width(DetailedColumn::kSpindleOverride), 0);
    EXPECT_EQ(width(DetailedColumn::kRapidOverride), 0);
}

TEST_F(MonDispDetailedTest, EachPaintReadsTheMachinesAfresh)
{
    settings_.Update([](DashboardSettings& s) { s.show_job_number = true; });
    // Locks the machine just for the one entry. The second call's job number is the later one and
    // becomes the current job.
    const auto set_job = [this](const char* job) {
        LockedMachine locked(registry_.GetMachine({0, 1, 1}));
        locked.History().AddJobNumber(job, NowTicks());
    };
    set_job("J-1");
    auto window = Open(8);
    DashboardRegistry dashboards;
    dashboards.Insert(window->m_dashboard);

    set_job("J-2");  // the network thread's change, then its event
    dashboards.PostEvent({0, 1, 1}, DashboardEvent::kMachineChanged);
    window->ProcessEvents();
    RecordingCanvas canvas;
    // J-1 was current when the window opened. Its absence here shows that the row is read again
    // and not kept from the opening.
    window->DrawTable(canvas, window->ClientRect());
    EXPECT_EQ(canvas.FindText(u"J-1"), nullptr);
    EXPECT_NE(canvas.FindText(u"J-2"), nullptr);
}

TEST_F(MonDispDetailedTest, TheWindowAsAUserSeesIt)
{
    const Ticks now = NowTicks();
    ShiftSchedule around_the_clock;
    // The tests run at an unknown time of day, so a shift of 24 h from midnight on every day makes
    // sure that the present moment lies inside one.
    for (auto& day : around_the_clock.days) {
        day[0] = Shift{0, 24 * kTicksPerHour, {}, {}};
    }
    for (unsigned channel = 0; channel < 8; ++channel) {
        LockedMachine locked(registry_.GetMachine({0, 1, channel}));
        auto& monitoring = locked.RawConfiguration().monitoring;
        monitoring.department.schedule = around_the_clock;
        monitoring.feed_override_input.SetMax(150);
        monitoring.spindle_override_input.SetMax(120);
        MachineHistory history(now - 2 * kTicksPerHour, HeadCommands{}, PartCountFlags{});
        CycleStandard standard;
        standard.type = CycleStandardType::MinMax;
        standard.primary = 60;
        standard.secondary = 90;
        standard.part_number = fmt::format("BRACKET-{}", channel);
        history.AddCycleStandard(standard, now - 2 * kTicksPerHour);
        // Every other machine gets an operator, so the picture has part cells of one line and of
        // two.
        if (channel % 2 == 0) {
            history.AddOperator("Ann", now - 2 * kTicksPerHour);
        }
        history.AddJobNumber(fmt::format("J-{}", 100 + channel), now - 2 * kTicksPerHour);
        Ticks t = now - 2 * kTicksPerHour + kTicksPerMinute;
        for (int cycle = 0; cycle < 40; ++cycle) {
            history.AddStatus(Production(kCycleOn), t);
            // Cycle lengths grow from 50 s on channel 0 to 120 s on channel 7, below, inside and
            // above the 60 to 90 s standard, so that the picture shows different colours.
            t += (50 + 10 * channel) * kTicksPerSecond;
            history.AddStatus(Production(kCycleOff), t);
            history.AddCycleCount(1, t, true);
            t += 60 * kTicksPerSecond;
        }
        history.AddStatus(Production(kCycleOn), now - 30 * kTicksPerSecond);
        // The spindle value runs from 90 to 160 against an input maximum of 120, so channels 4 and
        // up go beyond it. No rapid value or input is set, which leaves that column hidden.
        history.AddOverrides(OverrideValues{100, 90 + 10 * static_cast<int>(channel), std::nullopt},
                             now - kTicksPerHour);
        // The history is built aside and moved in as a whole, replacing the one the machine had.
        locked.History() = std::move(history);
    }
    settings_.Update([](DashboardSettings& s) {
        s.show_job_number = true;
        s.oee.decimal_places = 1;
    });
    auto window = Open(8, {1600, 700});
    const QImage image = test::GrabWidgetImage(*window);
    EXPECT_EQ(image.size(), window->size());
    // The variable names a folder, and the file name is added to it. Without it the test checks
    // only that the grabbed image has the window's size.
    if (const char* where = std::getenv("OVRA_SAVE_GRABS")) {
        image.save(QString::fromUtf8(where) + QStringLiteral("/detailed_dashboard_rows.png"));
    }
}

}  // namespace
}  // namespace ovra

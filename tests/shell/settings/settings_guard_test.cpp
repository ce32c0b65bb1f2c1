// The dashboard settings are shared with the network thread: the settings
// files read and write them only through the guard the configuration reply
// takes too.
#include "tests/shell/settings/station_fixture.h"

#include <atomic>
#include <thread>

namespace ovra {
namespace {

class StationSettingsThreads : public test::StationFixture {};

// A record whose flags are all equal: a reader that saw half of one write
// and half of another would find them unequal.
DashboardSettings Uniform(bool on)
{
    DashboardSettings s;
    s.pieces = s.show_job_number = s.timeline_count = s.timeline_oee = on;
    s.oee.show_quality = s.oee.show_utilization = on;
    return s;
}

bool IsUniform(const DashboardSettings& s)
{
    return s.pieces == s.show_job_number && s.pieces == s.timeline_count && s.pieces == s.timeline_oee &&
           s.pieces == s.oee.show_quality && s.pieces == s.oee.show_utilization;
}

TEST_F(StationSettingsThreads, ReadingAndWritingTheFilesTakesTheGuardOfTheConfigurationReply)
{
    Start();
    settings_.dashboard.Replace(Uniform(true));
    std::atomic<bool> stop{false};
    // The configuration reply: replaces the record under the guard, again and again.
    std::thread network([&] {
        bool on = false;
        while (!stop.load()) {
            settings_.dashboard.Update([&](DashboardSettings& s) {
                s = MergeServerDashboardOptions(s, Uniform(on));
                s.pieces = s.show_job_number;
                s.timeline_count = s.timeline_oee = s.show_job_number;
            });
            on = !on;
        }
    });
    for (int i = 0; i < 100; ++i) {
        settings_.SaveDashboardSettings();
        settings_.SaveFontSettings();
        // The whole start-up reading is slow next to the guard's work: a few suffice.
        if (i % 20 == 0)
            settings_.LoadSettingsFiles();
        EXPECT_TRUE(IsUniform(settings_.dashboard.Get()));
    }
    stop = true;
    network.join();
    EXPECT_TRUE(IsUniform(settings_.dashboard.Get()));
}

}  // namespace
}  // namespace ovra

/*
 * Checks how dashboard display times are limited, read from JSON and written back. They are held
 * in ticks, ten million to the second, while JSON holds whole seconds, so writing drops fractions.
 * The reader applies the same limits as ClampTimeoutTicks and leaves the run-time fields at their
 * starting values.
 */
#include "remote/dashboard_rotation.h"

#include "foundation/json_value.h"
#include "foundation/json_writer.h"
#include "tests/support/parse_json.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

using test::ParseJsonOrFail;

// Too short a time becomes 0 and is not raised to the minimum, while too long a time is cut to the
// maximum: 99,999,999 ticks give 0 and 3,000,000,001 give 3,000,000,000.
TEST(DashboardRotation, ClampTimeoutTicksKeepsTenToThreeHundredSeconds)
{
    const std::pair<Ticks, Ticks> cases[] = {
        {99'999'999, 0},
        {100'000'000, 100'000'000},
        {3'000'000'000, 3'000'000'000},
        {3'000'000'001, 3'000'000'000},
        {-5, 0},
        {INT64_MAX, 3'000'000'000},
    };
    for (const auto& [ticks, stored] : cases) {
        DashboardDisplayTimes times{};
        // With 7 in each slot, a write to a neighbouring slot would show.
        times.fill(7);
        ClampTimeoutTicks(times, 2, ticks);
        EXPECT_EQ(times, (DashboardDisplayTimes{7, 7, stored, 7, 7})) << ticks;
    }
    // The five slots have indexes 0 to 4, so 5 is the first one past the end.
    for (int index : {-1, 5, 1000}) {
        DashboardDisplayTimes times{};
        ClampTimeoutTicks(times, index, 200'000'000);
        EXPECT_EQ(times, DashboardDisplayTimes{}) << "index " << index << " changes nothing";
    }
}

TEST(DashboardRotation, TimeoutsReadAsWholeSecondsWithinTheLimits)
{
    struct Case {
        const char* json;
        DashboardDisplayTimes seconds;
    };
    // Limits apply after the 32-bit check: 2147483647 is cut to 300, but 2147483648 does not fit
    // and reads as 0. Missing slots stay 0 and a sixth value is dropped.
    const Case cases[] = {
        {R"({"timeout": [5, 10, 299.9, 301, "x"]})", {0, 10, 299, 300, 0}},
        {R"({"timeout": [-20, true, null, 2147483648, 18446744073709551615]})", {0, 0, 0, 0, 0}},
        {R"({"timeout": [2147483647, 1e300, -1e300, {}, []]})", {300, 0, 0, 0, 0}},
        {R"({"timeout": [60]})", {60, 0, 0, 0, 0}},
        {R"({"timeout": [11, 12, 13, 14, 15, 16]})", {11, 12, 13, 14, 15}},
        {R"({"timeout": {"0": 60}})", {0, 0, 0, 0, 0}},
        {R"([60, 60])", {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const DashboardRotation rotation = GetDashboardRotationFromJson(ParseJsonOrFail(c.json));
        DashboardDisplayTimes expected = c.seconds;
        for (Ticks& t : expected)
            t *= kTicksPerSecond;
        EXPECT_EQ(rotation.display_times, expected);
        EXPECT_EQ(rotation.last_switch, 0);
        EXPECT_EQ(rotation.current_index, -1);
    }
}

TEST(DashboardRotation, WrittenAsWholeSecondsAndReadBackTruncated)
{
    DashboardRotation rotation;
    // The third time is one tick short of 300 seconds and is written as 299, which shows
    // truncation instead of rounding.
    rotation.display_times = {0, 10 * kTicksPerSecond, 299 * kTicksPerSecond + 9'999'999, 300 * kTicksPerSecond,
                              45 * kTicksPerSecond};
    rotation.last_switch = 12345;
    rotation.current_index = 3;
    const JsonValue json = DashboardRotationToJson(rotation);
    EXPECT_EQ(DumpJson(json).text, R"({"timeout":[0,10,299,300,45]})");

    const DashboardRotation back = GetDashboardRotationFromJson(json);
    EXPECT_EQ(back.display_times,
              (DashboardDisplayTimes{0, 10 * kTicksPerSecond, 299 * kTicksPerSecond, 300 * kTicksPerSecond,
                                     45 * kTicksPerSecond}));
    EXPECT_EQ(back.current_index, -1) << "run-time state is not stored";
    EXPECT_TRUE(back.IsConfigured());
    EXPECT_FALSE(DashboardRotation{}.IsConfigured());
}

}  // namespace
}  // namespace ovra

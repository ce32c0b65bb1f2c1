/*
 * Tests the surface speed solver on plain texts. It accepts exactly two values, at least one of
 * them RPM or diameter, and returns texts only for the fields it computed; otherwise it returns a
 * message and no field texts.
 */
#include "editor/calculators/on_demand/surface_speed_solver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ovra {
namespace {

struct SurfaceCase {
    const char* name;
    std::array<const char*, 4> given;  // RPM, DIA, inch/sec, feet/min
    const char* message;
    // An empty initializer makes all four null, so a refused row also demands that no field is
    // written.
    std::array<const char*, 4> written;  // nullptr: the field keeps its text
};

TEST(SurfaceSpeedSolver, SolvesFromSpeedAndDiameterOrOneOfThemAndASurfaceSpeed)
{
    // From RPM and inch/sec the diameter is 52.359878 * 60 / (pi * 1000) = 1. Diameter 2 with
    // 261.799388 feet/min gives 261.799388 * 12 / (pi * 2) = 500 rpm. The two speeds alone are
    // refused because they fix only the product of RPM and diameter.
    const SurfaceCase cases[] = {
        {"rpm and dia", {"1000", "1", "", ""}, "", {nullptr, nullptr, "52.3599", "261.7994"}},
        {"rpm and inch/sec", {"1000", "", "52.359878", ""}, "", {nullptr, "1.0000", nullptr, "261.7994"}},
        {"dia and inch/sec", {"", "1", "52.359878", ""}, "", {"1000.0000", nullptr, nullptr, "261.7994"}},
        {"rpm and feet/min", {"1000", "", "", "261.799388"}, "", {nullptr, "1.0000", "52.3599", nullptr}},
        {"dia and feet/min", {"", "2", "", "261.799388"}, "", {"500.0000", nullptr, "52.3599", nullptr}},
        {"three values", {"1000", "1", "52", ""}, "Incorrect data", {}},
        {"both speeds", {"", "", "52", "261"}, "Incorrect data", {}},
        {"one value", {"1000", "", "", ""}, "Incorrect data", {}},
        {"nothing", {"", "", "", ""}, "Incorrect data", {}},
        {"rpm too small", {"0.0009", "1", "", ""}, "RPM value too small", {}},
        {"dia no number", {"1000", "abc", "", ""}, "DIA value too small", {}},
        {"inch/sec negative zero", {"1000", "", "-0", ""}, "Surface Speed value too small", {}},
        {"feet/min too small", {"1000", "", "", "0"}, "Surface Speed value too small", {}},
        {"a huge speed", {"1e999", "1", "", ""}, "", {nullptr, nullptr, "inf", "inf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SurfaceSpeedResult result = SolveSurfaceSpeed({c.given[0], c.given[1], c.given[2], c.given[3]});
        EXPECT_EQ(result.message, c.message);
        for (std::size_t i = 0; i < 4; ++i) {
            if (c.written[i] == nullptr)
                EXPECT_FALSE(result.fields[i].has_value()) << "field " << i;
            else
                EXPECT_EQ(result.fields[i].value_or("(kept)"), c.written[i]) << "field " << i;
        }
    }
}

}  // namespace
}  // namespace ovra

/*
 * Tests the right triangle solver on plain texts. Two given values, at least one of them a side,
 * yield all five fields with four decimals; other input yields a message. Each row holds the five
 * inputs and either the expected fields or the refusal.
 */
#include "editor/calculators/on_demand/triangle_solver.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

struct TriangleCase {
    const char* name;
    std::array<const char*, 5> given;  // A, B, C, a, b; "" not given
    const char* message;               // "" when solved
    std::array<const char*, 5> fields; // when solved
};

TEST(TriangleSolver, SolvesFromAnyTwoValuesOrRefusesInOrder)
{
    // With hypotenuse 10 and angle a of 30 degrees, A = 10 * sin 30 = 5 and B = 10 * cos 30 =
    // 8.6603. Small values are refused before the values are counted: the row with "abc", "-0" and
    // "0" has three texts yet reports 'B', and a lone 'C' of 0.00009 is not called too few. An
    // angle of 0.001 is just accepted, and A = 10 * sin 0.001 = 0.000175 prints as 0.0002.
    const TriangleCase cases[] = {
        {"two legs", {"3", "4", "", "", ""}, "", {"3.0000", "4.0000", "5.0000", "36.8699", "53.1301"}},
        {"hypotenuse and angle a", {"", "", "10", "30", ""}, "", {"5.0000", "8.6603", "10.0000", "30.0000", "60.0000"}},
        {"leg A and hypotenuse", {"3", "", "5", "", ""}, "", {"3.0000", "4.0000", "5.0000", "36.8699", "53.1301"}},
        {"leg B and hypotenuse", {"", "4", "5", "", ""}, "", {"3.0000", "4.0000", "5.0000", "36.8699", "53.1301"}},
        {"leg A and angle a", {"5", "", "", "30", ""}, "", {"5.0000", "8.6603", "10.0000", "30.0000", "60.0000"}},
        {"leg B and angle a", {"", "8.660254", "", "30", ""}, "", {"5.0000", "8.6603", "10.0000", "30.0000", "60.0000"}},
        {"leg A and angle b", {"5", "", "", "", "60"}, "", {"5.0000", "8.6603", "10.0000", "30.0000", "60.0000"}},
        {"leg B and angle b", {"", "8.660254", "", "", "60"}, "", {"5.0000", "8.6603", "10.0000", "30.0000", "60.0000"}},
        {"hypotenuse and angle b", {"", "", "10", "", "60"}, "", {"5.0000", "8.6603", "10.0000", "30.0000", "60.0000"}},
        // Values are not checked against each other: no message, not-a-number fields.
        {"leg longer than the hypotenuse", {"5", "", "3", "", ""}, "", {"5.0000", "-nan", "3.0000", "-nan", "-nan"}},
        {"a right angle given", {"", "", "10", "90", ""}, "", {"10.0000", "0.0000", "10.0000", "90.0000", "0.0000"}},
        {"two angles", {"", "", "", "30", "60"}, "Undefined triangle", {}},
        {"one value", {"3", "", "", "", ""}, "Too few data", {}},
        {"nothing", {"", "", "", "", ""}, "Too few data", {}},
        {"three values", {"3", "4", "5", "", ""}, "Too many data", {}},
        {"A zero", {"0", "4", "", "", ""}, "'A' value too small", {}},
        {"the first small value wins", {"", "abc", "-0", "0", ""}, "'B' value too small", {}},
        {"C below the limit", {"", "", "0.00009", "", ""}, "'C' value too small", {}},
        {"a negative zero", {"", "", "", "-0", ""}, "'a' value too small", {}},
        {"b below the limit", {"", "", "", "", "0.0009"}, "'b' value too small", {}},
        {"an angle at its limit", {"", "", "10", "0.001", ""}, "", {"0.0002", "10.0000", "10.0000", "0.0010", "89.9990"}},
        {"an infinite leg", {"1e999", "4", "", "", ""}, "", {"inf", "4.0000", "inf", "90.0000", "0.0000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TriangleResult result = SolveTriangle({c.given[0], c.given[1], c.given[2], c.given[3], c.given[4]});
        EXPECT_EQ(result.message, c.message);
        // Refused rows leave their expected fields null, so the fields may be compared only when
        // no message is expected.
        if (std::string(c.message).empty()) {
            for (std::size_t i = 0; i < 5; ++i)
                EXPECT_EQ(result.fields[i], c.fields[i]) << "field " << i;
        }
    }
}

}  // namespace
}  // namespace ovra

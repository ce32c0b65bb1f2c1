/*
 * Checks how a CycleStandard and an OverrideValues are read from JSON, and how a standard is
 * written back. Tables pair a JSON text with the object it must give: a bad value yields the
 * default or, for an override, an absent value. The writing tests compare exact text or single
 * members, and the round trip joins both directions. Loading times are whole seconds in JSON but
 * ticks in memory.
 */
#include "machines/production/cycle_standard.h"
#include "machines/production/override_values.h"

#include "foundation/json_reader.h"
#include "foundation/json_writer.h"
#include "tests/support/parse_json.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

using test::ParseJsonOrFail;

// A failed dump is recorded but does not stop the test, so the caller still compares whatever text
// came back.
std::string Dump(const JsonValue& value)
{
    const StringResult text = DumpJson(value);
    EXPECT_EQ(text.error, 0);
    return text.text;
}

TEST(CycleStandardJson, ReadsEveryKey)
{
    const CycleStandard s = CycleStandard::FromJson(ParseJsonOrFail(R"({
        "type": "cycle_rate", "primary": 6000, "secondary": 10, "ignore_below": 50, "ignore_above": 20,
        "multiplier": 4, "loading": 12, "source": "sql", "long_cycles_ok": true, "minutes": true,
        "part_number": "AB-12--"})"));
    // The expected object is filled field by field, not through the setters, so a setter that
    // alters a value cannot hide a reading error. The 12 seconds become ticks, and "AB-12--" loses
    // its trailing hyphens on the way in.
    CycleStandard expected;
    expected.type = CycleStandardType::CycleRate;
    expected.primary = 6000;
    expected.secondary = 10;
    expected.ignore_below = 50;
    expected.ignore_above = 20;
    expected.multiplier = 4;
    expected.loading = 12 * kTicksPerSecond;
    expected.source = CycleStandardSource::Sql;
    expected.long_cycles_ok = 1;
    expected.minutes = 1;
    expected.part_number = "AB-12";
    EXPECT_EQ(s, expected);
}

// Missing keys, wrong kinds and numbers that do not fit read as the default
// standard's values; arrays count by their first element, except for "type".
TEST(CycleStandardJson, ReadDefaultsAndBadValues)
{
    // Words match by exact case, so "IDEAL" and "SQL" give the defaults. Fractions are cut toward
    // zero: 2.9 reads as 2 and -2.9 as -2. The limits hold 32 bits, so 2147483648 and -2147483649,
    // one step outside at either end, are dropped rather than clamped. Multipliers below 1 give
    // the default, which is 1.
    const struct {
        std::string_view json;
        CycleStandard expected;
    } cases[] = {
        {"{}", CycleStandard{}},
        {"null", CycleStandard{}},
        {"[1, 2]", CycleStandard{}},
        {R"("minmax")", CycleStandard{}},
        {R"({"type": "ideal"})", CycleStandard{}.SetLimits(CycleStandardType::Ideal, 0, 0)},
        {R"({"type": "cycle_count"})", CycleStandard{}.SetLimits(CycleStandardType::CycleCount, 0, 0)},
        {R"({"type": "IDEAL"})", CycleStandard{}},
        {R"({"type": ["ideal"]})", CycleStandard{}},  // the type is never taken from an array
        {R"({"type": 4})", CycleStandard{}},
        {R"({"type": 1})", CycleStandard{}},
        {R"({"primary": [75, 80], "secondary": [9]})", CycleStandard{}.SetLimits(CycleStandardType::MinMax, 75, 9)},
        {R"({"primary": [], "secondary": {"a": 1}})", CycleStandard{}},
        {R"({"primary": 2147483648, "secondary": -2147483649})", CycleStandard{}},
        {R"({"primary": 2.9, "secondary": -2.9})", CycleStandard{}.SetLimits(CycleStandardType::MinMax, 2, -2)},
        {R"({"primary": "75"})", CycleStandard{}},
        {R"({"ignore_below": 5, "ignore_above": [7]})",
         CycleStandard{}.SetLimits(CycleStandardType::MinMax, 0, 0, 5, 7)},
        {R"({"ignore_below": "5", "ignore_above": null})", CycleStandard{}},
        {R"({"multiplier": 0})", CycleStandard{}},
        {R"({"multiplier": 1})", CycleStandard{}},
        {R"({"multiplier": -7})", CycleStandard{}},
        {R"({"multiplier": [3]})", CycleStandard{}.SetMultiplier(3)},
        {R"({"multiplier": 1e12})", CycleStandard{}},
        {R"({"loading": -5})", CycleStandard{}},
        {R"({"loading": 2147483647})", [] {
             // This many seconds is still accepted and stored as ticks, whereas 4294967296 in the
             // next case is refused.
             CycleStandard s;
             s.loading = Ticks{2147483647} * kTicksPerSecond;
             return s;
         }()},
        {R"({"loading": 4294967296})", CycleStandard{}},
        {R"({"source": "SQL"})", CycleStandard{}},
        {R"({"source": ["sql"]})", [] { CycleStandard s; s.source = CycleStandardSource::Sql; return s; }()},
        {R"({"long_cycles_ok": 1, "minutes": "true"})", CycleStandard{}},
        {R"({"long_cycles_ok": [true]})", [] { CycleStandard s; s.long_cycles_ok = 1; return s; }()},
        {R"({"part_number": "---"})", CycleStandard{}},
        {R"({"part_number": ["P-1\n"]})", CycleStandard{}.SetPartNumber("P-1")},
        {R"({"part_number": 12})", CycleStandard{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CycleStandard::FromJson(ParseJsonOrFail(c.json)), c.expected) << c.json;
}

TEST(CycleStandardJson, WritesEveryKey)
{
    CycleStandard s;
    s.SetIdealLimits(95, 12, 30, 300).SetMultiplier(2).SetPartNumber("Ä-7");
    s.loading = 15 * kTicksPerSecond + kTicksPerSecond / 2;  // written truncated
    s.source = CycleStandardSource::Sql;
    s.minutes = 1;
    // Keys come out in alphabetical order and without spaces, and the non-ASCII letter as an ASCII
    // escape.
    EXPECT_EQ(Dump(s.ToJson()),
              R"({"ignore_above":300,"ignore_below":30,"loading":15,"long_cycles_ok":false,"minutes":true,)"
              R"("multiplier":2,"part_number":"\u00C4-7","primary":95,"secondary":12,"source":"sql","type":"ideal"})");

    // No "type" for a value past cycle_rate; it reads back as minmax.
    CycleStandard odd;
    odd.type = static_cast<CycleStandardType>(9);
    const JsonValue written = odd.ToJson();
    // Member gives a null value for a key that is not there, which is how the absent type shows.
    EXPECT_TRUE(written.Member("type").IsNull());
    EXPECT_EQ(written.Member("source").AsString({}), "user");

    // A part number that is not UTF-8 is cut at the first bad byte.
    CycleStandard bad;
    // The literal is split because a hex escape takes in the hex digits that follow, so an unsplit
    // 2 would become part of the escape.
    bad.part_number = "P1\xff" "2";
    EXPECT_EQ(bad.ToJson().Member("part_number").AsString({}), "P1");
}

TEST(CycleStandardJson, RoundTripsEachType)
{
    for (const auto type : {CycleStandardType::MinMax, CycleStandardType::Ideal, CycleStandardType::CycleCount,
                            CycleStandardType::CycleRate}) {
        CycleStandard s;
        s.SetLimits(type, 6000, 15, 40, 120).SetMultiplier(3).SetPartNumber("X-1");
        // Whole seconds, as a fraction would be cut on writing and the copy would then differ from
        // the original.
        s.loading = 30 * kTicksPerSecond;
        s.long_cycles_ok = 1;
        EXPECT_EQ(CycleStandard::FromJson(ParseJsonOrFail(Dump(s.ToJson()))), s) << CycleStandardTypeWord(type);
    }
}

TEST(OverrideValuesJson, ReadsTheOverrideObject)
{
    const struct {
        std::string_view json;
        std::optional<std::int32_t> feed, spindle, rapid;
    } cases[] = {
        {R"({"feed": 300, "spindle": 90})", 250, 90, std::nullopt},
        {R"({"feed": -1, "spindle": 300, "rapid": 0})", std::nullopt, 300, 0},
        {R"({"feed": "100", "spindle": [90], "rapid": 4294967296})", std::nullopt, std::nullopt, std::nullopt},
        {R"([100])", std::nullopt, std::nullopt, std::nullopt},
    };
    // Unlike a standard's numbers, an override in an array is not taken by its first element: [90]
    // reads as absent. So do negatives, strings and 4294967296, which exceeds 32 bits. Feed is
    // capped at 250, so 300 reads as 250, while spindle keeps its 300.
    for (const auto& c : cases) {
        const OverrideValues v = OverrideValues::FromJson(ParseJsonOrFail(c.json));
        EXPECT_EQ(v.feed_override, c.feed) << c.json;
        EXPECT_EQ(v.spindle_override, c.spindle) << c.json;
        EXPECT_EQ(v.rapid_override, c.rapid) << c.json;
    }
}

}  // namespace
}  // namespace ovra

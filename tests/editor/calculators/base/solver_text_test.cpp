/*
 * Pins down how calculator text becomes numbers and how numbers become text again. Reading takes
 * the longest numeric start of the text and ignores the rest, giving zero when there is none.
 * Out-of-range doubles become infinite or zero, while integers stop at the largest int. Formatting
 * uses a fixed count of decimals and has set texts for infinity and not-a-number.
 */
#include "editor/calculators/base/solver_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace ovra {
namespace {

struct LeadingNumberCase {
    const char* text;
    double expected;
};

TEST(SolverText, ReadsTheLeadingNumberAsStrtodDoes)
{
    const double inf = std::numeric_limits<double>::infinity();
    // In the last entry the literal is split so that the digits 34 do not become part of the octal
    // escape before them.
    const LeadingNumberCase cases[] = {
        {"", 0.0},
        {"abc", 0.0},
        {"12.5", 12.5},
        {"  \t-3.25mm", -3.25},  // blanks, sign, trailing text ignored
        {"+.5", 0.5},
        {"1,5", 1.0},             // a decimal comma ends the number whatever the locale
        {"1e3", 1000.0},
        {"1e999", inf},           // out of range: infinite, as strtod
        {"-1e999", -inf},
        {"1e-999", 0.0},
        {"0x10", 16.0},           // strtod reads hexadecimal
        {"inf", inf},
        {"- 5", 0.0},             // a sign without digits is no number
        {"12\0" "34", 12.0},      // the text ends at a NUL
    };
    // Exact comparison works here because the finite values are exactly representable and
    // infinities compare equal. Not-a-number never equals itself, so it is tested separately with
    // isnan.
    for (const auto& c : cases)
        EXPECT_EQ(ReadLeadingDouble(c.text), c.expected) << '"' << c.text << '"';
}

TEST(SolverText, KeepsTheSignOfZeroAndReadsNotANumber)
{
    const double negative_zero = ReadLeadingDouble("-0");
    // Negative zero compares equal to zero, so only signbit shows that the minus survived.
    EXPECT_EQ(negative_zero, 0.0);
    EXPECT_TRUE(std::signbit(negative_zero));
    EXPECT_TRUE(std::isnan(ReadLeadingDouble("nan")));
}

TEST(SolverText, ReadsTenThousandDigits)
{
    // Ten thousand nines lie far beyond the largest double, about 1.8e308. The equally long
    // fraction below must still come out as a third, so length alone must not cause overflow or
    // cut the number short.
    EXPECT_EQ(ReadLeadingDouble(std::string(10000, '9')), std::numeric_limits<double>::infinity());
    const std::string long_fraction = "0." + std::string(10000, '3');
    EXPECT_NEAR(ReadLeadingDouble(long_fraction), 1.0 / 3.0, 1e-15);
}

TEST(SolverText, ReadsIntegersAsAtoiWithoutOverflow)
{
    EXPECT_EQ(ReadLeadingInt("4.7"), 4);
    EXPECT_EQ(ReadLeadingInt(" -12abc"), -12);
    EXPECT_EQ(ReadLeadingInt("abc"), 0);
    // The value does not fit in an int and is held at the maximum instead of wrapping.
    EXPECT_EQ(ReadLeadingInt("99999999999"), 2147483647);
}

TEST(SolverText, FormatsFixedPointWithThePlatformsInfiniteAndNotANumberTexts)
{
    EXPECT_EQ(FormatSixDecimals(764.0), "764.000000");
    // The seventh decimal, 8, rounds 25.4000508 up to 25.400051; likewise 52.359877 becomes
    // 52.3599 with four decimals.
    EXPECT_EQ(FormatSixDecimals(25.4000508), "25.400051");
    EXPECT_EQ(FormatSixDecimals(-0.0), "-0.000000");
    EXPECT_EQ(FormatSixDecimals(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(FormatSixDecimals(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(FormatSixDecimals(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(FormatFourDecimals(52.359877), "52.3599");
}

}  // namespace
}  // namespace ovra

/*
 * Checks the integer parsers against tables of texts, each with the value, length and error it
 * must give. The result's value is defined in every case: the number itself, a limit of the type
 * on overflow, or 0 when no digits were read. The length tells a caller where the number ended, so
 * text after the digits is not an error. An optional lead argument narrows what may stand before
 * the digits.
 */
#include "foundation/checked_parse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace ovra {
namespace {

using E = IntegerParseError;

TEST(CheckedParse, Int32ReadsLikeStrtolAndSaturates)
{
    // The length counts from the start of the text, skipped white space and sign included: two
    // spaces, a tab, a line feed, '+' and "42" make 7. Without a digit it falls back to 0, even if
    // blanks or a sign came first.
    const struct {
        std::string_view text;
        std::int32_t value;
        std::size_t length;
        E error;
    } cases[] = {
        {"0", 0, 1, E::none},
        {"123abc", 123, 3, E::none},
        {"  \t\n+42", 42, 7, E::none},
        {"-17", -17, 3, E::none},
        {"007", 7, 3, E::none},
        {"2147483647", INT32_MAX, 10, E::none},
        {"-2147483648", INT32_MIN, 11, E::none},
        {"2147483648", INT32_MAX, 10, E::overflow},
        {"-2147483649", INT32_MIN, 11, E::overflow},
        // Far beyond 64 bits: still read to the end of its digits.
        {"99999999999999999999999999x", INT32_MAX, 26, E::overflow},
        {"-99999999999999999999999999", INT32_MIN, 27, E::overflow},
        {"", 0, 0, E::no_digits},
        {"   ", 0, 0, E::no_digits},
        {"-", 0, 0, E::no_digits},
        {"+-5", 0, 0, E::no_digits},
        {"- 5", 0, 0, E::no_digits},
        {"x12", 0, 0, E::no_digits},
        // Non-ASCII digits (Arabic-Indic zero in UTF-8) are not digits.
        {"\xd9\xa0", 0, 0, E::no_digits},
    };
    for (const auto& c : cases) {
        const auto r = ParseInt32(c.text);
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.length, c.length) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
        // Overflow is not Ok, although the value then holds a usable limit.
        EXPECT_EQ(r.Ok(), c.error == E::none) << c.text;
    }
}

TEST(CheckedParse, UInt32WrapsNegativesLikeScanfAndSaturatesAbove)
{
    // A minus wraps modulo 2^32 once the magnitude fits: "-1" gives 4294967296 - 1 = 4294967295.
    // The magnitude 4294967296 does not fit, so it saturates to UINT32_MAX with either sign.
    const struct {
        std::string_view text;
        std::uint32_t value;
        E error;
    } cases[] = {
        {"4294967295", UINT32_MAX, E::none},
        {"4294967296", UINT32_MAX, E::overflow},
        {"123456789012345678901234", UINT32_MAX, E::overflow},
        {"-1", 4294967295u, E::none},
        {"-4294967295", 1u, E::none},
        {"-4294967296", UINT32_MAX, E::overflow},
        {" +7", 7u, E::none},
        {"", 0u, E::no_digits},
    };
    for (const auto& c : cases) {
        const auto r = ParseUInt32(c.text);
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
    }
}

TEST(CheckedParse, Int64CoversTheWholeRange)
{
    EXPECT_EQ(ParseInt64("9223372036854775807").value, INT64_MAX);
    EXPECT_EQ(ParseInt64("-9223372036854775808").value, INT64_MIN);
    EXPECT_TRUE(ParseInt64("-9223372036854775808").Ok());
    // The same digits are valid with a minus, because the negative range reaches one further than
    // the positive.
    EXPECT_EQ(ParseInt64("9223372036854775808").error, E::overflow);
    EXPECT_EQ(ParseInt64("9223372036854775808").value, INT64_MAX);
    EXPECT_EQ(ParseInt64("-9223372036854775809").value, INT64_MIN);
}

TEST(CheckedParse, LeadDecidesWhatMayPrecedeTheDigits)
{
    // A lead that is not allowed leaves value and length at 0.
    const struct {
        std::string_view text;
        NumberLead lead;
        std::int32_t value;
        std::size_t length;
    } cases[] = {
        {" 5", NumberLead::none, 0, 0},
        {"-5", NumberLead::none, 0, 0},
        {"+5", NumberLead::minus, 0, 0},
        {" -5", NumberLead::minus, 0, 0},
        {"-5", NumberLead::minus, -5, 2},
        {"5-", NumberLead::minus, 5, 1},
        {"12:30", NumberLead::none, 12, 2},
    };
    for (const auto& c : cases) {
        const auto r = ParseInt32(c.text, c.lead);
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.length, c.length) << c.text;
    }
}

TEST(CheckedParse, OverlongTextIsReadToTheEndOfItsDigits)
{
    const std::string digits(100'000, '9');
    const auto r = ParseUInt32(digits + ":");
    EXPECT_EQ(r.error, E::overflow);
    EXPECT_EQ(r.length, digits.size());
}

TEST(CheckedParse, StopsAtTheEndOfTheViewNotAtATerminator)
{
    // The digits "345" follow the two-character view in memory, so a reader ignoring its size
    // would return 12345.
    const std::string text = "12345";
    EXPECT_EQ(ParseInt32(std::string_view(text).substr(0, 2)).value, 12);
}

}  // namespace
}  // namespace ovra

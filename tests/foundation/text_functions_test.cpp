#include "foundation/no_case.h"
#include "foundation/wide_char.h"

#include <gtest/gtest.h>

#include <clocale>

namespace ovra {
namespace {

TEST(CompareNoCase, ReturnsTheFoldedDifferenceOrTheLengthOrder)
{
    const struct {
        std::string_view a, b;
        int expected;
    } cases[] = {
        {"abd", "ABB", 2},         // folded 'd' minus folded 'b'
        {"ABB", "abd", -2},
        {"ab", "ABC", -1},         // shorter with equal prefix
        {"ABC", "ab", 1},
        {"Machine-1", "mACHINE-1", 0},
        {"", "", 0},
        {"", "a", -1},
        {"[", "a", '[' - 'a'},     // '[' is not a letter: no folding
        {"\xC9", "\xE9", 0xC9 - 0xE9},  // bytes above 0x7F compare unfolded
        {"\xE9", "E", 0xE9 - 'e'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareNoCase(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(FindNoCase, FindsTheFirstFoldedMatch)
{
    constexpr auto npos = std::string_view::npos;
    const struct {
        std::string_view text, sought;
        std::size_t expected;
    } cases[] = {
        {"", "", 0},
        {"abc", "", 0},
        {"ab", "abc", npos},
        {"Lathe MAZAK 2", "mazak", 6},
        {"xxABab", "ab", 2},
        {"abcXYZ", "xyz", 3},      // at the very end
        {"aaab", "aab", 1},        // after a partial match
        {"abc", "abd", npos},
        {"\xC9t\xC9", "\xE9", npos},
        {std::string_view("a\0b", 3), std::string_view("\0B", 2), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindNoCase(c.text, c.sought), c.expected) << c.text << " / " << c.sought;
}

TEST(WideChar, AnswersAsCUtf8WhateverTheGlobalLocale)
{
    // The global locale stays "C" here; a locale-sensitive call would treat
    // everything above ASCII as neither blank nor cased.
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    EXPECT_TRUE(IsWideSpace(u' '));
    EXPECT_TRUE(IsWideSpace(u'\t'));
    EXPECT_TRUE(IsWideSpace(0x2003));  // em space
    EXPECT_FALSE(IsWideSpace(0x00A0)); // glibc: no-break space is not a blank
    EXPECT_FALSE(IsWideSpace(u'X'));
    EXPECT_FALSE(IsWideSpace(-1));

    EXPECT_EQ(ToLowerWide(u'G'), u'g');
    EXPECT_EQ(ToLowerWide(0x00C9), 0x00E9);  // É -> é
    EXPECT_EQ(ToUpperWide(0x00E9), 0x00C9);
    EXPECT_EQ(ToUpperWide(0x03C9), 0x03A9);  // ω -> Ω
    EXPECT_EQ(ToUpperWide(u'5'), u'5');
    EXPECT_EQ(ToLowerWide(0xD800), 0xD800);  // a surrogate has no case
}

}  // namespace
}  // namespace ovra

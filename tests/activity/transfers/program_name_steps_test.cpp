/*
 * Checks the single steps that shape a program name, each called directly. The zero and sub-folder
 * steps change the caller's string in place, while the prefix is returned for the caller to add.
 */
#include "activity/transfers/program_name_steps.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

TEST(ProgramNameSteps, LeadingZerosAndPadding)
{
    struct Case {
        const char* name;
        const char* stripped;
    };
    // A name made of zeros keeps one, so "000" becomes "0" and not an empty name.
    for (const Case& c : {Case{"00123", "123"}, Case{"000", "0"}, Case{"0", "0"}, Case{"", ""}, Case{"A0", "A0"}}) {
        std::string name = c.name;
        StripLeadingZeros(name);
        EXPECT_EQ(name, c.stripped) << c.name;
    }
    std::string name = "123";
    PadWithZeros(name, 5);
    EXPECT_EQ(name, "00123");
    // Padding never shortens: a width of 3 leaves the five characters alone.
    PadWithZeros(name, 3);
    EXPECT_EQ(name, "00123");
}

TEST(ProgramNameSteps, SubFolderByName)
{
    struct Case {
        const char* name;
        const char* lead;
        int minimum;
        const char* expected_name;
        const char* expected_sub;
    };
    // "1000" is filled up to five characters with "_" before the lead text goes in front, which is
    // why "PRG1000_" has eight.
    const Case cases[] = {
        {"1000", "", 5, "1000_", "10"},
        {"1000", "PRG", 5, "PRG1000_", "PRG1"},
        {"ABCDEF", "", 5, "ABCDEF", "AB"},
        {"A", "", 0, "A", "A"},
        {"\xC3\x84" "B", "", 0, "\xC3\x84" "B", "\xC3\x84" "B"},  // characters, not bytes
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        // A filled value shows that the step overwrites what the caller passed in.
        std::string sub = "given";
        ChooseSubFolderByName(name, sub, c.lead, c.minimum);
        EXPECT_EQ(name, c.expected_name) << c.name;
        EXPECT_EQ(sub, c.expected_sub) << c.name;
    }
}

TEST(ProgramNameSteps, PrefixPerFormat)
{
    RemoteRequestSettings settings;
    settings.text_9 = "P";
    settings.text_10 = "Q";
    EXPECT_EQ(NamePrefix(settings, 14), "P");
    EXPECT_EQ(NamePrefix(settings, 15), "Q");
}

}  // namespace
}  // namespace ovra

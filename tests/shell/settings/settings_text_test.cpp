/*
 * Checks the reader and writer that the settings files are built on: numbers, flags and lines
 * taken off the front of a text, and values written one per line. A read that succeeds moves the
 * reader past what it used, so the order of calls decides what the next one sees; a read that
 * fails leaves its target alone and makes all later reads fail. The number tests run a table of
 * texts through a fresh reader for each entry, so that one failure cannot spill into the next. The
 * end covers independence from the global locale and the text form of folders.
 */
#include "shell/settings/settings_text.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>

namespace ovra {
namespace {

// One value read off the front of a text: what it gives, or that it fails.
struct NumberCase {
    const char* text;
    bool ok;
    std::int64_t value;  // meaningful when ok
};

TEST(SettingsTextReader, Int32SkipsBlanksAndFailsBeyondItsRange)
{
    // A number ends at the first character that does not belong to it, so "12.9" gives 12 and
    // leaves ".9" for the next read. The sign must touch its digits, which is why "- 1" fails. The
    // limits are tried on both sides.
    const NumberCase cases[] = {
        {"  \r\n\t42 tail", true, 42}, {"+7", true, 7},          {"-2147483648", true, INT32_MIN},
        {"2147483647", true, INT32_MAX}, {"2147483648", false, 0}, {"-2147483649", false, 0},
        {"x1", false, 0},              {"- 1", false, 0},        {"", false, 0},
        {"   ", false, 0},             {"12.9", true, 12},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsTextReader in(c.text);
        // No entry expects -5, so an overwritten target is always noticed.
        std::int32_t value = -5;
        EXPECT_EQ(in.ReadInt32(value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : -5) << "a failed read leaves its target";
        EXPECT_EQ(in.Ok(), c.ok);
    }
}

TEST(SettingsTextReader, ColoursAreUnsigned32BitAndWrapANegativeNumber)
{
    // -1 wraps to 4294967295, but 4294967296 fails instead of wrapping to 0. Only decimal digits
    // count: "0x10" gives 0 and stops at the x, and "FF0000" has no digit to begin with.
    const NumberCase cases[] = {
        {"16777215", true, 0xFFFFFF}, {"4294967295", true, 0xFFFFFFFF}, {"-1", true, 0xFFFFFFFF},
        {"4294967296", false, 0},     {"FF0000", false, 0},             {"0x10", true, 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsTextReader in(c.text);
        ColorRef value = 77;
        EXPECT_EQ(in.ReadColor(value), c.ok);
        EXPECT_EQ(value, c.ok ? static_cast<ColorRef>(c.value) : 77u);
    }
}

TEST(SettingsTextReader, FlagsReadOnlyZeroOrOne)
{
    // The text is read as a number first, so "01" and " +1" pass as 1, and any other number fails.
    const NumberCase cases[] = {
        {"0", true, 0}, {"1", true, 1}, {" +1", true, 1}, {"01", true, 1},
        {"2", false, 0}, {"-1", false, 0}, {"true", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsTextReader in(c.text);
        bool value = true;
        EXPECT_EQ(in.ReadFlag(value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value == 1 : true);
    }
}

TEST(SettingsTextReader, FloatsReadDecimalFormsOnly)
{
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // Reading stops where the decimal form ends: "0,5" gives 0 and "0x1p3" gives 0. An exponent
    // without digits is not used, so "3e" gives 3, while one that leaves the float range, as in
    // "1e999", fails.
    const Case cases[] = {
        {"1", true, 1.0f},       {"0.75", true, 0.75f}, {" -2.5e1", true, -25.0f}, {"+.5", true, 0.5f},
        {"1.", true, 1.0f},      {"3e", true, 3.0f},    {"1e+06", true, 1e6f},     {"0,5", true, 0.0f},
        {"nan", false, 0},       {"inf", false, 0},     {"1e999", false, 0},       {"0x1p3", true, 0.0f},
        {".", false, 0},         {"-", false, 0},       {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsTextReader in(c.text);
        float value = 9.0f;
        EXPECT_EQ(in.ReadFloat(value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 9.0f);
    }
}

TEST(SettingsTextReader, AFailureIsStickyAndLinesReadTheRestOfTheLine)
{
    // The number leaves the blank after it unread, so the first line starts with that blank. Each
    // ReadLine also consumes the line end, which makes the empty line a result of its own, and the
    // last line needs no line end.
    SettingsTextReader in("7 rest of line\n\nlast");
    std::int32_t number = 0;
    std::string line;
    ASSERT_TRUE(in.ReadInt32(number));
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, " rest of line");
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(in.ReadLine(line)) << "nothing left";

    SettingsTextReader broken("x 5\n6");
    EXPECT_FALSE(broken.ReadInt32(number));
    EXPECT_FALSE(broken.ReadLine(line));
    EXPECT_FALSE(broken.ReadInt32(number)) << "every read after a failed one fails";

    // SkipPast drops everything up to and including the next comma, even across values: the second
    // call passes over "2 ,". With no comma left it runs to the end, and only the read after it
    // fails.
    SettingsTextReader skipping("1,a\n2 ,b");
    ASSERT_TRUE(skipping.ReadInt32(number));
    skipping.SkipPast(',');
    ASSERT_TRUE(skipping.ReadLine(line));
    EXPECT_EQ(line, "a");
    skipping.SkipPast(',');
    EXPECT_TRUE(skipping.Ok()) << "skipping never fails";
    ASSERT_TRUE(skipping.ReadLine(line));
    EXPECT_EQ(line, "b");
    skipping.SkipPast(',');
    EXPECT_FALSE(skipping.ReadInt32(number)) << "reading past the end fails";
}

TEST(SettingsTextWriter, FloatsHaveAtMostSixSignificantDigitsAndNoTrailingZeros)
{
    // The exponent form starts at 1000000 and below 0.0001, so 123456 and 0.0001 are still written
    // plainly. The reader accepts "1e+06", so such values survive a save and a load.
    const std::pair<float, const char*> cases[] = {
        {1.0f, "1"},        {0.75f, "0.75"},    {0.1f, "0.1"},    {1.234567f, "1.23457"},
        {1000000.0f, "1e+06"}, {123456.0f, "123456"}, {-0.5f, "-0.5"}, {0.0f, "0"},
        {0.0001f, "0.0001"}, {0.00001f, "1e-05"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatSettingsFloat(value), text);
}

TEST(SettingsTextWriter, LinesEndWithCrLf)
{
    SettingsTextWriter out;
    out.Int(-3);
    out.Color(0xFFFFFFFF);
    out.Flag(true);
    out.Float(2.5f);
    out.Line("name");
    // A colour is written unsigned, as 4294967295 and not -1.
    EXPECT_EQ(out.Text(), "-3\r\n4294967295\r\n1\r\n2.5\r\nname\r\n");
}

// A numpunct that writes and reads a decimal comma and groups thousands, as
// many European locales do.
struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // A group size of three as a character value, not the digit 3; a stream using this locale
    // would write 1234567 as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

TEST(SettingsTextWriter, ADecimalCommaLocaleChangesNothing)
{
    // The locale takes ownership of the facet, so it is not deleted here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
    SettingsTextWriter out;
    out.Float(0.75f);
    out.Int(1234567);
    SettingsTextReader in("0.75 1234567");
    float value = 0;
    std::int32_t number = 0;
    const bool read = in.ReadFloat(value) && in.ReadInt32(number);
    // Restored before the first check, so that neither the test messages nor later tests run under
    // the comma locale.
    std::locale::global(previous);
    EXPECT_EQ(out.Text(), "0.75\r\n1234567\r\n");
    EXPECT_TRUE(read);
    EXPECT_EQ(value, 0.75f);
    EXPECT_EQ(number, 1234567);
}

TEST(SettingsText, FoldersAreUtf8OnOneLine)
{
    EXPECT_EQ(FolderLine("/mnt/d/Programme/Fräsen"), "/mnt/d/Programme/Fräsen");
    EXPECT_EQ(FolderLine("/mnt/a\nb"), "") << "a line break would shift the later values";
    EXPECT_EQ(PathToUtf8Text(std::filesystem::path("/mnt/Fr\xE4sen")), "/mnt/Fräsen") << "Windows-1252 bytes";
    // Backslashes stay as they are; only the encoding changes.
    EXPECT_EQ(PathFromSettingsText("D:\\Fr\xE4sen").native(), "D:\\Fräsen");
    EXPECT_EQ(PathFromSettingsText("/mnt/Fräsen").native(), "/mnt/Fräsen");
}

}  // namespace
}  // namespace ovra

/*
 * Checks conversions between UTF-8, UTF-16 and Windows-1252 against literal expected strings.
 * FromUtf8 reads its input as UTF-8 but takes the entire text as Windows-1252 when any part is
 * malformed, while ToUtf8 replaces unpaired surrogates instead of failing. The way back to
 * Windows-1252 reports a character it can't store through an empty optional. Where a test walks a
 * table of named cases, SCOPED_TRACE adds the case name to a failure.
 */
#include "foundation/text_conversion.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace ovra {
namespace {

using namespace std::string_literals;

// Bytes as written in a table; keeps NUL and high bytes readable.
std::string Bytes(std::initializer_list<unsigned char> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(FromUtf8, ValidUtf8IsReadAsUtf8AndRoundTrips)
{
    const struct {
        const char* what;
        std::string utf8;
        // Characters above U+FFFF take two units here: U+1F600 is stored as the surrogate pair
        // D83D DE00. The s suffix on the embedded NUL row keeps the units after the NUL, which a
        // plain literal would lose when converted to a string.
        std::u16string wide;
    } cases[] = {
        {"ascii", "G01 X10.5", u"G01 X10.5"},
        {"embedded NUL", "A\0B"s, u"A\0B"s},
        {"two-byte e acute", Bytes({0xC3, 0xA9}), u"\u00E9"},
        {"lowest two-byte", Bytes({0xC2, 0x80}), u"\u0080"},
        {"highest two-byte", Bytes({0xDF, 0xBF}), u"\u07FF"},
        {"lowest three-byte", Bytes({0xE0, 0xA0, 0x80}), u"\u0800"},
        {"euro sign", Bytes({0xE2, 0x82, 0xAC}), u"\u20AC"},
        {"last before surrogates", Bytes({0xED, 0x9F, 0xBF}), u"\uD7FF"},
        {"first after surrogates", Bytes({0xEE, 0x80, 0x80}), u"\uE000"},
        {"highest BMP", Bytes({0xEF, 0xBF, 0xBF}), u"\uFFFF"},
        {"lowest four-byte", Bytes({0xF0, 0x90, 0x80, 0x80}), u"\U00010000"},
        {"emoji", Bytes({0xF0, 0x9F, 0x98, 0x80}), u"\U0001F600"},
        {"highest code point", Bytes({0xF4, 0x8F, 0xBF, 0xBF}), u"\U0010FFFF"},
        // Longer than the eight-byte ASCII stride, with a multi-byte character straddling it.
        {"ascii run then accent", "N0010 G00 X" + Bytes({0xC3, 0xA9}) + "Y1234567890", u"N0010 G00 X\u00E9Y1234567890"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FromUtf8(std::string_view(c.utf8)), c.wide);
        EXPECT_EQ(ToUtf8(std::u16string_view(c.wide)), c.utf8);
    }
}

// Any invalid UTF-8 makes the whole text Windows-1252, as the settings files
// of older installations were written.
TEST(FromUtf8, InvalidUtf8FallsBackToWindows1252ForTheWholeText)
{
    // The rows are malformed for different reasons. C0 AF would decode to 0x2F, which has a
    // one-byte form, and F4 90 80 80 would decode to 0x110000, one past the last code point.
    const struct {
        const char* what;
        std::string bytes;
        // The fallback gives one unit per input byte. C3 A9 E9 becomes three characters, because
        // the valid pair at the start is not kept as U+00E9 once the final E9 fails.
        std::u16string wide;
    } cases[] = {
        {"lone Latin-1 byte", Bytes({0xE9}), u"\u00E9"},
        {"valid sequence before an invalid one", Bytes({0xC3, 0xA9, 0xE9}), u"\u00C3\u00A9\u00E9"},
        {"overlong slash", Bytes({0xC0, 0xAF}), u"\u00C0\u00AF"},
        {"overlong three-byte", Bytes({0xE0, 0x80, 0xAF}), u"\u00E0\u20AC\u00AF"},
        {"overlong four-byte", Bytes({0xF0, 0x80, 0x80, 0xAF}), u"\u00F0\u20AC\u20AC\u00AF"},
        {"encoded high surrogate", Bytes({0xED, 0xA0, 0x80}), u"\u00ED\u00A0\u20AC"},
        {"encoded low surrogate", Bytes({0xED, 0xBF, 0xBF}), u"\u00ED\u00BF\u00BF"},
        {"above U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80}), u"\u00F4\u0090\u20AC\u20AC"},
        {"five-byte lead", Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), u"\u00F8\u02C6\u20AC\u20AC\u20AC"},
        {"truncated two-byte", Bytes({'A', 0xC3}), u"A\u00C3"},
        {"truncated four-byte", Bytes({0xF0, 0x9F, 0x98}), u"\u00F0\u0178\u02DC"},
        {"stray continuation", Bytes({0x80}), u"\u20AC"},
        {"continuation missing", Bytes({0xC3, 'A'}), u"\u00C3A"},
        // The five bytes Windows-1252 leaves unassigned still convert.
        {"unassigned bytes", Bytes({0x81, 0x8D, 0x8F, 0x90, 0x9D}), u"\u0081\u008D\u008F\u0090\u009D"},
        {"all of 0x80-0x9F around them", Bytes({0x80, 0x8A, 0x9F}), u"\u20AC\u0160\u0178"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No round trip is checked, because ToUtf8 writes UTF-8 and would turn U+00E9 into C3 A9,
        // not back into the single byte E9.
        EXPECT_EQ(FromUtf8(std::string_view(c.bytes)), c.wide);
    }
}

TEST(ToUtf8, LoneSurrogatesBecomeTheReplacementCharacter)
{
    // These bytes encode U+FFFD. One is written per unpaired unit, so a reversed pair gives two,
    // and a high surrogate does not swallow the unit after it: D83D followed by B still yields the
    // B.
    const std::string replacement = Bytes({0xEF, 0xBF, 0xBD});
    const struct {
        const char* what;
        // The surrogates are written as hex escapes, since a universal character name can't denote
        // them. A hex escape takes as many hex digits as follow, so the literal with D83D before a
        // B is split in two to keep the B a separate character.
        std::u16string wide;
        std::string utf8;
    } cases[] = {
        {"lone high", u"\xD800"s, replacement},
        {"lone low", u"\xDC00"s, replacement},
        {"high at the end", u"A\xD83D"s, "A" + replacement},
        {"high then non-surrogate", u"\xD83D" "B"s, replacement + "B"},
        {"reversed pair", u"\xDE00\xD83D"s, replacement + replacement},
        {"pair then lone low", u"\xD83D\xDE00\xDE00"s, Bytes({0xF0, 0x9F, 0x98, 0x80}) + replacement},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ToUtf8(std::u16string_view(c.wide)), c.utf8);
    }
}

TEST(TextConversion, AllArgumentFormsAgreeAndEmptyGivesEmpty)
{
    EXPECT_EQ(ToUtf8(u""), "");
    EXPECT_EQ(ToUtf8(std::u16string()), "");
    EXPECT_EQ(ToUtf8(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(FromUtf8(""), u"");
    EXPECT_EQ(FromUtf8(std::string()), u"");
    EXPECT_EQ(FromUtf8(static_cast<const char*>(nullptr)), u"");

    const std::u16string wide = u"Z\u00FCrich";
    EXPECT_EQ(ToUtf8(wide), "Z\xC3\xBCrich");
    EXPECT_EQ(ToUtf8(wide.c_str()), "Z\xC3\xBCrich");
    const std::string narrow = "Z\xC3\xBCrich";
    EXPECT_EQ(FromUtf8(narrow), wide);
    EXPECT_EQ(FromUtf8(narrow.c_str()), wide);
}

TEST(TextConversion, CutAtFirstNul)
{
    EXPECT_EQ(FromUtf8UpToNul("A\0B"s), u"A");
    EXPECT_EQ(FromUtf8UpToNul("\0B"s), u"");
    EXPECT_EQ(FromUtf8UpToNul("AB"), u"AB");
    EXPECT_EQ(FromUtf8UpToNul(Bytes({0xE9, 0x00, 'B'})), u"\u00E9");
    EXPECT_EQ(WideUpToNul(u"A\0B"s), u"A");
    EXPECT_EQ(WideUpToNul(u"AB"), u"AB");
    EXPECT_EQ(WideUpToNul(u""), u"");
}

// Every byte goes there and back, so a character shown from a Windows-1252
// setting is stored as the byte it came from.
TEST(ToWindows1252, ReversesFromWindows1252ForEveryByte)
{
    for (int value = 0; value < 256; ++value) {
        const std::string byte(1, static_cast<char>(value));
        const std::u16string wide = FromWindows1252(byte);
        // This check has to be fatal, since the next line reads wide[0] and relies on a unit being
        // there.
        ASSERT_EQ(wide.size(), 1u);
        EXPECT_EQ(ToWindows1252Byte(wide[0]), static_cast<char>(value)) << "byte " << value;
    }
    std::string all;
    for (int value = 0; value < 256; ++value)
        all.push_back(static_cast<char>(value));
    EXPECT_EQ(ToWindows1252(FromWindows1252(all)), all);
    EXPECT_EQ(ToWindows1252(u""), "");
}

TEST(ToWindows1252, CharactersOutsideTheCodePageHaveNoByte)
{
    const struct {
        const char* what;
        char16_t unit;
    } cases[] = {
        // C1 controls whose bytes the code page gives to printable characters.
        {"U+0080 (0x80 is the euro sign)", 0x0080},
        {"U+0082", 0x0082},
        {"U+009F", 0x009F},
        {"U+0100", 0x0100},
        {"CJK", 0x4E2D},
        {"high surrogate", 0xD83D},
        {"replacement character", 0xFFFD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ToWindows1252Byte(c.unit), std::nullopt);
        // One character without a byte fails the whole string; the A before it is not returned as
        // a partial result.
        EXPECT_EQ(ToWindows1252(std::u16string(u"A") + c.unit), std::nullopt);
    }
    // An empty optional compares unequal to a char, so a failed conversion is caught here too.
    // U+009D converts while U+009F does not, because byte 9D is unassigned and stands for itself,
    // whereas 9F belongs to U+0178.
    EXPECT_EQ(ToWindows1252Byte(u'\u20AC'), '\x80');
    EXPECT_EQ(ToWindows1252Byte(u'\u0178'), '\x9F');
    EXPECT_EQ(ToWindows1252Byte(u'\u009D'), '\x9D');
}

}  // namespace
}  // namespace ovra

/*
 * Checks a notation that writes control bytes as '^' and a second character, from decoding to
 * encoding and a round trip over all 256 byte values. Decoding is lenient: a '^' that starts no
 * known sequence stands for itself, so it accepts more spellings than encoding writes.
 */
#include "foundation/caret_text.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

using namespace std::string_literals;

TEST(DecodeCaretText, EverySequenceKind)
{
    // A character from '@' to '_' loses 0x40, so 'Q' (0x51) gives 0x11. "^^" is thereby taken for
    // 0x1E, which is why a plain caret needs "^=". The s suffix keeps the zero byte in the
    // expected string.
    const struct {
        std::string_view text;
        std::string bytes;
    } cases[] = {
        {"", ""},
        {"G01", "G01"},
        {"^Q", "\x11"},
        {"^[", "\x1B"},
        {"^J^M", "\n\r"},
        {"^@", "\0"s},
        {"^_", "\x1F"},
        {"^?", "\x7F"},
        {"^=", "^"},
        {"^^", "\x1E"},
        {"^", "^"},           // lone caret at the end
        {"^a", "^a"},         // lower case is not folded
        {"^1", "^1"},         // a byte below '@'
        {"A^", "A^"},
        {"^\xC3\xA9", "^\xC3\xA9"},
        {"%^S\xE9", "%\x13\xE9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeCaretText(c.text), c.bytes) << c.text;
}

TEST(ParseCaretChar, TakesOneCharacterAndSaysHowMuchItUsed)
{
    const struct {
        std::string_view text;
        std::optional<char> ch;
        std::string_view rest;
    } cases[] = {
        {"", std::nullopt, ""},
        {"AB", 'A', "B"},
        {"^", '^', ""},
        {"^JX", '\n', "X"},
        {"^?X", '\x7F', "X"},
        {"^=X", '^', "X"},
        {"^aX", '^', "aX"},
    };
    for (const auto& c : cases) {
        // Parsing a named view moves it past what was used: two characters for "^J", only the
        // caret for "^a".
        std::string_view view = c.text;
        EXPECT_EQ(ParseCaretChar(view), c.ch) << c.text;
        EXPECT_EQ(view, c.rest) << c.text;
    }

    // The copying form leaves the caller's text alone.
    const std::string setting = "^S";
    EXPECT_EQ(ParseCaretChar(setting), '\x13');
    std::string_view view = "^M";
    EXPECT_EQ(ParseCaretChar(std::string_view(view)), '\r');
    EXPECT_EQ(view, "^M");
}

TEST(EncodeCaretText, WritesWhatDecodeReadsBack)
{
    // The literal is split because "\x7FA" would be read as one hex escape.
    EXPECT_EQ(EncodeCaretText("\n^\x7F" "A"), "^J^=^?A");
    EXPECT_EQ(DecodeCaretText("^J^=^?A"), "\n^\x7F" "A");
    EXPECT_EQ(EncodeCaretText(""), "");
    EXPECT_EQ(EncodeCaretChar('\0'), "^@");
    EXPECT_EQ(EncodeCaretChar('\x1F'), "^_");
    EXPECT_EQ(EncodeCaretChar('\xE9'), "\xE9");
    EXPECT_EQ(OptionalByteToString(std::nullopt), "");
    EXPECT_EQ(OptionalByteToString('\x13'), "^S");
    EXPECT_EQ(OptionalByteToString('%'), "%");

    // Every byte survives the round trip, alone and in sequence.
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(DecodeCaretText(EncodeCaretText(one)), one) << byte;
        std::string_view encoded_view;
        // Kept in a named string, because a view of the returned temporary would dangle.
        const std::string encoded = EncodeCaretChar(static_cast<char>(byte));
        encoded_view = encoded;
        EXPECT_EQ(ParseCaretChar(encoded_view), static_cast<char>(byte)) << byte;
        EXPECT_TRUE(encoded_view.empty()) << byte;
        all += one;
    }
    // In sequence, '^' is followed by '_'; unescaped, the pair would decode to 0x1F.
    EXPECT_EQ(DecodeCaretText(EncodeCaretText(all)), all);
}

}  // namespace
}  // namespace ovra

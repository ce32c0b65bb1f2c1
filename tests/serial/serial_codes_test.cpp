/*
 * Checks the conversion between program text and bytes on the line: ISO with even parity in bit 7,
 * EIA with its own codes, and BIN or an unknown code, which change nothing. Encoding and decoding
 * have their own tables of cases because EIA does not round-trip. The last part covers the display
 * text of a byte, with control characters in caret notation.
 */
#include "serial/serial_codes.h"
#include "serial/serial_setup.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace ovra {
namespace {

// Works on its own copy, since EncodeSerialString changes the text in place; the result is
// unsigned so that bytes above 0x7F compare as written.
std::vector<std::uint8_t> Encode(std::uint8_t code, std::string text)
{
    EncodeSerialString(code, text);
    return {text.begin(), text.end()};
}

TEST(SerialCodes, IsoSetsEvenParityOnSevenBits)
{
    EXPECT_EQ(EncodeSerialByte(CodeIso, 'A'), 0x41);
    // C, 0x43, has three bits set, so bit 7 is added and gives 0xC3. An incoming bit 7 is
    // discarded before parity is worked out, which turns 0xC1 into 0x41.
    EXPECT_EQ(EncodeSerialByte(CodeIso, 'C'), 0xC3);
    EXPECT_EQ(EncodeSerialByte(CodeIso, 0xC1), 0x41);
    for (unsigned byte = 0; byte < 256; ++byte) {
        const std::uint8_t out = EncodeSerialByte(CodeIso, static_cast<std::uint8_t>(byte));
        EXPECT_EQ(out & 0x7F, byte & 0x7F);
        EXPECT_EQ(std::popcount(out) % 2, 0) << byte;
        EXPECT_EQ(DecodeSerialByte(CodeIso, out), byte & 0x7F);
    }
    EXPECT_EQ(Encode(CodeIso, "%\nG1 X-5.\r\n"),
              (std::vector<std::uint8_t>{0xA5, 0x0A, 0x47, 0xB1, 0xA0, 0xD8, 0x2D, 0x35, 0x2E, 0x8D, 0x0A}));
}

TEST(SerialCodes, EiaEncodesAProgramLine)
{
    // "%" LF "G01 X-1.5 (a)" CR LF, letters of either case sharing one code.
    EXPECT_EQ(Encode(CodeEia, "%\nG01 X-1.5 (a)\r\n"),
              (std::vector<std::uint8_t>{0x0B, 0x80, 0x67, 0x20, 0x01, 0x10, 0x37, 0x40, 0x01, 0x6B, 0x15, 0x10,
                                         0x1A, 0x61, 0x4A, 0x80, 0x80}));
    struct Case {
        std::uint8_t in;
        std::uint8_t out;
    };
    // Several characters share a code, such as * and tab at 0x3E or = and % at 0x0B, and a
    // character without a code becomes 0x7F.
    const Case cases[] = {{'a', 0x61}, {'A', 0x61}, {'0', 0x20}, {'\n', 0x80}, {0x80, 0x7F}, {0xFF, 0x7F},
                          {'#', 0x7F}, {'\b', 0x2A}, {'\t', 0x3E}, {'*', 0x3E}, {'=', 0x0B}, {':', 0x10},
                          {'[', 0x1A}, {'}', 0x4A}, {'@', 0x6D}, {'^', 0x7C}, {0x11, 0x11}, {0x14, 0x14},
                          {0x00, 0x00}, {0x7F, 0x7F}};
    for (const Case& c : cases)
        EXPECT_EQ(EncodeSerialByte(CodeEia, c.in), c.out) << int(c.in);
}

TEST(SerialCodes, EiaDecodingIsNotTheInverseOfEncoding)
{
    struct Case {
        std::uint8_t in;
        std::uint8_t out;
    };
    // 0x3E comes back as tab, not as *, which is decoded from 0x7A; 0x11 and 0x14 encode to
    // themselves but decode to 0x7F.
    const Case cases[] = {
        {0x80, '\n'}, {0x61, 'A'}, {0x0E, '&'}, {0x7A, '*'}, {0x3E, '\t'}, {0x2A, '\b'}, {0x11, 0x7F},
        {0x14, 0x7F}, {0x81, 0x7F}, {0xFF, 0x7F}, {0x0B, '%'}, {0x10, ' '}, {0x20, '0'}, {0x7C, '^'},
        {0x6D, '@'},  {0x1A, '('}, {0x4A, ')'}, {0x70, '+'}, {0x00, 0x00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeSerialByte(CodeEia, c.in), c.out) << int(c.in);
    // Every character with a code that decodes to something comes back as its upper case.
    for (unsigned ascii = 'a'; ascii <= 'z'; ++ascii)
        EXPECT_EQ(DecodeSerialByte(CodeEia, EncodeSerialByte(CodeEia, static_cast<std::uint8_t>(ascii))),
                  ascii - 0x20);
}

TEST(SerialCodes, BinAndUnknownCodesPassBytesThrough)
{
    for (std::uint8_t code : {std::uint8_t{CodeBin}, std::uint8_t{3}, std::uint8_t{255}}) {
        for (std::uint8_t byte : {0x00, 0x11, 0x80, 0xFF}) {
            EXPECT_EQ(EncodeSerialByte(code, byte), byte);
            EXPECT_EQ(DecodeSerialByte(code, byte), byte);
        }
    }
}

TEST(SerialCodes, CaretDisplayText)
{
    struct Case {
        std::uint8_t byte;
        const char* text;
    };
    // A control byte shows as ^ and the byte with 0x40 flipped: 0x0D gives M. A real ^ becomes ^=,
    // so it cannot be taken for the start of such a pair. From 0x80 up the text is the UTF-8 form
    // of the Latin-1 character: 0xE9 gives C3 A9.
    const Case cases[] = {{'\r', "^M"}, {0x00, "^@"}, {0x1F, "^_"}, {'^', "^="}, {0x7F, "^?"},
                          {'A', "A"},   {0x80, "\xC2\x80"}, {0xE9, "\xC3\xA9"}, {0xFF, "\xC3\xBF"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatCaretChar(c.byte), c.text) << int(c.byte);
}

}  // namespace
}  // namespace ovra

/*
 * Checks the block handling end to end: hex conversion, fields read from and written into
 * 128-character blocks at offsets that depend on the model, model detection from a stream of
 * elements, and the reply programs and headers written to a stream. Elements are built in memory
 * and output is caught in string streams, then compared with literal texts and offsets, so a
 * layout shift of one character fails. An info object keeps state between Feed calls, so the tests
 * that use it depend on feeding order. Clock and time zone are overridden only where a header
 * carries a time stamp.
 */
#include "activity/transfers/mazatrol.h"

#include "foundation/clock.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace ovra {
namespace {

// The size comes from the literal itself, so NUL bytes inside it are kept. Building the string
// from the bare pointer would stop at the first NUL and turn "\x00\xFF" into an empty string.
std::string operator""_b(const char* text, std::size_t size) { return std::string(text, size); }

ProgramElement Line(std::string text) { return {kElementLine, std::move(text)}; }

// A block text of 128 hex digits with `field` put at `position`.
std::string BlockWith(std::size_t position, std::string_view field)
{
    std::string text(128, '0');
    // Replaces as many characters as it inserts, so the block keeps its 128 characters as long as
    // the field ends within it. BlockWith(4, "3412") changes characters 4 to 7.
    text.replace(position, field.size(), field);
    return text;
}

TEST(MazatrolHex, ConvertsBothWays)
{
    // One string is reused for all the calls, which also shows that old content is cleared: after
    // "zz" it is empty, although the call before left 0x0A in it.
    std::string bytes;
    // A failed conversion keeps the bytes finished before the bad spot. Here "0a" gives 0x0A and
    // the lone "F" makes the call return false.
    EXPECT_FALSE(HexToBytes("0aF", bytes));
    EXPECT_EQ(bytes, "\x0A");
    EXPECT_FALSE(HexToBytes("zz", bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_TRUE(HexToBytes("", bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_TRUE(HexToBytes("4142ff00", bytes));
    EXPECT_EQ(bytes, "AB\xFF\0"_b);
    // The space at index 2 stops the conversion after "41", so separators between byte pairs are
    // not skipped.
    EXPECT_FALSE(HexToBytes("41 42", bytes));
    EXPECT_EQ(bytes, "A");

    EXPECT_EQ(BytesToHex("\x00\xFF"_b), "00FF");
    EXPECT_EQ(BytesToHex(""), "");
}

TEST(MazatrolFields, ModelTable)
{
    // A field is a start and a width in characters of the block text. Entries lie 16 characters
    // apart whatever the model, so entry 2 starts 32 after entry 0: model 1 goes from 20 to 52 and
    // model 14 from 6 to 38.
    struct Case {
        MazatrolModel model;
        MazatrolField name;
        MazatrolField entry0;
        MazatrolField entry2;
    };
    const Case cases[] = {
        {0, {22, 22}, {4, 4}, {36, 4}},   {1, {62, 22}, {20, 4}, {52, 4}},  {2, {22, 22}, {4, 4}, {36, 4}},
        {3, {62, 22}, {4, 4}, {36, 4}},   {4, {8, 3}, {14, 4}, {46, 4}},    {5, {32, 23}, {8, 4}, {40, 4}},
        {6, {22, 22}, {4, 4}, {36, 4}},   {7, {22, 22}, {4, 4}, {36, 4}},   {8, {22, 22}, {4, 4}, {36, 4}},
        {9, {22, 32}, {4, 4}, {36, 4}},   {10, {26, 32}, {4, 8}, {36, 8}},  {11, {32, 22}, {4, 4}, {36, 4}},
        {12, {28, 32}, {8, 4}, {40, 4}},  {13, {26, 96}, {4, 8}, {36, 8}},  {14, {28, 32}, {6, 6}, {38, 6}},
        {15, {22, 22}, {4, 4}, {36, 4}},  {255, {22, 22}, {4, 4}, {36, 4}},
    };
    for (const Case& c : cases) {
        // The cast makes a failure message print the model as a number even if its type is a
        // character type.
        EXPECT_EQ(MazatrolNameField(c.model), c.name) << int(c.model);
        EXPECT_EQ(MazatrolWorkNumberField(c.model, 0), c.entry0) << int(c.model);
        EXPECT_EQ(MazatrolWorkNumberField(c.model, 2), c.entry2) << int(c.model);
    }
}

TEST(MazatrolWorkNumber, Reads)
{
    // Characters 4 to 7 hold "22B8" and 8 to 9 hold "01"; 10 characters plus 118 zeros make a full
    // block.
    const ProgramElement k8 = Line("300022B801" + std::string(118, '0'));
    EXPECT_EQ(GetMazatrolWorkNumber(k8, 7, 0), 0x22B8u);
    EXPECT_EQ(GetMazatrolWorkNumber(k8, 7, 1), std::nullopt);  // "0000": no entry
    // Entry 0 is reported even when it is zero, while a zero in a later entry means that there is
    // none. Callers therefore cannot take a result for entry 0 as proof of a non-zero number.
    EXPECT_EQ(GetMazatrolWorkNumber(Line(BlockWith(4, "0000")), 7, 0), 0u);
    EXPECT_EQ(GetMazatrolWorkNumber(Line(std::string(128, '1')), 7, 8), std::nullopt);  // entry 8 lies past the block
    // Model 3 stores the low byte first, so "3412" reads as 0x1234, while model 7 above takes its
    // digits in the order they stand.
    EXPECT_EQ(GetMazatrolWorkNumber(Line(BlockWith(4, "3412")), 3, 0), 0x1234u);
    EXPECT_EQ(GetMazatrolWorkNumber(Line(BlockWith(20, "3412")), 3, 1), std::nullopt);  // entry 0 only
    // The digits are parsed before the bytes are swapped. "Z412" has no leading hex digit and
    // gives nothing, while "12Z4" below parses to 0x0012 and swaps to 0x1200.
    EXPECT_EQ(GetMazatrolWorkNumber(Line(BlockWith(4, "Z412")), 3, 0), std::nullopt);
    EXPECT_EQ(GetMazatrolWorkNumber(Line(BlockWith(4, "12Z4")), 3, 0), 0x1200u);  // digits up to the first non-hex
    // Model 10 has eight digits, so the whole 32-bit range is valid and no value is left over to
    // signal a missing number. That is what the optional is for.
    EXPECT_EQ(GetMazatrolWorkNumber(Line(BlockWith(4, "FFFFFFFF")), 10, 0), 0xFFFFFFFFu);
    // Entry 2 of model 1 starts at 20 + 16 * 2 = 52. No "01" follows the number here, so reading
    // does not depend on the marker that writing adds.
    EXPECT_EQ(GetMazatrolWorkNumber(Line(BlockWith(20 + 16 * 2, "00AB")), 1, 2), 0xABu);
    // The limit is the length of the text, not a fixed 128: entry 8 occupies characters 132 to
    // 135, which exist in a text of 256.
    EXPECT_EQ(GetMazatrolWorkNumber(Line(std::string(256, '1')), 7, 8), 0x1111u);
    EXPECT_EQ(GetMazatrolWorkNumber(Line(std::string(256, '1')), 7, 9), std::nullopt);  // k up to 8
    EXPECT_EQ(GetMazatrolWorkNumber(Line("3000"), 7, 0), std::nullopt);                          // too short
    EXPECT_EQ(GetMazatrolWorkNumber(Line(""), 3, 0), std::nullopt);
}

TEST(MazatrolWorkNumber, WritesNumberMarkerAndChecksTheRange)
{
    ProgramElement block = Line(std::string(128, '0'));
    ASSERT_TRUE(SetMazatrolWorkNumber(block, 3, 0x1234, 0));
    // The number goes in low byte first for model 3, and "01" follows it directly: 0x1234 becomes
    // "3412" and then "01".
    EXPECT_EQ(block.text.substr(4, 6), "341201");
    // For model 3 this digit stands at start + width + 8, here 4 + 4 + 8 = 16.
    EXPECT_EQ(block.text[16], '3');
    EXPECT_EQ(GetMazatrolWorkNumber(block, 3, 0), 0x1234u);

    block = Line(std::string(128, '0'));
    // Entry 1 of model 14 starts at 6 + 16 = 22 and has six digits, so 0xABC is padded to "000ABC"
    // with no byte swap. The digit checked below then falls at 22 + 6 + 4 = 32.
    ASSERT_TRUE(SetMazatrolWorkNumber(block, 14, 0xABC, 1));
    EXPECT_EQ(block.text.substr(22, 8), "000ABC01");
    EXPECT_EQ(block.text[32], '3');  // start + width + 4 for models 13 and 14

    block = Line(std::string(128, '0'));
    // Decimal 8888 is 0x22B8 and fits four digits. Entry 3 starts at 4 + 3 * 16 = 52, and reading
    // it back shows that both functions compute the same offset.
    ASSERT_TRUE(SetMazatrolWorkNumber(block, 7, 8888, 3));
    EXPECT_EQ(GetMazatrolWorkNumber(block, 7, 3), 8888u);

    // Nothing is written when the number, "01" or the marker would not fit,
    // or when the value needs more digits than the field has.
    const std::string original(128, '0');
    struct Refused {
        std::string text;
        MazatrolModel model;
        std::uint32_t value;
        std::size_t k;
    };
    // Each of the first three rows has room for the number and "01" and fails on the last digit
    // alone. With model 7 and 16 characters, the number takes 4 to 7 and "01" takes 8 and 9, but
    // index 16 does not exist. For entry 7 the start is 4 + 112 = 116 and the digit would fall at
    // 116 + 4 + 8 = 128, one past the end.
    const Refused refused[] = {
        {original.substr(0, 16), 7, 1, 0},   // marker at 16 is past a 16-character block
        {original.substr(0, 14), 13, 1, 0},  // marker at 16 for model 13
        {original, 7, 1, 7},                 // entry 7: marker at 128
        {original, 7, 0x10000, 0},           // five digits in a four-digit field
        {original, 14, 0x1000000, 0},
        {"", 3, 1, 0},
    };
    for (const Refused& r : refused) {
        ProgramElement element = Line(r.text);
        EXPECT_FALSE(SetMazatrolWorkNumber(element, r.model, r.value, r.k)) << int(r.model) << " k=" << r.k;
        // A refused call must leave the text as it was, so the checks have to come before the
        // first character is written.
        EXPECT_EQ(element.text, r.text);
    }
    // Seventeen characters is the shortest block that works for entry 0 of model 7, because index
    // 16 is then the last character.
    ProgramElement fits = Line(original.substr(0, 17));
    EXPECT_TRUE(SetMazatrolWorkNumber(fits, 7, 1, 0));
}

TEST(MazatrolProgramName, ReadsEveryLayout)
{
    struct Case {
        MazatrolModel model;
        std::string text;
        std::optional<std::string> expected;
    };
    // Models 12 and 14 hold the name as plain text from 28, with its length in the two digits at
    // 26. Length "03" takes "XY/" out of "XY/Z9", and the slash turns into a dash, giving "XY-".
    // With "05" the text "P 1  " loses its trailing spaces. A length that does not parse gives no
    // name. Model 4 takes up to three plain characters from 8, so "ABCDEF" yields "ABC". The rows
    // for models 1, 7 and 10 hold the name as pairs of hex digits.
    const Case cases[] = {
        {7, BlockWith(22, "4142202020202020202020"), "AB"},
        {7, BlockWith(22, "41422020"), "AB  "},         // spaces go before the cut at the first NUL
        {7, BlockWith(22, "412F42"), "A-B"},
        {7, BlockWith(22, "41004243"), "A"},            // cut at the first control byte
        {7, BlockWith(22, "41C342"), "A"},              // and at the first byte from 0x80 up
        {7, BlockWith(22, "2020202020202020202020"), std::nullopt},  // spaces only
        {7, BlockWith(22, "ZZ"), std::nullopt},         // no hex
        {7, std::string(23, '0') + "4", std::nullopt},  // odd digit count after the start
        {7, std::string(22, '0'), std::nullopt},        // ends where the name starts
        {7, std::string(21, '0'), std::nullopt},        // ends before the name: no name, no exception
        {1, BlockWith(62, "4F31"), "O1"},
        {4, "00000000AB CDEF", "AB"},                   // raw text, cut at the first space
        {4, "00000000ABCDEF", "ABC"},
        {4, "0000000", std::nullopt},
        {12, BlockWith(26, "03") .replace(28, 5, "XY/Z9"), "XY-"},
        {14, BlockWith(26, "05").replace(28, 5, "P 1  "), "P 1"},
        {14, BlockWith(26, "ZZ").replace(28, 2, "AB"), std::nullopt},
        {14, std::string(20, '0'), std::nullopt},
        {10, BlockWith(26, "4E4F5420464F554E44"), "NOT FOUND"},
    };
    for (const Case& c : cases) {
        // The text is part of the message because many rows share model 7 and the number alone
        // would not tell which one failed.
        EXPECT_EQ(ReadMazatrolProgramName(Line(c.text), c.model), c.expected) << int(c.model) << " " << c.text;
    }
}

TEST(MazatrolProgramInfo, DetectsTheModelAndKeepsNameAndDirectory)
{
    struct Case {
        const char* first_block;
        MazatrolModel expected;
    };
    // The leading characters choose the model: "3111" gives 7 and "3005" gives 9. "3000" is shared
    // by two models, so characters 20 to 23 decide, giving 3 if one of them is not zero and 11
    // otherwise. Characters missing from a short block count as zero. "300" is too short to tell
    // and ends up as 8.
    const Case cases[] = {
        {"1000", 4},   {"3111", 7},   {"3002", 10},  {"3003", 13}, {"3005", 9},
        {"3007", 12},  {"3009", 8},   {"300", 8},    {"3000", 11},
        {"30000000000000000000000000000000", 11},
        {"30000000000000000000000100000000", 3},  // a non-zero among hex characters 20-23
        {"300000000000000000000", 11},             // only some of 20-23 exist
        {"300000000000000000001", 3},
    };
    for (const Case& c : cases) {
        // Model 0 stands for "not known yet" and lets Feed detect it. A fresh object is needed for
        // each row, since a model once set is kept.
        MazatrolProgramInfo info(0);
        // A separator comes first to show that it does not use up the detection, which waits for
        // the first data block.
        info.Feed({kElementEnd, ""});
        info.Feed(Line(c.first_block));
        EXPECT_EQ(info.model, c.expected) << c.first_block;
    }

    // Model 7: the second data block is the directory, the first block of the
    // second program the name.
    MazatrolProgramInfo info(0);
    const ProgramElement directory = Line("300022B8010000" + std::string(114, '0'));
    const ProgramElement name = Line(BlockWith(22, "4F4B"));
    // The order matters, because blocks are recognised by their position in the stream. The blocks
    // filled with '3' and '1' come right after the directory and the name to show that later data
    // does not replace what was stored.
    for (const ProgramElement& element :
         {ProgramElement{kElementEnd, ""}, Line("3111" + std::string(124, '0')), directory,
          Line(std::string(128, '3')), ProgramElement{kElementUnknown, "Checksum error"},
          ProgramElement{kElementEnd, ""}, name, Line(std::string(128, '1')), ProgramElement{kElementEnd, ""}}) {
        info.Feed(element);
    }
    EXPECT_EQ(info.model, 7);
    // Three end elements were fed, one before any data, and each counts.
    EXPECT_EQ(info.program_count, 3u);
    // Five data lines were fed. The unknown element between them adds nothing to the count.
    EXPECT_EQ(info.block_count, 5u);
    // If the block of '3' characters had replaced the directory, this would read 0x3333.
    EXPECT_EQ(info.WorkNumber(0), 0x22B8u);
    // If the block of '1' characters had been taken as well, its first byte would be 0x11, a
    // control byte, and there would be no name.
    EXPECT_EQ(info.ProgramName(), "OK");

    // A configured model is never re-detected; counts start at 1 with data first.
    MazatrolProgramInfo configured(10);
    // With model 0 this same block would be detected as model 4.
    configured.Feed(Line("1000"));
    EXPECT_EQ(configured.model, 10);
    EXPECT_EQ(configured.program_count, 1u);
    // Before any block is stored, both getters return an empty optional instead of reading from a
    // missing block.
    EXPECT_FALSE(MazatrolProgramInfo(0).ProgramName());
    EXPECT_FALSE(MazatrolProgramInfo(0).WorkNumber(0));
}

TEST(MazatrolProgramInfo, Model4TurnsIntoModel5WhenAProgramEndsEarly)
{
    MazatrolProgramInfo info(0);
    info.Feed(Line("1" + std::string(127, '0')));  // detected as model 4, directory block
    info.Feed(Line("00000000ABC"));                // model 4 keeps the next block as name block
    EXPECT_EQ(info.model, 4);
    ASSERT_TRUE(info.name_block);
    info.Feed({kElementEnd, ""});                  // a separator after 2 blocks
    EXPECT_EQ(info.model, 5);
    // The block kept under model 4 is dropped with the switch. Model 5 has its name field at 32
    // and not at 8, so the name has to come from another block.
    EXPECT_FALSE(info.name_block);

    MazatrolProgramInfo late(0);
    // Eight blocks pass before the separator here, against two above, and that difference alone
    // keeps model 4.
    for (int i = 0; i < 8; ++i) late.Feed(Line("1" + std::string(127, '0')));
    late.Feed({kElementEnd, ""});  // after 8 blocks: still model 4
    EXPECT_EQ(late.model, 4);
}

// Builds the expected bytes without using the writers under test, so an error there cannot cancel
// itself out. A null text gives the end frame; any other text is framed with its checksum, the
// byte sum modulo 256 as two uppercase hex digits. "G1X5" sums to 0x105, so its frame carries
// "05".
std::string FrameFormat1(const char* text)
{
    if (text == nullptr) return "p02\x04\n"_b;
    unsigned sum = 0;
    // The cast keeps bytes from 0x80 up positive where char is signed.
    for (const char* p = text; *p != '\0'; ++p) sum += static_cast<unsigned char>(*p);
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The text is appended in a separate step because a hex escape takes in all hex digits that
    // follow it: "\x02" directly before "11" in one literal would no longer be the byte 2.
    std::string frame = "p00\x02";
    frame += text;
    frame += '\x03';
    frame += kHex[(sum >> 4) & 0xF];
    frame += kHex[sum & 0xF];
    frame += "\x04\n";
    return frame;
}

TEST(WriteMazatrolReplyProgram, ByteExactForEveryModelWithAReply)
{
    // Element texts in order; nullptr stands for the end element.
    const std::vector<std::pair<MazatrolModel, std::vector<const char*>>> replies = {
    {7,
     {
      nullptr,
      "31110000000100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "300022B8010000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "32000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      nullptr,
      "1100010001003222B80B27314E4F5420464F554E4420202000000000000001000000000000000000000000000000000000000000000000000000000000001101",
      "1000003C000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "1000013C000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "1000023C000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "1000033C000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "1000040A000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "10000532010000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "12000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      nullptr,
      "20000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"}},
    {8,
     {
      nullptr,
      "31210000000100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "300022B8000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "32000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      nullptr,
      "1100010001003222B80000314E4F5420464F554E4420200000000000000000000000000000000000000000000000000000000000000000000000000000002101",
      "10000032010000000040000000000200000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "12000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      nullptr,
      "20000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"}},
    {9,
     {
      nullptr,
      "31150000000100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "300022B8010000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "32000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      nullptr,
      "1100010001003222B80B27314E4F5420464F554E4420202020202020000000000000000000000000000000000000000001000000000000000000000000001501",
      "1000003C000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "1000013C000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "1000023C000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "1000033C000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "1000040A000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "10000532010000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "12000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      nullptr,
      "20000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"}},
    {10,
     {
      nullptr,
      "31220000000100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "3000000022B801000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "32000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      nullptr,
      "11000100010032000022B80B26314E4F5420464F554E442020202020202000000000000000000000000000000000000000000000000000000000000000002201",
      "10000032010000000040000000000000000000000100000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "12000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      nullptr,
      "20000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"}},
    {13,
     {
      nullptr,
      "31230000000100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "3000000022B801000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "32000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      nullptr,
      "11000100010032000022B8155331NOT FOUND                       00000000000000000000000000000000000000000000000000000000000000002301",
      "10000032010000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "12000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      nullptr,
      "20000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"}},
    {14,
     {
      nullptr,
      "31170000000100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "3000000022B801000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "32000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      nullptr,
      "11000100010032000022B80C551012NOT FOUND       0000000000000000000000000000000000000000100001001001000000000000000000000000001701",
      "1000003C000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "1000013C000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "1000023C000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "1000033C000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "1000040A000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "10000532010000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "10000610000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "12000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
      nullptr,
      "20000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"}},
    };
    // Whole outputs are compared, so checksums, frame ends, element order and anything written
    // after the last element are all covered.
    for (const auto& [model, texts] : replies) {
        std::string expected;
        for (const char* text : texts) expected += FrameFormat1(text);
        std::ostringstream out;
        WriteMazatrolReplyProgram(model, out, "NOT FOUND");
        EXPECT_EQ(out.str(), expected) << "model " << int(model);
    }
    // With the models in the table above, this covers 0 to 15. A model that has no reply leaves
    // the stream untouched.
    for (const MazatrolModel model : {0, 1, 2, 3, 4, 5, 6, 11, 12, 15}) {
        std::ostringstream out;
        WriteMazatrolReplyProgram(model, out, "NOT FOUND");
        EXPECT_EQ(out.str(), "") << int(model);
    }
}

TEST(WriteMazatrolReplyProgram, NamesArePaddedOrCut)
{
    // Writes a full reply and cuts the name block out of it, so that the checks below can use
    // offsets within the block.
    const auto name_block_of = [](MazatrolModel model, std::string_view name) {
        std::ostringstream out;
        WriteMazatrolReplyProgram(model, out, name);
        const std::string bytes = out.str();
        // The sixth element (after S, count, directory, header end, S) is the name block.
        std::size_t position = 0;
        // Every frame ends with a line feed, so five steps past one land on the first byte of the
        // sixth frame. This holds only while no block text contains a line feed itself.
        for (int i = 0; i < 5; ++i) position = bytes.find('\n', position) + 1;
        // Skips the four bytes "p00" and STX, then takes the block without its checksum.
        return bytes.substr(position + 4, 128);
    };
    EXPECT_EQ(name_block_of(10, "AB").substr(28, 32), "4142" "2020202020202020202020202020");  // 14 spaces
    // Model 14 pads the plain name with spaces to 16 characters, starting at 30.
    EXPECT_EQ(name_block_of(14, "AB").substr(30, 16), "AB              ");
    // Model 7 has room for 12 bytes, which are 24 hex digits from 24, so a name of 16 letters ends
    // at "L".
    EXPECT_EQ(name_block_of(7, "ABCDEFGHIJKLMNOP").substr(24, 24), BytesToHex("ABCDEFGHIJKL"));
    EXPECT_EQ(name_block_of(13, std::string(40, 'Z')).substr(28, 32), std::string(32, 'Z'));
    // The name field ends at 28 + 32 = 60. From there the block must match the usual one, which
    // shows that a name of 40 characters neither spills over nor shifts what follows.
    EXPECT_EQ(name_block_of(13, std::string(40, 'Z')).substr(60), std::string(
        "11000100010032000022B81553313233000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000002301").substr(60));
}

TEST(WriteMazatrolStatusReply, CycleStateOrReplyText)
{
    MachineStatus production;
    // In the production state the text comes from the cycle, and the reply text passed in does not
    // appear.
    production.state = kProductionState;
    production.cycle = kCycleOff;
    const auto name_of = [](const std::string& bytes) {
        std::size_t position = 0;
        for (int i = 0; i < 5; ++i) position = bytes.find('\n', position) + 1;
        std::string name;
        // The name starts 24 characters into the block and has 24 digits, so the result is 12
        // bytes including the padding. The view is used only inside this statement, while the
        // bytes are still alive, and the name returned is a string of its own.
        HexToBytes(std::string_view(bytes).substr(position + 4 + 24, 24), name);
        return name;
    };
    std::ostringstream out;
    EXPECT_TRUE(WriteMazatrolStatusReply(out, production, "IGNORED", 7));
    // Nine letters and three spaces fill the 12 bytes.
    EXPECT_EQ(name_of(out.str()), "CYCLE OFF   ");

    production.cycle = kCycleOn;
    // The stream is shared by all the steps. Without emptying it the next reply would be appended,
    // and name_of would find the first one again.
    out.str("");
    // An empty reply text does not suppress the reply here, because the cycle supplies the name.
    EXPECT_TRUE(WriteMazatrolStatusReply(out, production, "", 7));
    EXPECT_EQ(name_of(out.str()), "CYCLE ON    ");

    MachineStatus setup;
    setup.state = kSetupState;
    out.str("");
    EXPECT_TRUE(WriteMazatrolStatusReply(out, setup, "SETUP", 8));
    EXPECT_FALSE(out.str().empty());
    out.str("");
    // Outside production the reply text is the only source of a name, so an empty one means false
    // and no output at all.
    EXPECT_FALSE(WriteMazatrolStatusReply(out, setup, "", 8));
    EXPECT_EQ(out.str(), "");
}

TEST(WriteMazatrolHeader, Format5HeaderLayout)
{
    MazatrolProgramInfo info(7);
    info.directory_block = Line("3000" "22B8" "01" + std::string(118, '0'));
    std::ostringstream out;
    WriteMazatrolHeader(out, 5, info, "MY COMMENT");
    const std::string header = out.str();
    // Stops the test on a wrong size, since substr throws when its start lies past the end. The
    // pieces checked below join without gaps: 14 + 507 + 7 + 124 + 33 + 2143 + 6 + 601 + 1 = 3436.
    ASSERT_EQ(header.size(), 3436u);
    EXPECT_EQ(header.substr(0, 14), "GBIFile\x00\x6C\x0D\x00\x00\x66\x09"_b);
    EXPECT_EQ(header.substr(14, 507), std::string(507, '\0'));
    // Byte 522 is the type, 7 for this model. Bytes 524 to 527 hold the work number low byte
    // first, so 0x22B8 from the directory block appears as B8 22 00 00.
    EXPECT_EQ(header.substr(521, 7), "\x01\x07\x01\xB8\x22\x00\x00"_b);
    EXPECT_EQ(header.substr(528, 124), std::string(124, '\0'));
    EXPECT_EQ(header.substr(652, 33), "\x01"_b + std::string(31, '\0') + "\x0E");
    EXPECT_EQ(header.substr(685, 2143), std::string(2143, '\0'));
    EXPECT_EQ(header.substr(2828, 6), "\xDE\x00\x08\x76\x00\x00"_b);
    // The comment starts at 2834 and is followed by NULs up to the closing byte: 10 characters and
    // 591 NULs make 601.
    EXPECT_EQ(header.substr(2834, 601), "MY COMMENT" + std::string(591, '\0'));
    EXPECT_EQ(header.back(), '\xAB');

    // Only format 5 among those tried has this header; for the others the function writes nothing
    // and is harmless to call.
    for (const TransferFormat format : {0, 1, 4, 6, 14}) {
        std::ostringstream other;
        WriteMazatrolHeader(other, format, info, "X");
        EXPECT_EQ(other.str(), "") << int(format);
    }
}

TEST(WriteMazatrolHeader, CommentRuleAndDefaults)
{
    test::ScopedTimeZone zone(test::kUsEasternTz);
    // 2026-03-04 17:05:00 UTC is 12:05 local (EST).
    ManualClock clock((std::int64_t{1772643900}) * 10'000'000);
    // The override refers to a clock declared before it, so it is destroyed first and never
    // outlives that clock. The time is in units of 100 nanoseconds, hence the seconds multiplied
    // by 10,000,000.
    ScopedClockOverride use(clock);
    const std::string stamped = "<<from OvraDNC 03/04/26 12:05 >>";

    const MazatrolProgramInfo info(0);  // no directory: work number 0; unknown model: type 6
    // A comment of 256 characters is still taken as it is. One of 300 is not shortened but
    // replaced by the stamp, just like an empty one. The first entry spells out the pair type
    // because bare braces give the loop nothing to deduce it from.
    for (const auto& [comment, expected] : {std::pair<std::string, std::string>{"", stamped},
                                            {std::string(300, 'C'), stamped},
                                            {std::string(256, 'C'), std::string(256, 'C')},
                                            {"X", "X"}}) {
        std::ostringstream out;
        WriteMazatrolHeader(out, 5, info, comment);
        const std::string header = out.str();
        ASSERT_EQ(header.size(), 3436u);
        EXPECT_EQ(header.substr(522, 6), "\x06\x01\x00\x00\x00\x00"_b);
        EXPECT_EQ(header.substr(2834, expected.size()), expected) << comment.size();
        // The byte after the comment must be NUL, so the text ends cleanly even at full length,
        // where this is offset 2834 + 256 = 3090.
        EXPECT_EQ(header[2834 + expected.size()], '\0');
    }
}

TEST(MazatrolConstantBlocks, AreTheLinkedDownloadTemplates)
{
    EXPECT_EQ(MazatrolCountBlock(), Line("3111000000010" + std::string(115, '0')));
    // The number field at 4 to 7 is zero but "01" already follows it, as it does after
    // SetMazatrolWorkNumber.
    EXPECT_EQ(MazatrolDirectoryBlock(), Line("300000000100" + std::string(116, '0')));
    EXPECT_EQ(MazatrolHeaderEndBlock(), Line("32" + std::string(126, '0')));
    EXPECT_EQ(MazatrolFinalBlock(), Line("20" + std::string(126, '0')));
    // Both calls must give the same address, which means that one lasting object is shared and not
    // built anew for each call.
    EXPECT_EQ(&MazatrolFinalBlock(), &MazatrolFinalBlock());
}

}  // namespace
}  // namespace ovra

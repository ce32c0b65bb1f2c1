/*
 * Byte strings in the numbered transfer formats are turned into typed elements and compared as
 * whole lists, checksum errors included. A stream is first positioned past any header and then
 * read element by element until a read fails; ReadAll wraps that order for most of the tests.
 * Further tests guess the format from the content, and write random lines and read them back so
 * that writer and reader check each other. The last one covers a line reader that accepts mixed
 * line ends.
 */
#include "activity/transfers/mazatrol.h"
#include "activity/transfers/program_element.h"
#include "activity/transfers/program_writers.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

namespace ovra {

// Found by gtest through the type's namespace.
inline void PrintTo(const ProgramElement& element, std::ostream* os)
{
    *os << "{" << int(element.kind) << ", \"" << element.text << "\"}";
}

namespace {

using Elements = std::vector<ProgramElement>;

ProgramElement Line(std::string text) { return {kElementLine, std::move(text)}; }
ProgramElement Start(std::string text) { return {kElementStart, std::move(text)}; }
ProgramElement End() { return {kElementEnd, {}}; }
// The default is the shared text for unreadable input. Checksum failures carry a message of their
// own, so those cases pass the text explicitly.
ProgramElement Unknown(std::string text = std::string(kUnknownElementText)) { return {kElementUnknown, std::move(text)}; }

Elements ReadAll(const std::string& bytes, TransferFormat format)
{
    std::istringstream in(bytes);
    // This must run before the first read, because formats 5 and 9 begin with a header that would
    // otherwise be read as elements.
    PositionElementStream(in, format);
    Elements elements;
    // One element is reused for every read, so the reader has to overwrite both kind and text.
    // Anything left from the previous element would show up in the comparison.
    ProgramElement element;
    while (ReadTypedElement(in, element, format)) elements.push_back(element);
    return elements;
}

std::string operator""_b(const char* text, std::size_t size) { return std::string(text, size); }

TEST(ReadTypedElement, EveryFormatsRules)
{
    struct Case {
        TransferFormat format;
        std::string bytes;
        Elements expected;
    };
    const std::string record(128, 'R');
    // Literals are split after hex escapes because "\x03" followed by "05" would otherwise be read
    // as one longer escape. The checksums are byte sums modulo 256: "ABC" gives 0x41 + 0x42 + 0x43
    // = 0xC6, or 198, and "1ABC" gives 0xF7. In format 3 "2D" opens a program although "2C" did so
    // before, because the unreadable "X" between them counts as a change of first character.
    const Case cases[] = {
        // 1: "p00" (+ STX) data with ETX checksum and EOT; "p02" ends.
        {1, "p00\x02G1X5\x03" "05\x04\np02\x04\n"_b, {Line("G1X5"), End()}},
        {1, "p00\x02G1X5\x03" "06\x04\n"_b, {Unknown("Checksum error, 6 does not match calculated value 5")}},
        {1, "p00G1X5\n\nxyz\n"_b, {Line("G1X5"), Unknown(), Unknown()}},
        {1, "p00\x02\x03" "00\x04\n"_b, {Line("")}},
        // 2: "p1" (+ STX) data, "_" or ETX before the checksum; "p2" ends.
        {2, "p1ABC\np1\x02" "ABC_C6\np1ABC\x03" "c6\np2\n"_b, {Line("ABC"), Line("ABC"), Line("ABC"), End()}},
        {2, "p1ABC_\np1ABC_1FF\np1ABC_C7\n"_b,
         {Unknown("Checksum error, 0 does not match calculated value 198"),
          Unknown("Checksum error, 0 does not match calculated value 198"),
          Unknown("Checksum error, 199 does not match calculated value 198")}},
        // 3: EOT-framed; a new program where the first digit changes.
        {3, "1A\x04" "1B\x04" "2C\x04" "X\x04" "2D_76\x04"_b, {Start("1A"), Line("1B"), Start("2C"), Unknown(), Start("2D")}},
        // 4: 0xFE-framed, 0xFF ends.
        {4, "1AB\xFE" "A\xFE\xFF" "2\xFE"_b, {Line("1AB"), Unknown(), End(), Line("2")}},
        // 5, 6, 9, 11: digit lines with "_" checksum, "p2" ends.
        {6, "p2\n1ABC_F7\n\nX\n"_b, {End(), Line("1ABC"), Unknown(), Unknown()}},
        {11, "1ABC\x03" "F7\r\np2\r\n"_b, {Line("1ABC"), End()}},
        // 7: EOT-framed, "11", "31", "20" open a program.
        {7, "11A\x03" "A3\x04" "31\x04" "20\x04" "12\x04" "X\x04"_b,
         {Start("11A"), Start("31"), Start("20"), Line("12"), Unknown()}},
        // 8: 128-byte records, a NUL ends, a short tail still counts.
        {8, record + std::string(1, '\0') + std::string(60, 'T'), {Line(record), End(), Line(std::string(60, 'T'))}},
        // 10: digit lines cut to 128 characters, programs by first digit.
        {10, "1A\n1B\n2" + std::string(200, 'C') + "\nX\n", {Start("1A"), Line("1B"), Start("2" + std::string(127, 'C')), Unknown()}},
        // 12: digit lines with ETX checksum, kinds as format 7.
        {12, "11A\x03" "A3\n12\n"_b, {Start("11A"), Line("12")}},
        // 13: STX-framed data lines; a line holding "LINKED" ends.
        {13, "\x02" "ABC\x03" "C6\x04\nLINKED\nLINK\n"_b, {Line("ABC"), End(), Unknown()}},
        {13, "\x02" "LINKED\x03" "B7\x04\n"_b, {Line("LINKED")}},
    };
    // Comparing whole lists also catches an element too many or too few, not just a wrong one.
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(c.bytes, c.format), c.expected) << "format " << int(c.format);
    }
}

TEST(ReadTypedElement, UnknownFormatFailsTheStream)
{
    // The input is a valid frame of format 1, so the failure comes from the format number and not
    // from the data.
    for (const TransferFormat format : {0, 14, 15, 16, 255}) {
        std::istringstream in("p00\x02X\x03" "58\x04\n");
        ProgramElement element;
        EXPECT_FALSE(ReadTypedElement(in, element, format)) << int(format);
    }
    std::istringstream in("data");
    // The failure is reported through the stream state, so a stream set to throw on failbit throws
    // here.
    in.exceptions(std::ios_base::failbit);
    ProgramElement element;
    EXPECT_THROW(ReadTypedElement(in, element, 14), std::ios_base::failure);
}

TEST(ReadTypedElement, TruncatedAndBinaryInputNeverThrows)
{
    // The long inputs hold a megabyte without a frame end, and 0x80 is negative where char is
    // signed. Reading must stay in bounds, make progress and come to an end on all of them.
    const std::string inputs[] = {"", "p", "p00\x02", "\x03\x04\xFE\xFF\x00"_b, std::string(1 << 20, '\x80'),
                                  "p1" + std::string(1 << 20, '7') + "_99"};
    for (TransferFormat format = 1; format <= 13; ++format) {
        for (const std::string& bytes : inputs) {
            const Elements elements = ReadAll(bytes, format);
            // The limit of 128 characters holds for every kind of element, error messages
            // included.
            for (const ProgramElement& element : elements) EXPECT_LE(element.text.size(), 128u);
        }
    }
}

TEST(CheckElementChecksum, CutsAndChecks)
{
    // The separator is the index of the character before the checksum digits. Without one, the
    // text is cut to length and nothing is checked.
    struct Case {
        std::string text;
        std::optional<std::size_t> separator;
        ProgramElement expected;
    };
    const std::string long_text(200, 'A');  // 128 * 'A' sums to 0x80 modulo 256
    // The sum covers only the 128 characters that are kept: all 200 would give 0xC8, yet "80" is
    // accepted. Digits are read up to the first character that is not hex, so "41Z" passes. A
    // value above 0xFF, such as "1FF", or no digits at all is reported as 0.
    const Case cases[] = {
        {long_text, std::nullopt, Line(std::string(128, 'A'))},
        {long_text + "_80", 200, Line(std::string(128, 'A'))},
        {"A_41", 1, Line("A")},
        {"A_041", 1, Line("A")},  // a leading zero keeps the value below 16
        {"A_41Z", 1, Line("A")},
        {"A_1FF", 1, Unknown("Checksum error, 0 does not match calculated value 65")},
        {"A_G", 1, Unknown("Checksum error, 0 does not match calculated value 65")},
        {"A_", 1, Unknown("Checksum error, 0 does not match calculated value 65")},
        {"_00", 0, Line("")},
    };
    for (const Case& c : cases) {
        ProgramElement element = Line(c.text);
        // Works in place: on a mismatch the element becomes unknown and its text is replaced by
        // the message, so the original data is gone.
        CheckElementChecksum(element, c.separator);
        EXPECT_EQ(element, c.expected) << c.text;
    }
    EXPECT_EQ(ElementChecksum(Line("G1X5")), 5);
    EXPECT_EQ(ElementChecksum("\xFF\xFF"), 0xFE);
}

TEST(PositionElementStream, SkipsTheHeadersOfFormats5And9)
{
    // The end of the header is found by its byte 0xAB and not by a fixed size. It stands at index
    // 3426 here, after the two bytes "xx", whereas a written header has it at 3435.
    std::string gbi(3424, 'p');
    gbi += "xx\xAB" "1A_72\n"_b;
    EXPECT_EQ(ReadAll(gbi, 5), Elements{Line("1A")});

    // Format 9 skips exactly 369 bytes. Filling them with 0xAB shows that this byte has no meaning
    // there.
    std::string format9(369, '\xAB');
    format9 += "1A_72\n";
    EXPECT_EQ(ReadAll(format9, 9), Elements{Line("1A")});

    EXPECT_TRUE(ReadAll(std::string(3000, 'x'), 5).empty());  // no header end at all
}

// ---------------------------------------------------------------------------
// Format detection

struct DetectionCase {
    const char* what;
    std::string bytes;
    TransferFormat expected;
};

// Places the given bytes at index 128, where several formats are told apart, with 200 more behind
// them. At128('A', "\x03" "AA\x04") therefore has ETX at 128 and EOT at 131.
std::string At128(char first, std::string_view at_128)
{
    std::string bytes(128, 'A');
    bytes[0] = first;
    bytes += at_128;
    bytes += std::string(200, 'A');
    return bytes;
}

TEST(DetectTransferFormat, RecognisesEveryFormat)
{
    std::string gbi_marked = "GBI" + std::string(3421, 'A') + "\xAB";
    std::string gbi_unmarked = "GBI" + std::string(4000, 'A');
    std::string gbi_with_text_marker = "GBIxp0" + std::string(4000, 'A');
    // Several rows fix which rule wins when two apply. A "p0" near the start beats "GBI", and ETX
    // with EOT beats a leading exclamation mark, while ETX alone does not. A marker behind 300
    // characters is not seen, so only the head of the file is searched for it.
    const DetectionCase cases[] = {
        {"empty file", "", 0},
        {"plain NC text", "%\nO1000\nG0X0\nM30\n%\n", 0},
        {"p0 marker", "xp0", 1},
        {"p2 then EOT", "p2\x04", 13},
        {"p2 ? p", "p2Ap", 2},
        {"p2 ? other", "p2AB", 11},
        {"p2 at end", "xxp2", 11},
        {"byte FF", "AB\xFF", 4},
        {"GBI with header end", gbi_marked, 5},
        {"GBI without header end", gbi_unmarked, 5},
        {"GBI, text marker wins", gbi_with_text_marker, 1},
        {"exclamation mark", At128('!', "A"), 6},
        {"ETX at 128, EOT at 131", At128('A', "\x03" "AA\x04"), 7},
        {"NUL first", "\0p0"_b, 8},
        {"15 A3", "\x15\xA3xyz", 9},
        {"0E 79", "\x0E\x79", 9},
        {"3 and LF at 128", At128('3', "\n"), 10},
        {"3 and CR LF at 128", At128('3', "\r\n"), 10},
        {"ETX at 128, LF at 131", At128('A', "\x03" "AA\n"), 12},
        {"STX first, ETX at 129", At128('\x02', "A\x03"), 13},
        {"ETX at 129 without STX", At128('A', "A\x03"), 0},
        {"! with ETX at 128 and EOT at 131", At128('!', "\x03" "AA\x04"), 7},
        {"! with ETX at 128 and nothing after", At128('!', "\x03" "AAB"), 6},
        {"marker after 256 characters", std::string(300, 'A') + "p0", 0},
    };
    test::TempDir dir;
    int index = 0;
    for (const DetectionCase& c : cases) {
        const auto path = dir.WriteFile("f" + std::to_string(index++), c.bytes);
        // The path and stream versions must agree on every case, so both get the same bytes.
        EXPECT_EQ(DetectTransferFormat(path), c.expected) << c.what;
        std::istringstream in(c.bytes);
        // With this bit set a plain read would deliver nothing and the content would look empty,
        // so detection has to reset the stream first.
        in.setstate(std::ios::eofbit);  // a stream read before
        EXPECT_EQ(DetectTransferFormat(in), c.expected) << c.what << " in memory";
    }
    EXPECT_EQ(DetectTransferFormat(""), 0);
    EXPECT_EQ(DetectTransferFormat(dir.Path() / "missing"), 0);
    EXPECT_EQ(DetectTransferFormat(dir.Path()), 0);  // a folder is no program
}

// ---------------------------------------------------------------------------
// Writing then reading back

std::string RandomText(std::mt19937& random, bool digit_first, bool avoid_start_prefixes)
{
    // Printable ASCII except "_", which some formats take as the checksum separator.
    static const std::string alphabet = [] {
        std::string chars;
        for (char c = ' '; c <= '~'; ++c) {
            if (c != '_') chars += c;
        }
        return chars;
    }();
    // Lines longer than 128 would be cut on reading and could not compare equal.
    std::uniform_int_distribution<std::size_t> length(1, 128);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    // Drawn as int because the standard does not allow character types for this distribution.
    std::uniform_int_distribution<int> digit('0', '9');
    // Draws again until the text is usable. In formats 7 and 12 a line that begins with "11", "31"
    // or "20" would read back as a program start and not as a line.
    for (;;) {
        std::string text(length(random), ' ');
        for (char& c : text) c = alphabet[pick(random)];
        if (digit_first) text[0] = static_cast<char>(digit(random));
        const std::string_view view(text);
        if (avoid_start_prefixes && (view.starts_with("11") || view.starts_with("31") || view.starts_with("20"))) {
            continue;
        }
        return text;
    }
}

// Supplies the bytes that PositionElementStream will skip. Other formats get an empty string, so
// callers can write the result without a check.
std::string HeaderFor(TransferFormat format)
{
    std::ostringstream out;
    if (format == 5) WriteMazatrolHeader(out, 5, MazatrolProgramInfo(7), "ROUND TRIP");
    if (format == 9) out << std::string(369, '\x15');
    return out.str();
}

TEST(TypedFormats, DataBlocksReadBackAsWritten)
{
    struct Rule {
        TransferFormat format;
        bool digit_first;
        bool avoid_start_prefixes;
    };
    const Rule rules[] = {{1, false, false}, {2, false, false}, {13, false, false}, {4, true, false},
                          {5, true, false},  {6, true, false},  {9, true, false},   {11, true, false},
                          {7, true, true},   {12, true, true}};
    // The fixed seed repeats the same texts on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(1217);
    for (const Rule& rule : rules) {
        std::ostringstream out;
        out << HeaderFor(rule.format);
        Elements written;
        for (int i = 0; i < 200; ++i) {
            written.push_back(Line(RandomText(random, rule.digit_first, rule.avoid_start_prefixes)));
            // Called for ordinary lines too: it writes the text with the framing and checksum of
            // the format.
            WriteProgramSeparator(out, written.back(), rule.format);
        }
        ASSERT_TRUE(out) << int(rule.format);
        EXPECT_EQ(ReadAll(out.str(), rule.format), written) << "format " << int(rule.format);
    }
}

TEST(TypedFormats, StartElementReadsBackAsEndThenLine)
{
    // In these formats a program start has no mark of its own. The writer puts the end mark before
    // the line, so the reader returns two elements for the one written.
    for (const TransferFormat format : {1, 2, 4, 5, 6, 9, 11, 13}) {
        std::ostringstream out;
        out << HeaderFor(format);
        WriteProgramSeparator(out, Start("1ABC"), format);
        EXPECT_EQ(ReadAll(out.str(), format), (Elements{End(), Line("1ABC")})) << int(format);
    }
}

TEST(ReadFileLineAnyEnding, AllLineEndsAndTheLastLine)
{
    test::TempDir dir;
    // "\r\n" and "\n\r" each count as one line end, but "\n\n" counts as two and gives the empty
    // line before "E". The last line has no end and is still returned.
    const auto path = dir.WriteFile("lines", "A\r\nB\n\rC\rD\n\nE"_b);
    const StdioFileHandle file = OpenCFile(path, "rb");
    ASSERT_NE(file, nullptr);
    std::vector<std::string> lines;
    std::string line;
    while (ReadFileLineAnyEnding(file.get(), line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"A", "B", "C", "D", "", "E"}));

    const auto empty = dir.WriteFile("empty", "");
    const StdioFileHandle none = OpenCFile(empty, "rb");
    // An empty file has no lines at all, as opposed to one empty line.
    EXPECT_FALSE(ReadFileLineAnyEnding(none.get(), line));
}

}  // namespace
}  // namespace ovra

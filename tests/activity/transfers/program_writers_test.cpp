/*
 * Compares the exact bytes written around and inside a program with fixed expectations. The tests
 * start with the small pieces, which are record separators with checksums, the name line, the tape
 * end and the NUL characters. They then run whole programs through string streams, where those
 * pieces surround the filtered lines. Errors are reported through the state of the output stream,
 * so the tests check it as well as the text.
 */
#include "activity/transfers/program_writers.h"

#include <gtest/gtest.h>

#include <sstream>

// Cases list only the fields that differ from their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace ovra {
namespace {

// Uses the literal's length, so zero bytes survive; the plain constructor would turn "\0" into an
// empty string.
std::string operator""_b(const char* text, std::size_t size) { return std::string(text, size); }

std::string Written(const ProgramElement& element, TransferFormat format)
{
    std::ostringstream out;
    WriteProgramSeparator(out, element, format);
    // Checked for each successful case, because a failed write shows in the stream state and not
    // in a return value.
    EXPECT_TRUE(out) << int(format);
    return out.str();
}

TEST(WriteProgramSeparator, GoldenBytesOfEveryFormat)
{
    struct Case {
        TransferFormat format;
        std::string separator;
        std::string data;  // of the text "A", checksum 0x41
    };
    // The literals are split on purpose: a hex escape takes all hex digits that follow, so "\x02A"
    // would be the single byte 0x2A and not 0x02 followed by "A".
    const Case cases[] = {
        {1, "p02\x04\n"_b, "p00\x02" "A\x03" "41\x04\n"_b},
        {2, "p2\n", "p1A_41\n"},
        {3, "p2\n", "A\x03" "41\x04"_b},
        {4, "\xFF", "A\xFE"},
        {5, "p2\r\n", "A_41\r\n"},
        {6, "p2\n", "A_41\n"},
        {7, "", "A\x03" "41\x04"_b},
        {8, "\0"_b, "A"},
        {9, "p2\r\n", "A_41\r\n"},
        {10, "", "A\n"},
        {11, "p2\n", "A_41\n"},
        {12, "", "A\x03" "41\n"_b},
        {13, "LINKED\n", "\x02" "A\x03" "41\x04\n"_b},
    };
    for (const Case& c : cases) {
        // An end element writes the separator and drops its text. A start element, two lines
        // below, writes the separator followed by the same bytes as a data line.
        EXPECT_EQ(Written({kElementEnd, "ignored"}, c.format), c.separator) << int(c.format);
        EXPECT_EQ(Written({kElementLine, "A"}, c.format), c.data) << int(c.format);
        EXPECT_EQ(Written({kElementStart, "A"}, c.format), c.separator + c.data) << int(c.format);
    }
    // Checksum digits are upper-case hex of the byte sum modulo 256.
    EXPECT_EQ(Written({kElementLine, "\xFF\xFF\x01"}, 2), "p1\xFF\xFF\x01_FF\n");
    // In the check above the bytes add up to 255 + 255 + 1 = 511, which leaves 255, or FF. Without
    // bytes the sum is 0 and is still written with two digits.
    EXPECT_EQ(Written({kElementLine, ""}, 6), "_00\n");
}

TEST(WriteProgramSeparator, UnknownFormatOrKindFailsAndWritesNothing)
{
    // The first three rows use formats outside 1 to 13, the others use kinds that are not line,
    // start or end. Both must be refused before the first byte goes out, so no half-written record
    // remains.
    const std::pair<ProgramElement, TransferFormat> cases[] = {
        {{kElementLine, "A"}, 0}, {{kElementLine, "A"}, 14}, {{kElementEnd, ""}, 15},
        {{kElementUnknown, "A"}, 1}, {{4, "A"}, 2}, {{255, "A"}, 13},
    };
    for (const auto& [element, format] : cases) {
        std::ostringstream out;
        WriteProgramSeparator(out, element, format);
        EXPECT_TRUE(out.fail()) << int(element.kind) << " in " << int(format);
        EXPECT_EQ(out.str(), "");
    }
    std::ostringstream throwing;
    // A caller that has enabled exceptions gets the same failure as a throw.
    throwing.exceptions(std::ios_base::failbit);
    EXPECT_THROW(WriteProgramSeparator(throwing, {kElementLine, "A"}, 14), std::ios_base::failure);
}

TEST(ProgramNameLine, PutsTheNameIntoTheTapeStart)
{
    struct Case {
        const char* tape_start;
        std::uint8_t end_of_block;
        const char* name;
        const char* expected;
    };
    // The byte 0x0E marks where the name goes, and it may occur more than once. Without it the
    // name is not used at all. Line feeds in the tape start follow the end-of-block kind, so kind
    // 2 turns each into CR LF.
    const Case cases[] = {
        {"%", 0, "ANY", "%"},
        {"%_N_\x0E_MPF", 0, "A.B", "%_N_A_B_MPF"},
        {"%_N\x0E", 0, "A.B", "%_NA.B"},            // only "%_N_" turns dots into "_"
        {"%\nO\x0E\n", 2, "P1", "%\r\nOP1\r\n"},
        {"\x0E/\x0E", 0, "X", "X/X"},
        {"", 0, "X", ""},
    };
    for (const Case& c : cases) {
        ProgramTextForm form;
        form.tape_start = c.tape_start;
        form.end_of_block = c.end_of_block;
        EXPECT_EQ(ProgramNameLine(form, c.name), c.expected) << c.tape_start;
    }
    ProgramTextForm form;
    form.tape_end = "%\n";
    // Kind 9 is not a known ending and falls back to a plain line feed.
    for (const auto& [kind, expected] : {std::pair{0, "%\n"}, {1, "%\r"}, {2, "%\r\n"}, {3, "%\n\r"}, {9, "%\n"}}) {
        form.end_of_block = static_cast<std::uint8_t>(kind);
        EXPECT_EQ(TapeEndText(form), expected) << kind;
    }
}

TEST(WriteNulCharacters, WritesTheConfiguredCount)
{
    // A negative count writes nothing, just like 0.
    for (const auto& [count, expected] : {std::pair{-1, 0u}, {0, 0u}, {3, 3u}}) {
        ProgramTextForm form;
        form.value_nu = count;
        std::ostringstream out;
        WriteNulCharacters(out, form);
        EXPECT_EQ(out.str(), std::string(expected, '\0')) << count;
    }
    std::ostringstream out;
    WriteTextPair(out, "AB", "CD");
    EXPECT_EQ(out.str(), "ABCD");
}

// Rows fill the fields by position and leave off the tail, so a new field belongs at the end and
// needs a default; elsewhere it would shift the values of existing rows.
struct TextCase {
    const char* what;
    std::string input;
    std::string expected;
    std::string name = "O1000";
    std::string start_text;
    bool comment_lines_only = false;
    TransferFormat format = 14;
};

std::string WriteText(const ProgramTextForm& form, const TextCase& c)
{
    std::istringstream in(c.input);
    std::ostringstream out;
    WriteProgramText(out, form, in, c.name, c.format, c.start_text, c.comment_lines_only);
    return out.str();
}

TEST(WriteProgramText, DefaultForm)
{
    const ProgramTextForm form;  // tape start "%", tape end "%" LF, LF line ends
    // The second row mixes CR LF, CR, LF CR and LF CR-free endings are all read as one line end,
    // so no empty lines appear. Output stops at the tape mark, and "NEVER" is not written. A start
    // text that is not found leaves just the tape start and tape end. With comment lines only, "G0
    // (A)" and ";B" stay while "G1" goes.
    const TextCase cases[] = {
        {"own name line and tape mark", "%\nO1000\nG0X0\nM30\n%\n", "%\nO1000\nG0X0\nM30\n%\n"},
        {"any line ending in", "%\r\nO1000\rG0X0\n\rM30\r\n%", "%\nO1000\nG0X0\nM30\n%\n"},
        {"no tape mark at the end", "%\nG0X0\nM30", "%\nG0X0\nM30\n%\n"},
        {"text after the tape mark", "%\nG0\nM30%REST\nNEVER\n", "%\nG0\nM30%\n"},
        {"empty input", "", "%\n%\n"},
        {"start text skips the lines before", "%\nO1\nO1000\nG0\n%\n", "%\nO1000\nG0\n%\n", "O1000", "O1000"},
        {"start text never found", "%\nO1\nG0\n%\n", "%\n%\n", "O1000", "O9"},
        {"comment lines only", "%\nG0 (A)\nG1\n;B\n%\n", "%\nG0 (A)\n;B\n%\n", "O1000", "", true},
        {"comment lines only in a typed format", "%\nG0 (A)\n%\n", "%\n%\n", "O1000", "", true, 1},
    };
    for (const TextCase& c : cases) EXPECT_EQ(WriteText(form, c), c.expected) << c.what;
}

TEST(WriteProgramText, NameLineEndCharacterAndLineEnds)
{
    ProgramTextForm form;
    form.tape_start = "%\nO\x0E";
    form.tape_end = "M30\n%\n";
    form.end_of_block = 2;
    form.char_qu = ';';
    // In the third row ";" cuts "G0;X" to "G0" and ends the program, so "G1" is lost but the tape
    // end still follows. In the last row "G0" is skipped up to the start text; "O7" already stands
    // in the name line and is not written a second time.
    const TextCase cases[] = {
        // The first line is no name line: the name line is written first, and
        // a first line holding the tape mark's first or last character is dropped.
        {"name line replaces the tape mark line", "%\nG0\n%\n", "%\r\nO1000\r\nG0\r\nM30\r\n%\r\n", "1000"},
        {"first line kept", "G0\nG1\n", "%\r\nO1000\r\nG0\r\nG1\r\nM30\r\n%\r\n", "1000"},
        {"end character ends the program", "G0;X\nG1\n", "%\r\nO7\r\nG0\r\nM30\r\n%\r\n", "7"},
        {"start text already in the header", "G0\nO7\nG1\n", "%\r\nO7\r\nG1\r\nM30\r\n%\r\n", "7", "O7"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(WriteText(form, c), c.expected) << c.what;
}

TEST(WriteProgramText, LinesAreFilteredForTheMachine)
{
    ProgramTextForm form;
    form.transmit.flag_3 = 1;
    form.transmit.value_c = -1;
    form.transmit.value_p = 4;
    form.transmit.text_14 = "X";
    form.transmit.text_15 = "Y";
    // Letters become upper case, "X" becomes "Y", and "o12" turns into "<12>". Removing a comment
    // leaves the blank before it, hence the space at both line ends.
    TextCase c{"filtered", "%\no12 (main)\ng0x1 (cut)\n%\n", "%\n<12> \nG0Y1 \n%\n"};
    EXPECT_EQ(WriteText(form, c), c.expected);
    // Upper case and the text replacement still apply in format 1, but comments and the "O" number
    // stay.
    c.format = 1;  // typed formats are not restyled
    c.expected = "%\nO12 (MAIN)\nG0Y1 (CUT)\n%\n";
    EXPECT_EQ(WriteText(form, c), c.expected);
}

TEST(WriteProgramTextPart, ModesWriteWholeProgramsPartsOrLines)
{
    const ProgramTextForm form;
    // The line after the tape mark shows which modes stop there and which copy everything.
    const std::string input = "%\nG0\nM30\n%\nAFTER\n";
    struct Case {
        int mode;
        std::string expected;
    };
    // Mode 7 gives the same result as mode 0: all lines pass, including the tape mark and "AFTER".
    const Case cases[] = {
        {2, "%\nG0\nM30\n%\n"},
        {1, "G0\nM30\n"},                  // no name line, no tape end; the tape mark still cuts
        {0, "%\nG0\nM30\n%\nAFTER\n"},     // lines only, no tape mark
        {7, "%\nG0\nM30\n%\nAFTER\n"},
    };
    for (const Case& c : cases) {
        std::istringstream in(input);
        std::ostringstream out;
        WriteProgramTextPart(out, form, in, "O1", 14, c.mode, "");
        EXPECT_EQ(out.str(), c.expected) << c.mode;
    }
    std::istringstream in("G5\n%\n");
    std::ostringstream out;
    WriteProgramTextPart(out, form, in, "O1", 14, 1, "");
    EXPECT_EQ(out.str(), "G5\n");  // a first line without the tape mark is kept
}

}  // namespace
}  // namespace ovra

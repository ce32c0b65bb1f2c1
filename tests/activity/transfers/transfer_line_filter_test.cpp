/*
 * Checks the editing of program text during a transfer. RestyleNcBlock rewrites the comments and
 * program names of one block by two style numbers, and FilterTransferLine upper-cases a line,
 * replaces text in it and then restyles it if the format allows. Both work in place and fill a
 * token vector that the caller owns and can reuse from call to call. The default settings of the
 * variants are checked too.
 */
#include "activity/transfers/transfer_line_filter.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

RemoteRequestSettings Styles(std::int32_t program_name_style, std::int32_t comment_style)
{
    RemoteRequestSettings settings(0);
    settings.value_p = program_name_style;
    settings.value_c = comment_style;
    return settings;
}

TEST(RestyleNcBlock, RewritesCommentsAndProgramNames)
{
    struct Case {
        std::int32_t program_name_style;
        std::int32_t comment_style;
        const char* block;
        const char* expected;
    };
    // In the first row the ";" comment gets parentheses around it, so the inner "(FAST)" has to
    // become "[FAST]"; otherwise its ")" would end the comment early.
    const Case cases[] = {
        {0, 1, "G0 ;MOVE (FAST)", "G0 (MOVE [FAST])"},
        {0, -1, "X1(A)Y2", "X1Y2"},
        {4, 0, "O1234", "<1234>"},
        {0, 0, "O1234 ;KEEP (ALL)", "O1234 ;KEEP (ALL)"},
        {0, 2, "G1 (CUT) X5", "G1 ;CUT X5"},          // a ";" comment runs to the end of the line
        {1, 0, "<PART7> :12 $3", "OPART7 O12 O3"},
        {2, 0, "O1 N2", ":1 N2"},
        {3, 9, "O1(A)", "$1(A)"},                      // unknown comment style keeps it
        {9, 1, "O1(A(B)", "O1(A[B)"},
        {0, 1, "/N1 (X) 'Q' [B]", "/N1 (X) 'Q' [B]"},  // block delete stays an other-character
        {0, -1, "(NOT CLOSED", "(NOT CLOSED"},        // an unclosed "(" is no comment
        {0, 1, "", ""},
    };
    // One vector serves the whole table, so tokens left over from an earlier block would show up
    // as a wrong result in a later row.
    std::vector<NcToken> tokens;
    for (const Case& c : cases) {
        std::string block = c.block;
        RestyleNcBlock(block, Styles(c.program_name_style, c.comment_style), tokens);
        EXPECT_EQ(block, c.expected) << c.block;
    }
}

TEST(RestyleNcBlock, LeavesTheTokensOfTheOriginalBlockWithoutDanglingViews)
{
    std::vector<NcToken> tokens;
    std::string block = "G1 (CUT)";
    RestyleNcBlock(block, Styles(0, -1), tokens);
    EXPECT_EQ(block, "G1 ");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[2].kind, nc_kind::kComment);  // callers ask whether the line had a comment
    // The comment's characters are gone from the block, so the token keeps its kind but gives up
    // its view.
    EXPECT_TRUE(tokens[2].text.empty());

    block = "G1 (KEEP)";
    RestyleNcBlock(block, Styles(0, 0), tokens);
    EXPECT_EQ(tokens[2].text.data(), block.data() + 3);  // untouched block: views stay valid
}

TEST(FilterTransferLine, UpperCaseReplaceAndRestyleInThatOrder)
{
    RemoteRequestSettings settings(0);
    std::vector<NcToken> tokens;

    settings.text_14 = "AA";
    settings.text_15 = "B";
    std::string line = "AAAA";
    FilterTransferLine(line, settings, 14, tokens);
    // Matches do not overlap and are taken from the left: "AAAA" holds two and gives "BB", while
    // "AAA" below holds one and keeps its last "A".
    EXPECT_EQ(line, "BB");
    line = "AAA";
    FilterTransferLine(line, settings, 0, tokens);
    EXPECT_EQ(line, "BA");

    settings.text_14 = "(";
    settings.text_15 = "";
    line = "G1 ((X";
    FilterTransferLine(line, settings, 0, tokens);
    EXPECT_EQ(line, "G1 X");

    // Upper case first, then the replacement sees the upper-cased text;
    // only ASCII letters change.
    settings = RemoteRequestSettings(0);
    settings.flag_3 = 1;
    settings.text_14 = "G0";
    settings.text_15 = "G00";
    // The lower-case "g0" matches "G0" only because upper-casing runs first. The bytes C3 A9 are
    // one UTF-8 letter and stay as they are, while the "t" between them changes.
    line = "g0 x1 (\xC3\xA9t\xC3\xA9)";
    FilterTransferLine(line, settings, 0, tokens);
    EXPECT_EQ(line, "G00 X1 (\xC3\xA9T\xC3\xA9)");

    // Restyling only for the plain-text formats.
    settings = Styles(0, -1);
    for (const std::uint8_t format : {0, 1, 13, 16}) {
        line = "X1(A)";
        FilterTransferLine(line, settings, format, tokens);
        EXPECT_EQ(line, "X1(A)") << int(format);
    }
    for (const std::uint8_t format : {14, 15}) {
        line = "X1(A)";
        FilterTransferLine(line, settings, format, tokens);
        EXPECT_EQ(line, "X1") << int(format);
    }
}

TEST(RemoteRequestSettings, VariantDefaults)
{
    const RemoteRequestSettings transmit(0);
    EXPECT_EQ(transmit.text_2, "O5555");
    EXPECT_EQ(transmit.text_4, "X5555");
    EXPECT_EQ(transmit.text_6, "X");
    EXPECT_EQ(transmit.flag_2, 0);
    const RemoteRequestSettings receive(1);
    EXPECT_EQ(receive.text_2, "");
    EXPECT_EQ(receive.text_4, "Y5555");
    EXPECT_EQ(receive.text_6, "O");
    EXPECT_EQ(receive.flag_2, 1);
    EXPECT_EQ(RemoteRequestSettings(7).text_2, "O5555");  // any other variant: transmit
}

}  // namespace
}  // namespace ovra

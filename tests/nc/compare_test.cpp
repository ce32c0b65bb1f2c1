#include "nc/document_compare.h"
#include "nc/text_edit_document.h"

#include "tests/nc/document_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace ovra {
namespace {

using test::SetText;

// One letter per line: '.' unmarked, '<' only in first, '>' only in second, '~' changed.
std::string MarksOf(const TextEditDocument& document)
{
    std::string marks;
    for (const TextLine& line : document.Lines()) {
        switch (line.flags & CompareMarkMask) {
        case 0: marks += '.'; break;
        case LineOnlyInFirst: marks += '<'; break;
        case LineOnlyInSecond: marks += '>'; break;
        case LineChanged: marks += '~'; break;
        default: marks += '?'; break;
        }
    }
    return marks;
}

TEST(Compare, MarksAndCountsTheDifferences)
{
    const struct { const char* name; const char* first; const char* second; int result; const char* first_marks; const char* second_marks; } cases[] = {
        {"identical", "G0 X0\nG1 X1\nM30", "G0 X0\nG1 X1\nM30", 0, "...", "..."},
        {"N words and spacing ignored", "N10 G01 X1\nN20 M30", "N20G01X1\nN40  M30", 0, "..", ".."},
        {"case matters", "G01 X1", "G01 x1", 1, "~", "~"},
        {"line appended to the first", "A1\nB2\nC3\nD4", "A1\nB2\nC3", 1, "...<", "..."},
        {"line appended to the second", "A1\nB2", "A1\nB2\nC3", 1, "..", "..>"},
        {"line changed in the middle", "A1\nB2\nC3\nD4\nE5", "A1\nB2\nX9\nD4\nE5", 1, "..~..", "..~.."},
        {"two lines deleted from the second", "A1\nB2\nC3\nD4\nE5\nF6", "A1\nB2\nE5\nF6", 2, "..<<..", "...."},
        {"one line against ten, found twice", "G1",
         "A1\nG1\nB1\nC1\nD1\nG1\nE1\nF1\nH1\nI1", 8, ".", ">.>>>.>>>>"},
        {"one line against ten, not found", "Q1",
         "A1\nB1\nC1\nD1\nE1\nF1\nG1\nH1\nI1\nJ1", 10, "~", "~>>>>>>>>>"},
        {"program against a new document", "G0 X1\nG1 Y2\nG2 Z3\nM30", "", 4, "~<<<", "~"},
        {"blocks moved", "A1\nB2\nC3\nD4", "C3\nD4\nA1\nB2", 4, "..<<", ">>.."},
        {"changes at both ends", "X1\nB2\nC3\nY4", "X9\nB2\nC3\nY9", 2, "~..~", "~..~"},
    };
    for (const auto& c : cases) {
        TextEditDocument first, second;
        SetText(first, c.first);
        SetText(second, c.second);
        first.SetLineFlags(0, LineBookmark | LineChanged);   // stale marks go, bookmarks stay
        EXPECT_EQ(first.Compare(second), c.result) << c.name;
        EXPECT_EQ(MarksOf(first), c.first_marks) << c.name;
        EXPECT_EQ(MarksOf(second), c.second_marks) << c.name;
        EXPECT_TRUE(first.GetLine(0).flags & LineBookmark) << c.name;

        first.ClearCompareMarks();
        second.ClearCompareMarks();
        EXPECT_EQ(MarksOf(first).find_first_not_of('.'), std::string::npos) << c.name;
        EXPECT_EQ(MarksOf(second).find_first_not_of('.'), std::string::npos) << c.name;
        EXPECT_EQ(first.GetLine(0).flags, LineBookmark) << c.name;
    }
}

TEST(Compare, DocumentWithoutLinesComparesAsEmpty)
{
    TextEditDocument never_opened, program;
    SetText(program, "A1\nB2");
    EXPECT_EQ(never_opened.Compare(program), 2);
    EXPECT_EQ(MarksOf(program), ">>");
    TextEditDocument other_never_opened;
    EXPECT_EQ(never_opened.Compare(other_never_opened), 0);
}

// Longest common subsequence length by the full table, for checking results.
std::size_t LcsLength(const std::vector<int>& a, const std::vector<int>& b)
{
    std::vector<std::vector<std::size_t>> t(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;)
            t[i][j] = a[i] == b[j] ? t[i + 1][j + 1] + 1 : std::max(t[i + 1][j], t[i][j + 1]);
    return t[0][0];
}

std::string TextOfLines(const std::vector<int>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\nG" : "G") + std::to_string(lines[i]);
    return text;
}

// Both procedures must find a shortest edit: the unmarked lines of both
// programs are the same sequence, and it is a longest common one.
TEST(Compare, MarksFormAShortestEditOnRandomPrograms)
{
    std::mt19937 random(12345);
    for (int round = 0; round < 400; ++round) {
        const bool lengths_differ = round % 2 == 1;   // odd rounds take the LCS procedure
        const std::size_t n = 1 + random() % 30;
        const std::size_t m = lengths_differ ? n * 3 + 1 + random() % 10 : n + random() % (n / 2 + 1);
        std::vector<int> a(n), b(m);
        for (int& line : a)
            line = static_cast<int>(random() % 6);
        for (std::size_t j = 0; j < m; ++j)   // distinct lines in the longer program when lengths differ
            b[j] = lengths_differ ? static_cast<int>(j) : static_cast<int>(random() % 6);
        if (round % 4 == 2)
            std::swap(a, b);

        TextEditDocument first, second;
        SetText(first, TextOfLines(a));
        SetText(second, TextOfLines(b));
        const int result = first.Compare(second);
        ASSERT_GE(result, 0);

        std::vector<int> kept_a, kept_b;
        std::size_t marked = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            (first.GetLine(i).flags & CompareMarkMask) ? ++marked : (kept_a.push_back(a[i]), 0u);
        for (std::size_t j = 0; j < b.size(); ++j)
            (second.GetLine(j).flags & CompareMarkMask) ? ++marked : (kept_b.push_back(b[j]), 0u);
        ASSERT_EQ(kept_a, kept_b) << "round " << round;
        ASSERT_EQ(kept_a.size(), LcsLength(a, b)) << "round " << round;
        ASSERT_LE(static_cast<std::size_t>(result), marked) << "round " << round;
    }
}

// A program of `lines` blocks, the i-th "G<i + offset>", so two of them
// share no line when their offsets are far apart.
std::string NumberedProgram(std::size_t lines, std::size_t offset)
{
    std::string text;
    for (std::size_t i = 0; i < lines; ++i)
        text += (i ? "\nG" : "G") + std::to_string(i + offset);
    return text;
}

// Smart Compare searches on another thread and marks only when the search
// is taken: the same marks as Compare, and none at all after a cancel.
TEST(Compare, TheSearchApartFromTheMarkingGivesCompareMarksOrNothingWhenCancelled)
{
    const struct { const char* name; std::string first, second; } cases[] = {
        {"middle snake", "A1\nB2\nC3\nD4\nE5", "A1\nX9\nC3\nE5\nF6"},
        {"LCS", "G1\nG5", NumberedProgram(40, 0)},
    };
    for (const auto& c : cases) {
        TextEditDocument first, second, first_copy, second_copy;
        for (auto [document, text] : {std::pair{&first, &c.first}, {&first_copy, &c.first}, {&second, &c.second},
                                      {&second_copy, &c.second}})
            SetText(*document, *text);
        const int expected = first_copy.Compare(second_copy);

        BackgroundCompare search(first, second);
        CompareMarks marks = search.Take();
        EXPECT_FALSE(marks.cancelled) << c.name;
        EXPECT_EQ(marks.differences, expected) << c.name;
        EXPECT_EQ(MarksOf(first).find_first_not_of('.'), std::string::npos) << c.name << ": marked before applied";
        ApplyCompareMarks(first, second, marks);
        EXPECT_EQ(MarksOf(first), MarksOf(first_copy)) << c.name;
        EXPECT_EQ(MarksOf(second), MarksOf(second_copy)) << c.name;

        // Cancelled before it starts (as a Cancel during the search is seen
        // at the next row or line it reads): old marks stay as they are.
        CompareProgress progress;
        progress.Cancel();
        first.SetLineFlags(0, LineBookmark | LineOnlyInFirst);
        const std::string first_before = MarksOf(first), second_before = MarksOf(second);
        marks = FindDifferences(first, second, progress);
        EXPECT_TRUE(marks.cancelled) << c.name;
        EXPECT_EQ(marks.differences, -1) << c.name;
        ApplyCompareMarks(first, second, marks);
        EXPECT_EQ(MarksOf(first), first_before) << c.name;
        EXPECT_EQ(MarksOf(second), second_before) << c.name;
        EXPECT_EQ(first.GetLine(0).flags, LineBookmark | LineOnlyInFirst) << c.name;
    }
}

// A compare whose LCS table has 10^10 cells (minutes) stops at Cancel:
// Cancel returns once the search thread has, without marks.
TEST(Compare, CancelStopsALongSearchAndMarksNothing)
{
    TextEditDocument first, second;
    SetText(first, NumberedProgram(400'000, 0));
    SetText(second, NumberedProgram(25'000, 1'000'000));
    BackgroundCompare search(first, second);
    while (search.PerMille() < 100 && !search.WaitFor(std::chrono::milliseconds(10))) {
    }   // into the search proper, past reading the lines
    EXPECT_FALSE(search.Done());
    search.Cancel();
    EXPECT_TRUE(search.Done());
    const CompareMarks marks = search.Take();
    EXPECT_TRUE(marks.cancelled);
    EXPECT_EQ(MarksOf(second).find_first_not_of('.'), std::string::npos);
}

}  // namespace
}  // namespace ovra

#include "editor/backplot/backplot_interpreter.h"

#include "nc/text_edit_document.h"
#include "tests/editor/backplot/plot_case.h"
#include "tests/nc/document_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovra {
namespace {

// A program interpreted once, with everything the interpreter reads.
struct Plot {
    TextEditDocument document;
    PlotViewState view;
    std::unique_ptr<BackplotInterpreter> interpreter;

    explicit Plot(const std::string& program, PlotViewState settings = {})
        : view(settings)
    {
        test::SetText(document, program);
        interpreter = std::make_unique<BackplotInterpreter>(document, view);
        interpreter->SetPalette(test::DefaultPalette());
        interpreter->RebuildPath();
    }

    std::vector<PathPoint> Points(SeriesKey key) const
    {
        std::vector<PathPoint> points;
        for (std::uint64_t slot = 0; slot < interpreter->Path().SlotCount(); ++slot)
            if (const PathPoint point = interpreter->Path().PointAt(key, slot); !IsGapPoint(point))
                points.push_back(point);
        return points;
    }
};

std::vector<std::int32_t> Codes(const GCodeSet& set)
{
    std::vector<std::int32_t> codes;
    set.ForEach([&](std::int32_t code) { codes.push_back(code); });
    return codes;
}

TEST(ApplyGCode, CancelsTheCodesOfItsGroupThenEntersItself)
{
    // Both sets start holding every code the table names, and 5 and 1000,
    // which no G word cancels.
    const std::vector<std::int32_t> all = {0, 1, 2, 3, 5, 17, 18, 19, 32, 33, 70, 71, 76, 80, 81, 82, 92, 1000};
    const struct {
        std::int32_t code;
        std::vector<std::int32_t> block;
        std::vector<std::int32_t> modal;
    } cases[] = {
        {0, {0, 3, 5, 17, 18, 19, 32, 33, 70, 71, 76, 80, 81, 82, 1000},
         {0, 5, 17, 18, 19, 70, 71, 80, 81, 82, 1000}},
        {1, {1, 3, 5, 17, 18, 19, 32, 33, 70, 71, 76, 80, 81, 82, 92, 1000},
         {1, 5, 17, 18, 19, 70, 71, 80, 81, 82, 92, 1000}},
        {2, {2, 3, 5, 17, 18, 19, 32, 33, 70, 71, 76, 80, 81, 82, 92, 1000},
         {2, 5, 17, 18, 19, 70, 71, 80, 81, 82, 92, 1000}},
        {3, all, {3, 5, 17, 18, 19, 70, 71, 80, 81, 82, 92, 1000}},
        {32, {1, 5, 17, 18, 19, 32, 33, 70, 71, 76, 80, 81, 82, 92, 1000},
         {5, 17, 18, 19, 32, 70, 71, 80, 81, 82, 92, 1000}},
        {33, {1, 5, 17, 18, 19, 32, 33, 70, 71, 76, 80, 81, 82, 92, 1000},
         {5, 17, 18, 19, 33, 70, 71, 80, 81, 82, 92, 1000}},
        {76, {1, 5, 17, 18, 19, 32, 33, 70, 71, 76, 80, 81, 82, 92, 1000},
         {5, 17, 18, 19, 70, 71, 76, 80, 81, 82, 92, 1000}},
        {17, all, {0, 1, 2, 3, 5, 17, 32, 33, 70, 71, 76, 80, 81, 82, 92, 1000}},
        {18, all, {0, 1, 2, 3, 5, 18, 32, 33, 70, 71, 76, 80, 81, 82, 92, 1000}},
        {19, all, {0, 1, 2, 3, 5, 19, 32, 33, 70, 71, 76, 80, 81, 82, 92, 1000}},
        {70, all, {5, 17, 18, 19, 70, 80, 92, 1000}},
        {92, all, {5, 17, 18, 19, 70, 80, 92, 1000}},
        {71, all, {5, 17, 18, 19, 71, 80, 92, 1000}},
        {80, {0, 1, 2, 3, 5, 17, 18, 19, 32, 33, 70, 71, 80, 92, 1000},
         {0, 1, 2, 3, 5, 17, 18, 19, 70, 71, 80, 92, 1000}},
        {81, all, {5, 17, 18, 19, 80, 81, 82, 92, 1000}},
        {82, all, {5, 17, 18, 19, 80, 81, 82, 92, 1000}},
        {5, all, all},
        {-7, [&] { auto codes = all; codes.insert(codes.begin(), -7); return codes; }(),
         [&] { auto codes = all; codes.insert(codes.begin(), -7); return codes; }()},
    };
    for (const auto& c : cases) {
        GCodeSet block;
        GCodeSet modal;
        for (std::int32_t code : all) {
            block.Insert(code);
            modal.Insert(code);
        }
        ApplyGCode(block, modal, c.code);
        EXPECT_EQ(Codes(block), c.block) << "G" << c.code;
        EXPECT_EQ(Codes(modal), c.modal) << "G" << c.code;
    }
}

TEST(BackplotInterpreter, WordsItCannotReadChangeNothing)
{
    // After G1 X1 Y2 Z3 every block repeats the same feed point.
    const char* const junk[] = {
        "X-",                       // a sign alone
        "X--5 Y+-2",                // no number the C library reads
        "G",                        // a letter without a value
        "G99999999999",             // beyond 32 bits
        "M99999999999999999999",    // beyond 64 bits
        "G500 G-3",                 // unknown G codes enter the modal set and draw nothing else
        "A5 B6 C7",                 // letters the plot ignores
        "E1 H2 L3 N4 O5 :6 $7",     // ignored words and program names
        "x5 y6 g0",                 // lower case is no address
        "#100=5 G#1 X[#2]",         // macro text
        "(X5 Y6) ;Z7",              // comments
        "X\xC3\x9F Y\x7F",          // characters outside ASCII and control characters
        "T T+ T1.5.5",              // no tool: T1 is read from "1.5" as the C library does
    };
    std::string program = "G1 X1 Y2 Z3";
    for (const char* line : junk)
        program += std::string("\n") + line;
    Plot plot(program);
    EXPECT_EQ(plot.interpreter->Path().SeriesKeys(), (std::vector<SeriesKey>{NoToolSeries, 1}));
    std::vector<PathPoint> points = plot.Points(NoToolSeries);
    for (const PathPoint& point : plot.Points(1))
        points.push_back(point);
    ASSERT_EQ(points.size(), std::size(junk) + 1);
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(points[i], (PathPoint{1, 2, 3, i})) << "line " << i;
    EXPECT_TRUE(plot.interpreter->ModalCodes().Contains(1));
    EXPECT_TRUE(plot.interpreter->ModalCodes().Contains(500));
    EXPECT_TRUE(plot.interpreter->ModalCodes().Contains(-3));
}

TEST(BackplotInterpreter, ArcDirectionFollowsLatheModeAndTheZxPlane)
{
    const struct {
        const char* program;
        bool latheMode;
        std::int32_t plane;
        std::int32_t expected;   // the arc code in force afterwards
    } cases[] = {
        {"G2", false, 1, 2},
        {"G3", false, 1, 3},
        {"X10 G2", false, 1, 3},   // X given earlier in the block: the ZX plane's direction
        {"Z10 G3", false, 1, 2},
        {"G2 X10", false, 1, 2},   // X after the G word changes nothing
        {"X10 G2", true, 1, 2},    // lathe mode's exchange and the ZX exchange cancel
        {"G2", true, 1, 3},
        {"G18\nG2", false, 1, 3},
        {"G18\nG2", false, 0, 3},  // the lathe view exchanges once whatever the plane
        {"X10 G2", false, 0, 3},
        {"G18 G2", false, 1, 3},   // G18 is in force from its own word on
    };
    for (const auto& c : cases) {
        Plot plot(c.program, PlotViewState{1, c.plane, c.latheMode, true});
        const GCodeSet& modal = plot.interpreter->ModalCodes();
        EXPECT_TRUE(modal.Contains(c.expected) && !modal.Contains(5 - c.expected))
            << c.program << (c.latheMode ? " lathe mode" : "") << " plane " << c.plane;
    }
}

TEST(BackplotInterpreter, LaterBlockNumberWins)
{
    Plot plot("N10 G1 X1\nN20 X2\n/N30 X3\nN10 X4\nX5 N40\nG1 N\nN9999999999999999999999 X6");
    EXPECT_EQ(plot.interpreter->FindBlock(10), std::optional<std::uint64_t>(3));
    EXPECT_EQ(plot.interpreter->FindBlock(20), std::optional<std::uint64_t>(1));
    EXPECT_EQ(plot.interpreter->FindBlock(30), std::nullopt);   // hidden by block skip
    EXPECT_EQ(plot.interpreter->FindBlock(40), std::optional<std::uint64_t>(4));
    // An N word without a readable number is block 0; the later one wins.
    EXPECT_EQ(plot.interpreter->FindBlock(0), std::optional<std::uint64_t>(6));
}

TEST(BackplotInterpreter, FourDigitToolsMakeALatheProgram)
{
    const struct {
        const char* program;
        PlotViewState view;
        bool switches;
    } cases[] = {
        {"T0101\nG0 X40 Z5", {1, 1, false, true}, true},
        {"T0101\nG0 X40 Z5", {1, 3, false, true}, true},
        {"T0101\nG0 X40 Z5", {2, 1, false, true}, false},   // 3D stays 3D
        {"T1\nG0 X40 Z5", {1, 1, false, true}, false},
        {"T 0101", {1, 1, false, true}, true},              // the blank after the letter is not a digit
        {"T-101", {1, 1, false, true}, true},               // four characters after the letter
        {"T0101\nT0101\nT1", {1, 1, false, true}, true},    // another tool keeps its own flag
        {"T0101\nT1\nT101", {1, 1, false, true}, false},    // the last T word selecting 101 decides
    };
    for (const auto& c : cases) {
        Plot plot(c.program, c.view);
        EXPECT_EQ(plot.interpreter->DetectLatheView(), c.switches) << c.program;
        EXPECT_EQ(plot.view.PlaneView, c.switches ? 0 : c.view.PlaneView) << c.program;
    }
}

TEST(BackplotInterpreter, BoundsGrowOverRebuildsUntilCleared)
{
    TextEditDocument document;
    test::SetText(document, "G0 X10 Y-5 Z3");
    PlotViewState view{2, 1, false, true};
    BackplotInterpreter interpreter(document, view);
    interpreter.RebuildPath();
    test::SetText(document, "G0 X1 Y1 Z1");
    interpreter.RebuildPath();
    EXPECT_EQ(interpreter.Bounds(), (PathBounds{0, 10, -5, 1, 0, 3}));
    interpreter.Bounds().Clear();
    interpreter.RebuildPath();
    EXPECT_EQ(interpreter.Bounds(), (PathBounds{0, 1, 0, 1, 0, 1}));
}

TEST(BackplotInterpreter, CurrentLineMovesOnlyInAWholeProgramPass)
{
    Plot plot("G1 X1\nX2\nX3");
    EXPECT_EQ(plot.interpreter->CurrentLine(), 2U);
    BlockState state;
    PathCollector scratch;
    plot.interpreter->InterpretProgram(state, scratch, 0, 1);
    EXPECT_EQ(plot.interpreter->CurrentLine(), 2U);
    ASSERT_EQ(scratch.SlotCount(), 2U);
    EXPECT_EQ(scratch.PointAt(NoToolSeries, 0), (PathPoint{1, 0, 0, 2}));   // tagged with the current line
    // A range past the end is clamped; one starting past it reads nothing.
    PathCollector clamped;
    plot.interpreter->InterpretProgram(state, clamped, 2, 99);
    EXPECT_EQ(clamped.SlotCount(), 1U);
    PathCollector none;
    plot.interpreter->InterpretProgram(state, none, 3, 99);
    EXPECT_EQ(none.SlotCount(), 0U);
}

TEST(BackplotInterpreter, StopsAtThePointCapAndSaysSo)
{
    TextEditDocument document;
    test::SetText(document, "G1 X1\nX2\nX3\nX4\nX5\nX6\nG0 X7");
    PlotViewState view{2, 1, false, true};
    BackplotInterpreter interpreter(document, view, BackplotLimits{.maxSlots = 5});
    interpreter.RebuildPath();
    EXPECT_TRUE(interpreter.Truncated());
    EXPECT_EQ(interpreter.Path().SlotCount(), 4U);
    EXPECT_EQ(interpreter.Bounds().XMax, 4);
    EXPECT_FALSE(interpreter.Path().HasSeries(RapidSeries));
    // A shorter program fits again.
    test::SetText(document, "G1 X1");
    interpreter.RebuildPath();
    EXPECT_FALSE(interpreter.Truncated());
}

TEST(BackplotInterpreter, ReadsHugeLinesInOnePass)
{
    // A 10 MB number no type holds, a 10 MB comment and a line of a million
    // words: read in one pass each, nothing stored from the unreadable one.
    std::string program = "G1 X1" + std::string(10'000'000, '9') + " Y2\n(" + std::string(10'000'000, 'C') + ") Z3\n";
    for (int i = 0; i < 1'000'000; ++i)
        program += i % 2 == 0 ? "X4" : "Y5";
    Plot plot(program);
    const std::vector<PathPoint> points = plot.Points(NoToolSeries);
    ASSERT_EQ(points.size(), 3U);
    EXPECT_EQ(points[0], (PathPoint{0, 2, 0, 0}));
    EXPECT_EQ(points[1], (PathPoint{0, 2, 3, 1}));
    EXPECT_EQ(points[2], (PathPoint{4, 5, 3, 2}));
}

}  // namespace
}  // namespace ovra

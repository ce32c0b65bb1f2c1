/*
 * Runs the backplot interpreter over short programs with drilling, roughing, finishing and
 * threading cycles and checks that they end, what they draw and what they leave behind. Each test
 * puts a program into a document, builds an interpreter on that document and a view, and calls
 * RebuildPath. Results are then read from the collected path, from the cycle state or from the
 * truncation flag. Cycle state belongs to the interpreter and partly survives a rebuild, so tests
 * that depend on it deliberately reuse one interpreter or create a fresh one.
 */
#include "editor/backplot/backplot_interpreter.h"

#include "nc/text_edit_document.h"
#include "tests/editor/backplot/plot_case.h"
#include "tests/nc/document_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

namespace ovra {
namespace {

// The second value is the plane, and 0 selects the lathe view. The third is lathe mode, a separate
// setting that stays off in both views here.
constexpr PlotViewState kLatheView{1, 0, false, true};
constexpr PlotViewState k3D{2, 1, false, true};

// The lines that produced some point of the path.
std::vector<std::uint64_t> DrawnLines(const PathCollector& path)
{
    std::vector<std::uint64_t> lines;
    for (SeriesKey key : path.SeriesKeys())
        for (std::uint64_t slot = 0; slot < path.SlotCount(); ++slot)
            if (const PathPoint point = path.PointAt(key, slot); !IsGapPoint(point) && key != MirrorSeries)
                lines.push_back(point.line);
    // A cycle puts many points on one line, and unique removes only neighbouring duplicates, hence
    // the sort first.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

// Every cycle loop ends: each program is rebuilt on a thread of its own. On a
// quiet machine each takes milliseconds; the bound is generous so that a
// loaded machine running the sanitizers never fails it, while a loop that
// never ends still does. A hang fails the test and ends the run, as the stuck
// thread cannot be stopped.
TEST(CannedCycles, EveryProgramEndsPromptly)
{
    const std::string contour = "N100 G0 X20\nG1 Z-20\nX30 Z-30\nN200 X50 Z-40\n";
    // The programs push each loop towards the inputs that could stall it: steps that are zero or
    // negative, a G70 that lies inside the range it replays, P and Q reversed or naming no block,
    // and steps lost to rounding. Floats near 1000 are about 0.00006 apart, so subtracting
    // 0.00000001 in float would leave the value where it was.
    const struct {
        const char* name;
        std::string program;
        PlotViewState view;
    } cases[] = {
        {"arcs", "G17 G2 X10 Y0 I5 J0\nG3 X0 Y0 I-5\nG2 X10 Y0 R10\nG2 X0 Y0 R-10\nG3 X10 Y0 R4\nG18 G2 X20 Z-10 K5",
         k3D},
        {"huge arcs", "G2 X100000000000000000000000000000000000000 Y0 R1\nG3 X0 Y0 I99999999999999999999999999999999\n"
                      "G2 X10 Y0 R1000000000000000000000000000000",
         k3D},
        {"drilling", "G0 X0 Y0 Z50\nG81 X10 Y10 Z-5 R2\nX20\nG80", k3D},
        {"drilling without R or Z", "G81 X10\nX20\nX30", k3D},
        {"G70 replay", "G0 X0 Z0\n" + contour + "G70 P100 Q200", kLatheView},
        {"G70 inside its own contour", "N100 G1 X1\nG70 P100 Q200\nG71 P100 Q200 U1 W1 D10000 F1\nN200 X2",
         kLatheView},
        {"G70 P after Q, P and Q naming nothing", "N100 X1\nN200 X2\nG70 P200 Q100\nG70 P7 Q8\nG70 P100 Q8",
         kLatheView},
        {"G71 two blocks", "G0 X50 Z2\nG71 U3 R0.5\nG71 P100 Q200 U0.4 W0.1 F0.25\n" + contour, kLatheView},
        {"G71 one block", "G0 X50 Z2\nG71 P100 Q200 U0.4 W0.1 D30000 F0.25\n" + contour, kLatheView},
        {"G71 from Z 40000", "G0 X50 Z40000\nG71 U3 R0.5\nG71 P100 Q200 U0.4 W0.1 F0.25\n" + contour, kLatheView},
        {"G71 depth 0.00000001 at X 1000",
         "G0 X2000 Z2\nG71 U0.00000001 R0.5\nG71 P100 Q200 U0.4 W0.1 F0.25\n" + contour, kLatheView},
        {"G71 depth 0.0001 at X 1000 in one block", "G0 X2000 Z2\nG71 P100 Q200 U0.4 W0.1 D1 F0.25\n" + contour,
         kLatheView},
        {"G71 depth 0 and below", "G0 X50 Z2\nG71 U0 R0.5\nG71 P100 Q200 U0.4 W0.1 F0.25\nG71 U-3 R1\n"
                                  "G71 P100 Q200 U0.4 W0.1 F0.25\nG71 P100 Q200 U0 W0 D0 F1\n" + contour,
         kLatheView},
        {"G71 with a contour of one point", "G0 X50 Z2\nG71 U3 R0.5\nG71 P100 Q100 U0.4 W0.1 F0.25\nN100 G1 X20",
         kLatheView},
        {"G71 at coordinates near float's end",
         "G0 X600000000000000000000000000000000000000 Z300000000000000000000000000000000000000\n"
         "G71 U1 R1\nG71 P100 Q200 U0 W0 F1\n" + contour,
         kLatheView},
        {"G76 two blocks", "G0 X25 Z5\nG76 P020060 Q200 R0.05\nG76 X24 Z-20 P1000 Q500 F1.5", kLatheView},
        {"G76 one block", "G0 X25 Z5\nG76 X24 Z-20 I0 K1 D500 P1 F1.5", kLatheView},
        {"G76 D0", "G0 X25 Z5\nG76 X24 Z-20 I0 K1 D0 P1 F1.5", kLatheView},
        {"G76 tiny first depth far out", "G0 X2000 Z5\nG76 X24 Z-20 I0 K1 D0.000001 P1 F1.5", kLatheView},
        {"G76 P of 20 digits", "G0 X25 Z5\nG76 P99999999999999999999 Q200 R0.05\nG76 X24 Z-20 P1000 Q500 F1.5",
         kLatheView},
        {"G76 outside the lathe view", "G0 X25 Z5\nG76 X24 Z-20 I0 K1 D500 P1 F1.5", k3D},
        {"G92", "G0 X30 Z5\nG92 X24 Z-20 F1.5\nX23\nX22", kLatheView},
    };
    for (const auto& c : cases) {
        TextEditDocument document;
        test::SetText(document, c.program);
        // The interpreter can change the view it is given, as it does when it detects a lathe
        // program, so it gets a copy of the constant table entry.
        PlotViewState view = c.view;
        BackplotInterpreter interpreter(document, view);
        std::packaged_task<void()> rebuild([&] { interpreter.RebuildPath(); });
        // The future has to be taken before the task is moved into the thread. Unlike one from
        // std::async, it does not block when destroyed, so the timeout can take effect.
        std::future<void> done = rebuild.get_future();
        std::thread worker(std::move(rebuild));
        if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << c.name << ": still interpreting after 30 seconds";
            // Written to stderr as well, because abort need not flush buffered standard output and
            // the name of the case could be lost.
            std::fprintf(stderr, "%s hangs\n", c.name);
            // Leaving the scope is no way out: destroying a thread that is still joinable
            // terminates the program, and the stuck one still uses the document and interpreter by
            // reference.
            std::abort();
        }
        // The future becomes ready slightly before the thread ends, so the join comes before the
        // interpreter and document go out of scope.
        worker.join();
    }
}

TEST(CannedCycles, CyclesThatCouldNeverEndDrawNothing)
{
    const std::string contour = "N100 G0 X20\nG1 Z-20\nN200 X50 Z-40\n";
    const struct {
        const char* name;
        std::string program;
        std::uint64_t cycleLine;
    } cases[] = {
        {"G71 depth 0", "G0 X50 Z2\nG71 U0 R0.5\nG71 P100 Q200 U0.4 W0.1 F0.25\n" + contour, 2},
        {"G71 depth below 0", "G0 X50 Z2\nG71 U-2 R0.5\nG71 P100 Q200 U0.4 W0.1 F0.25\n" + contour, 2},
        {"G71 one block with D0", "G0 X50 Z2\nG71 P100 Q200 U0.4 W0.1 D0 F0.25\n" + contour, 1},
        {"G71 contour block without a depth block", "G0 X50 Z2\nG71 P100 Q200 U0.4 W0.1 F0.25\n" + contour, 1},
        {"G76 D0", "G0 X25 Z5\nG76 X24 Z-20 I0 K1 D0 P1 F1.5", 1},
        {"G76 first depth 0", "G0 X25 Z5\nG76 P020060 Q200 R0.05\nG76 X24 Z-20 P1000 Q0 F1.5", 2},
        {"G76 first depth below 0", "G0 X25 Z5\nG76 X24 Z-20 I0 K1 D-500 P1 F1.5", 1},
        {"G76 first depth too small to grow", "G0 X25 Z5\nG76 X24 Z-20 I0 K1 D0.000000000000000000000000000000000000000000003 P1 F1.5", 1},
    };
    for (const auto& c : cases) {
        TextEditDocument document;
        test::SetText(document, c.program);
        PlotViewState view = kLatheView;
        BackplotInterpreter interpreter(document, view);
        interpreter.RebuildPath();
        const std::vector<std::uint64_t> lines = DrawnLines(interpreter.Path());
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.cycleLine), 0) << c.name;
    }
}

TEST(CannedCycles, RoughingStaysArmedAfterDrawingAndADepthlessContourBlockDisarms)
{
    TextEditDocument document;
    const std::string contour = "N100 G0 X20\nG1 Z-20\nN200 X50 Z-40\n";
    test::SetText(document, "G0 X50 Z2\nG71 U3 R0.5\nG71 P100 Q200 U0.4 W0.1 F0.25\n" + contour);
    PlotViewState view = kLatheView;
    BackplotInterpreter interpreter(document, view);
    interpreter.RebuildPath();
    EXPECT_TRUE(interpreter.Cycles().RoughingArmed);
    // U has two meanings in the pair of blocks: U3 in the first is the depth, U0.4 in the second
    // the allowance in X.
    EXPECT_EQ(interpreter.Cycles().RoughingDepth, 3);
    EXPECT_FLOAT_EQ(interpreter.Cycles().RoughingAllowanceX, 0.4F);

    // The armed state carries over to the next rebuild, so a contour block
    // alone now draws with the old depth; a fresh interpreter disarms.
    test::SetText(document, "G0 X50 Z2\nG71 P100 Q200 U0.4 W0.1 F0.25\n" + contour);
    interpreter.RebuildPath();
    EXPECT_TRUE(interpreter.Cycles().RoughingArmed);
    // Same document and view as the rebuild just before, so the different outcome can only come
    // from the state the older interpreter kept.
    BackplotInterpreter fresh(document, view);
    fresh.RebuildPath();
    EXPECT_FALSE(fresh.Cycles().RoughingArmed);
    EXPECT_EQ(fresh.Cycles().RoughingDepth, 0);
}

TEST(CannedCycles, ARebuildZeroesDrillingAndThreadDepthsAndKeepsTheRest)
{
    TextEditDocument document;
    test::SetText(document,
                  "G0 X0 Y0 Z50\nG81 X10 Y10 Z-5 R2\nG80\n"            // drilling levels
                  "G0 X30 Z5\nG92 X24 Z-20\nG0 X100\n"                 // a thread cut
                  "G0 X25 Z5\nG76 P020060 Q200 R0.05\n");              // a first G76 block, never completed
    PlotViewState view = kLatheView;
    BackplotInterpreter interpreter(document, view);
    interpreter.RebuildPath();
    // A copy, since the next rebuild alters the state that Cycles() refers to.
    const CycleState before = interpreter.Cycles();
    EXPECT_EQ(before.DrillBottom, -5);
    EXPECT_TRUE(before.ThreadFirstBlockSeen);
    // The passes are the leading 02 of P020060. Q200 is held as 0.1 and X25 as 12.5, while the cut
    // end at Z-20 comes from the G92 block.
    EXPECT_EQ(before.ThreadFinishPasses, 2);
    EXPECT_FLOAT_EQ(before.ThreadMinDepth, 0.1F);
    EXPECT_EQ(before.ThreadStartX, 12.5);
    EXPECT_EQ(before.CutEndZ, -20);

    // An empty program sets no register and runs no cycle, so whatever changes below is the work
    // of the rebuild itself.
    test::SetText(document, "");
    interpreter.RebuildPath();
    const CycleState& after = interpreter.Cycles();
    EXPECT_EQ(after.DrillRPlane, 0);
    EXPECT_EQ(after.DrillBottom, 0);
    EXPECT_EQ(after.DrillInitialLevel, 0);
    EXPECT_EQ(after.ThreadFinishPasses, 0);
    EXPECT_EQ(after.ThreadMinDepth, 0);
    EXPECT_EQ(after.ThreadFinishAllowance, 0);
    // From here on the fields are expected to survive, so they are compared with the copy and not
    // with zero.
    EXPECT_EQ(after.ThreadStartX, before.ThreadStartX);
    EXPECT_EQ(after.ThreadStartZ, before.ThreadStartZ);
    EXPECT_TRUE(after.ThreadFirstBlockSeen);
    EXPECT_EQ(after.CutStartX, before.CutStartX);
    EXPECT_EQ(after.CutStartZ, before.CutStartZ);
    EXPECT_EQ(after.CutEndZ, before.CutEndZ);
}

TEST(CannedCycles, NestedPassesStopAtTheirBudget)
{
    // Every G70 block replays the whole 50-line contour: 40 of them read
    // 2,000 nested lines, past a budget of 1,000.
    std::string program;
    // Gives blocks N100 to N149, exactly the range that each G70 below names.
    for (int i = 0; i < 50; ++i)
        program += "N" + std::to_string(100 + i) + " G1 X" + std::to_string(i) + "\n";
    for (int i = 0; i < 40; ++i)
        program += "G70 P100 Q149\n";
    program += "G1 Y5";
    TextEditDocument document;
    test::SetText(document, program);
    PlotViewState view = k3D;
    // Only the nested line budget is lowered, the other limits keep their defaults. At 50 lines a
    // replay, 20 of the 40 G70 blocks use it up.
    BackplotInterpreter limited(document, view, BackplotLimits{.maxNestedLines = 1000});
    limited.RebuildPath();
    EXPECT_TRUE(limited.Truncated());
    // Runs with the default limits, which leave room for all 2,000 nested lines; this shows that
    // the truncation above comes from the budget and not from the program.
    BackplotInterpreter unlimited(document, view);
    unlimited.RebuildPath();
    EXPECT_FALSE(unlimited.Truncated());
}

}  // namespace
}  // namespace ovra

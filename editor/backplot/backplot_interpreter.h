#pragma once

// The backplot interpreter: walks an NC program block by block, keeps the
// value of every address word, follows the modal G codes and the current
// tool, and turns each block's motion into points of the tool-path series.
//
// Deliberately small: every coordinate is absolute (G90, G91, G20 and G21
// have no effect), and only the G codes of the motion handlers and of the
// cancel table act. Bad input never stops it; only M30 or the last line do.
// Qt-free: the plot pane owns one, hands it the view settings and colours,
// and draws the path it leaves.

#include "editor/backplot/block_state.h"
#include "editor/backplot/cycle_state.h"
#include "editor/backplot/g_code_set.h"
#include "editor/backplot/path_collector.h"
#include "editor/backplot/path_point.h"
#include "editor/backplot/plot_view_state.h"
#include "editor/backplot/tool_table.h"
#include "foundation/color_text.h"
#include "nc/nc_token_w.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <unordered_map>
#include <vector>

namespace ovra {

class TextEditDocument;

// The colours a rebuild gives the series.
struct SeriesPalette {
    ColorRef Rapid = 0;               // the G00 colour
    std::vector<ColorRef> Tools;      // one per tool, in the order tools appear
};

// What the plot says when Truncated() is true.
inline constexpr const char* PlotTruncatedText = "Plot truncated";

// The colour of the lathe view's mirror series.
inline constexpr ColorRef MirrorSeriesColour = 0xFF323232;

// Nested passes (contour replays and roughing contours) read at most this
// many lines in one rebuild: a program that replays a long contour from every
// block would otherwise take hours. Past it, cycles draw nothing and the path
// counts as truncated.
inline constexpr std::uint64_t kMaxNestedLines = 20'000'000;

// The most passes one G71 or G76 cycle draws. With a tiny depth, or values
// where float steps stop changing the position, the passes would never end.
inline constexpr std::int32_t kMaxCyclePasses = 100'000;

class PathMotionSink;

// How far one rebuild may go; the defaults above, lower in tests.
struct BackplotLimits {
    std::uint64_t maxSlots = kMaxPathSlots;
    std::uint64_t maxNestedLines = kMaxNestedLines;
};

class BackplotInterpreter {
public:
    // The document and the view settings belong to the plot pane and must
    // outlive the interpreter.
    BackplotInterpreter(const TextEditDocument& document, PlotViewState& view, BackplotLimits limits = {});
    BackplotInterpreter(const BackplotInterpreter&) = delete;
    BackplotInterpreter& operator=(const BackplotInterpreter&) = delete;

    void SetPalette(SeriesPalette palette) { m_Palette = std::move(palette); }
    const SeriesPalette& Palette() const { return m_Palette; }

    // The interpretation of a rebuild: a fresh register state and path, the
    // whole program, then the series colours. Returns false, doing nothing,
    // when called while a rebuild runs.
    bool RebuildPath();
    // A program whose tools were named with four digits (T0101) is a lathe
    // program: when the 2D plot shows another plane, clear the bounds, switch
    // to the lathe plane and rebuild. True when it switched (the pane then
    // fits its zoom window to the bounds).
    bool DetectLatheView();

    // Empty path, tool tables and modal codes; NoToolSeries the current tool.
    void ResetPath();
    void BuildBlockNumberIndex();
    // Interprets lines first..last (clamped to the document) into `path`.
    // Only a whole-program pass (first 0, last at least the line count)
    // moves CurrentLine.
    void InterpretProgram(BlockState& state, PathCollector& path, std::uint64_t first, std::uint64_t last);
    // One G word's effect on BlockCodes and ModalCodes.
    void ApplyGCode(std::int32_t code);
    // Appends the key to ToolOrder unless the tool table has it already.
    void RegisterTool(SeriesKey key);
    // The motion of the block just read.
    void AddBlockMotion(BlockState& state, PathCollector& path);

    // The results of the last rebuild.
    const PathCollector& Path() const { return m_Path; }
    PathBounds& Bounds() { return m_Bounds; }
    const PathBounds& Bounds() const { return m_Bounds; }
    const ToolTable& Tools() const { return m_Tools; }
    const ToolOrder& Order() const { return m_Order; }
    // True when the path stopped at the point cap or the nested-pass budget:
    // the pane says "Plot truncated".
    bool Truncated() const { return m_Path.Truncated() || m_NestedBudgetSpent; }

    // Interpreter state, readable for the pane and for tests.
    const CycleState& Cycles() const { return m_Cycles; }
    const GCodeSet& ModalCodes() const { return m_ModalCodes; }
    const GCodeSet& BlockCodes() const { return m_BlockCodes; }
    SeriesKey CurrentTool() const { return m_CurrentTool; }
    std::uint64_t CurrentLine() const { return m_CurrentLine; }
    // The line of block number `number` (the later line when repeated).
    std::optional<std::uint64_t> FindBlock(std::int64_t number);

private:
    // Returns false at M30.
    bool HandleWord(const NcTokenW& token, BlockState& state);
    void HandleGWord(std::int32_t code, const BlockState& state);
    bool IsLatheView() const { return m_View.IsLatheView(); }
    bool HalvesX() const { return m_View.LatheMode || IsLatheView(); }
    void AssignColours();

    // The motion handlers after the straight moves, in the order they are
    // asked; each returns true when it handled the block.
    bool AddDrillingCycle(BlockState& state, PathMotionSink& motion);
    bool AddRoughingCycle(BlockState& state, PathMotionSink& motion);
    void RunRoughingCycle(BlockState& state, PathMotionSink& motion);
    bool ReplayContour(BlockState& state);
    bool AddThreadingCycle(BlockState& state, PathMotionSink& motion);
    bool AddThreadCuttingCycle(BlockState& state, PathMotionSink& motion);
    // The lines of the contour named by P and Q: nothing when P names no block.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> ContourLines(const BlockState& state);
    // Whether a nested pass over the lines may run: not from inside another
    // one (a cycle inside its own contour would recurse without end) and
    // within the rebuild's budget of nested lines.
    bool MayRunNestedPass(std::uint64_t first, std::uint64_t last);
    void Reset(bool keepStorage);
    std::uint64_t LastLineIndex() const;

    const TextEditDocument& m_Document;
    PlotViewState& m_View;
    BackplotLimits m_Limits;
    SeriesPalette m_Palette;

    PathCollector m_Path;
    PathBounds m_Bounds;
    ToolTable m_Tools;
    ToolOrder m_Order;
    std::unordered_map<std::int64_t, std::uint64_t> m_BlockIndex;
    bool m_BlockIndexStale = true;
    GCodeSet m_ModalCodes;
    GCodeSet m_BlockCodes;
    SeriesKey m_CurrentTool = NoToolSeries;
    ToolInfo* m_CurrentToolInfo = nullptr;   // m_Tools[m_CurrentTool]; element references survive rehashing
    std::uint64_t m_CurrentLine = 0;

    // Flags of the block being read.
    bool m_PQAsBlockNumber = false;   // P and Q after a G70-G73 name blocks
    bool m_Dwell = false;             // X, Y and Z after a G4 are a dwell time

    CycleState m_Cycles;
    std::unique_ptr<PathCollector> m_ContourPath;   // the roughing cycles' contour, reused
    std::int32_t m_NestedDepth = 0;   // nested passes running

    bool m_Rebuilding = false;
    std::uint64_t m_NestedLines = 0;  // lines read by nested passes in this rebuild
    bool m_NestedBudgetSpent = false;
    std::vector<NcTokenW> m_Tokens;   // reused for every line
    std::u16string m_TokenScratch;    // what the tokens of a one-byte line point into
    std::u16string m_LineScratch;     // a one-byte line widened for the block-number scan
};

}  // namespace ovra

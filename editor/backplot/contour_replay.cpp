// The lathe cycles' contours: the blocks from P to Q, interpreted again.

#include "editor/backplot/backplot_interpreter.h"

#include "nc/text_edit_document.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra {

namespace {

// A block number from a P or Q register: an integer as it is, a float cut
// toward zero; nothing for a value no block number can have.
std::optional<std::int64_t> BlockNumberOf(const WordRegister& reg)
{
    if (reg.IsInteger)
        return reg.IntegerValue;
    const double value = std::trunc(static_cast<double>(reg.Number()));
    if (!(value >= -9.2e18 && value <= 9.2e18))
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

}  // namespace

std::optional<std::pair<std::uint64_t, std::uint64_t>> BackplotInterpreter::ContourLines(const BlockState& state)
{
    const std::optional<std::int64_t> firstBlock = BlockNumberOf(state['P']);
    const std::optional<std::uint64_t> first = firstBlock ? FindBlock(*firstBlock) : std::nullopt;
    if (!first)
        return std::nullopt;
    const std::optional<std::int64_t> lastBlock = BlockNumberOf(state['Q']);
    const std::optional<std::uint64_t> last = lastBlock ? FindBlock(*lastBlock) : std::nullopt;
    // A Q that names no block runs the contour to the end of the program.
    return std::pair{*first, last.value_or(std::numeric_limits<std::uint64_t>::max())};
}

bool BackplotInterpreter::MayRunNestedPass(std::uint64_t first, std::uint64_t last)
{
    if (m_NestedDepth > 0)
        return false;
    const std::uint64_t end = std::min(last, LastLineIndex());
    const std::uint64_t lines = end >= first ? end - first + 1 : 0;
    if (m_NestedLines > m_Limits.maxNestedLines || lines > m_Limits.maxNestedLines - m_NestedLines) {
        m_NestedBudgetSpent = true;
        return false;
    }
    m_NestedLines += lines;
    return true;
}

bool BackplotInterpreter::ReplayContour(BlockState& state)
{
    if (!state.IsGiven('P') || !state.IsGiven('Q'))
        return false;
    const auto lines = ContourLines(state);
    if (!lines || !MayRunNestedPass(lines->first, lines->second))
        return false;
    // Nothing is drawn: the contour was drawn where the interpreter passed
    // its lines (a G70 finishing pass is the contour itself). What counts is
    // that the registers and modal codes end as the contour leaves them.
    PathCollector discarded(PathCollector::Storage::Discard);
    ++m_NestedDepth;
    InterpretProgram(state, discarded, lines->first, lines->second);
    --m_NestedDepth;
    return false;
}

}  // namespace ovra

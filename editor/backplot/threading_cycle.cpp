// G76 threading and G92 thread cutting on the lathe.

#include "editor/backplot/backplot_interpreter.h"
#include "editor/backplot/path_motion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra {

namespace {

// |P| as an integer: a float cut toward zero, held within 64 bits (a P of
// twenty digits is no parameter word, but must not overflow).
std::int64_t Magnitude(const WordRegister& reg)
{
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    if (reg.IsInteger)
        return reg.IntegerValue >= 0 ? reg.IntegerValue : reg.IntegerValue < -kLargest ? kLargest : -reg.IntegerValue;
    const double value = std::fabs(std::trunc(static_cast<double>(reg.Number())));
    if (std::isnan(value))
        return 0;
    return value < 9.2e18 ? static_cast<std::int64_t>(value) : kLargest;
}

// Where the tool stood before the block along a letter: the value before
// the block's own word when it has one, else the value the register holds.
// (The register's Previous alone would be the value before its last word,
// which for a block without that word is a position left earlier.)
float BeforeBlock(const BlockState& state, char letter)
{
    return state.IsGiven(letter) ? state.Previous[static_cast<unsigned char>(letter)].Number() : state.Number(letter);
}

}  // namespace

bool BackplotInterpreter::AddThreadingCycle(BlockState& state, PathMotionSink& motion)
{
    if (!IsLatheView() || !m_BlockCodes.Contains(76))
        return false;
    const auto given = [&](const char* letters) {
        for (const char* letter = letters; *letter != '\0'; ++letter)
            if (!state.IsGiven(*letter))
                return false;
        return true;
    };
    CycleState& c = m_Cycles;
    if (given("PQR") && !c.ThreadFirstBlockSeen) {
        // P packs the finishing passes, the chamfer and the angle, two digits each.
        const std::int64_t packed = Magnitude(state['P']);
        c.ThreadFinishPasses = static_cast<std::int32_t>((packed / 10000) % 100);
        c.ThreadChamfer = static_cast<std::int32_t>((packed / 100) % 100);
        c.ThreadAngle = static_cast<std::int32_t>(packed % 100);
        c.ThreadMinDepth = state.Number('Q') / 1000 * 0.5F;
        c.ThreadFinishAllowance = state.Number('R') * 0.5F;
        c.ThreadStartX = BeforeBlock(state, 'X');
        c.ThreadStartZ = BeforeBlock(state, 'Z');
        c.ThreadFirstBlockSeen = true;
    } else if (given("XZPQF")) {
        c.ThreadEndX = state.Number('X');
        c.ThreadEndZ = state.Number('Z');
        c.ThreadHeight = state.Number('P');
        c.ThreadFirstDepth = state.Number('Q') / 1000 * 0.5F;
        c.ThreadTaper = state.Number('R');
        c.ThreadLead = state.Number('F');
        c.ThreadReady = true;
    } else if (given("XZIKDPF")) {
        c.ThreadEndX = state.Number('X');
        c.ThreadEndZ = state.Number('Z');
        c.ThreadHeight = state.Number('K');
        c.ThreadMinDepth = 0;
        c.ThreadFirstDepth = state.Number('D') / 1000 * 0.5F;
        c.ThreadLead = state.Number('F');
        c.ThreadFinishPasses = 0;
        c.ThreadStartX = BeforeBlock(state, 'X');
        c.ThreadStartZ = BeforeBlock(state, 'Z');
        c.ThreadReady = true;
    }
    if (!c.ThreadReady)
        return true;
    c.ThreadFirstBlockSeen = false;
    c.ThreadReady = false;

    const float y = state.Number('Y');
    const float startX = c.ThreadStartX;
    const float startZ = c.ThreadStartZ;
    const float endZ = c.ThreadEndZ;
    const auto pass = [&](float depth) {
        motion.Feed(m_CurrentTool, startX, y, startZ, m_CurrentLine);
        motion.Feed(m_CurrentTool, startX - depth, y, startZ, m_CurrentLine);
        motion.Feed(m_CurrentTool, startX - depth, y, endZ, m_CurrentLine);
        motion.Rapid(startX - depth, y, endZ, m_CurrentLine);
        motion.Rapid(startX, y, endZ, m_CurrentLine);
        motion.Rapid(startX, y, startZ, m_CurrentLine);
    };

    // Rough passes at FirstDepth * sqrt(k), each at least ThreadMinDepth
    // deeper than the one before. A first depth of 0 or below, or one too
    // small to grow in float, would never reach the thread: such a cycle
    // draws nothing.
    const float firstDepth = c.ThreadFirstDepth;
    if (!(firstDepth > 0) || !(firstDepth * std::sqrt(2.0F) > firstDepth))
        return true;
    const float limit = c.ThreadEndX + c.ThreadFinishAllowance;
    float previous = 0;
    float depth = std::max(firstDepth, c.ThreadMinDepth);
    for (std::int32_t k = 1; startX - depth > limit && k <= kMaxCyclePasses && !m_Path.Truncated(); ++k) {
        pass(depth);
        previous = depth;
        const float nominal = firstDepth * std::sqrt(static_cast<float>(k + 1));
        depth = nominal - previous < c.ThreadMinDepth ? previous + c.ThreadMinDepth : nominal;
    }
    // Finishing passes share the finishing allowance beyond the depth that
    // ended the rough passes.
    for (std::int32_t i = 1; i <= c.ThreadFinishPasses; ++i)
        pass(depth + static_cast<float>(i) * c.ThreadFinishAllowance / static_cast<float>(c.ThreadFinishPasses));
    motion.Feed(m_CurrentTool, startX, y, startZ, m_CurrentLine);
    motion.Feed(m_CurrentTool, c.ThreadEndX, y, startZ, m_CurrentLine);
    motion.Feed(m_CurrentTool, c.ThreadEndX, y, endZ, m_CurrentLine);
    motion.Rapid(c.ThreadEndX, y, endZ, m_CurrentLine);
    motion.Rapid(startX, y, endZ, m_CurrentLine);
    motion.Rapid(startX, y, startZ, m_CurrentLine);
    return true;
}

bool BackplotInterpreter::AddThreadCuttingCycle(BlockState& state, PathMotionSink& motion)
{
    if (m_View.PlaneView != 0)
        return false;
    CycleState& c = m_Cycles;
    if (m_BlockCodes.Contains(92)) {
        // The thread starts where the tool stood before the block.
        c.CutStartX = BeforeBlock(state, 'X');
        c.CutStartZ = BeforeBlock(state, 'Z');
        c.CutEndZ = state.Number('Z');
    }
    if (!m_ModalCodes.Contains(92))
        return false;
    // Each block, also one with only a new X, cuts one pass.
    const float x = state.Number('X');
    const float y = state.Number('Y');
    motion.Rapid(x, y, c.CutStartZ, m_CurrentLine);
    motion.Feed(m_CurrentTool, x, y, c.CutEndZ, m_CurrentLine);
    motion.Rapid(c.CutStartX, y, c.CutEndZ, m_CurrentLine);
    motion.Rapid(c.CutStartX, y, c.CutStartZ, m_CurrentLine);
    return true;
}

}  // namespace ovra

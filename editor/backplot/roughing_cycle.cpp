// G71 lathe roughing: passes parallel to Z down to the contour named by P and
// Q, then the contour shifted by the finishing allowances.

#include "editor/backplot/backplot_interpreter.h"
#include "editor/backplot/path_motion.h"
#include "editor/backplot/roughing_cut_search.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ovra {

namespace {

// A contour path larger than this is not kept for the next cycle.
constexpr std::uint64_t kKeptContourBytes = std::uint64_t{1} << 20;

}  // namespace

bool BackplotInterpreter::AddRoughingCycle(BlockState& state, PathMotionSink& motion)
{
    if (!m_ModalCodes.Contains(71))
        return false;
    const auto given = [&](const char* letters) {
        for (const char* letter = letters; *letter != '\0'; ++letter)
            if (!state.IsGiven(*letter))
                return false;
        return true;
    };
    CycleState& c = m_Cycles;
    if (given("UR")) {
        // The depth block arms the cycle.
        c.RoughingArmed = true;
        c.RoughingDepth = state.Number('U');
        c.RoughingRetract = state.Number('R');
        c.RoughingAllowanceX = c.RoughingAllowanceZ = 0;
    } else if (given("PQUWF") && !state.IsGiven('D')) {
        // The contour block of the two-block form: without a depth block
        // before it, the cycle is disarmed and draws nothing.
        if (!c.RoughingArmed) {
            c.RoughingArmed = false;
            c.RoughingDepth = c.RoughingRetract = c.RoughingAllowanceX = c.RoughingAllowanceZ = 0;
            return false;
        }
        c.RoughingAllowanceX = state.Number('U');
        c.RoughingAllowanceZ = state.Number('W');
        RunRoughingCycle(state, motion);
    } else if (given("PQUWDF")) {
        // The one-block form: D is the depth in ten-thousandths.
        c.RoughingArmed = true;
        c.RoughingDepth = state.Number('D') / 10000;
        c.RoughingRetract = state.Number('D') / 10000 * 0.5F;
        c.RoughingAllowanceX = state.Number('U');
        c.RoughingAllowanceZ = state.Number('W');
        RunRoughingCycle(state, motion);
    }
    // Not handled even when drawn: the contour replay runs next.
    return false;
}

void BackplotInterpreter::RunRoughingCycle(BlockState& state, PathMotionSink& motion)
{
    const CycleState& c = m_Cycles;
    // A depth of 0 or below (or no number) never reaches the contour: the
    // passes would go on for ever.
    if (!(c.RoughingDepth > 0))
        return;
    // A P that names no block leaves the contour empty; the passes are still
    // drawn. A roughing block inside a contour being read draws nothing.
    const auto lines = ContourLines(state);
    if (m_NestedDepth > 0 || (lines && !MayRunNestedPass(lines->first, lines->second)))
        return;
    m_BlockCodes.Clear();
    m_ModalCodes.Clear();

    // The contour, interpreted into a path of its own (kept between cycles,
    // so a program of many cycles does not allocate one each time).
    if (!m_ContourPath)
        m_ContourPath = std::make_unique<PathCollector>(PathCollector::Storage::Keep, m_Limits.maxSlots);
    PathCollector& contour = *m_ContourPath;
    contour.Clear(true);
    if (lines) {
        ++m_NestedDepth;
        InterpretProgram(state, contour, lines->first, lines->second);
        --m_NestedDepth;
    }
    const platform::PathSeriesSource* series = contour.Source(m_CurrentTool);

    const PathPosition start = motion.Position();
    const float x0 = start.x;
    const float y0 = start.y;
    const float z0 = start.z;
    std::vector<RoughingCutSearch::Point> points;
    int a = 1;   // outside: passes step toward smaller X
    float xe = 65000;
    float lowestZ = 65000;
    if (series != nullptr) {
        platform::PathSeriesPoint point;
        for (std::uint64_t i = series->NextPointIndex(0); i < series->PointCount(); i = series->NextPointIndex(i + 1))
            if (series->PointAt(i, point)) {
                points.push_back({point.x, point.z});
                if (point.x > x0)
                    a = -1;   // inside: toward larger X
            }
        xe = 65000.0F * static_cast<float>(a);
        for (RoughingCutSearch::Point& p : points) {
            xe = a > 0 ? std::min(xe, static_cast<float>(p.x)) : std::max(xe, static_cast<float>(p.x));
            lowestZ = std::min(lowestZ, static_cast<float>(p.z));
            p.x = a > 0 ? p.x + c.RoughingAllowanceX : p.x - c.RoughingAllowanceX;
            p.z += c.RoughingAllowanceZ;
        }
    }
    RoughingCutSearch search(std::move(points), a, lowestZ);

    // Every point of the passes also moves the X, Y and Z registers there.
    const auto feed = [&](float x, float z) {
        state.StoreFloat('X', x);
        state.StoreFloat('Y', y0);
        state.StoreFloat('Z', z);
        motion.Feed(m_CurrentTool, x, y0, z, m_CurrentLine);
    };
    const auto rapid = [&](float x, float z) {
        state.StoreFloat('X', x);
        state.StoreFloat('Y', y0);
        state.StoreFloat('Z', z);
        motion.Rapid(x, y0, z, m_CurrentLine);
    };
    const auto direction = static_cast<float>(a);
    float passX = x0 - direction * c.RoughingDepth;
    rapid(passX, z0);
    for (std::int32_t pass = 1;; ++pass) {
        feed(passX, z0);
        const auto end = static_cast<float>(search.CutEnd(passX, z0));
        feed(passX, end);
        const float retracted = passX + direction * c.RoughingRetract;
        feed(retracted, end);
        rapid(retracted, end);
        rapid(retracted, z0);
        feed(retracted, z0);
        const float next = passX - direction * c.RoughingDepth;
        // A depth below half a float step of X leaves the next pass where
        // this one was: it would repeat for ever.
        const bool moved = next != passX;
        passX = next;
        const bool more = a > 0 ? xe < passX : xe > passX;
        if (!more || !moved || pass >= kMaxCyclePasses || m_Path.Truncated())
            break;
    }
    motion.Feed(m_CurrentTool, passX + c.RoughingRetract + direction * c.RoughingDepth, y0, z0, m_CurrentLine);

    // The contour again, shifted by the finishing allowances; its gaps stay gaps.
    if (series != nullptr) {
        platform::PathSeriesPoint point;
        for (std::uint64_t i = 0; i < series->PointCount() && !m_Path.Truncated(); ++i) {
            if (series->PointAt(i, point))
                motion.Feed(m_CurrentTool, point.x + c.RoughingAllowanceX, point.y, point.z + c.RoughingAllowanceZ,
                            m_CurrentLine);
            else
                motion.Feed(m_CurrentTool, GapValue, GapValue, GapValue, m_CurrentLine);
        }
    }
    m_ModalCodes.Clear();
    m_BlockCodes.Clear();
    if (contour.MemoryBytes() > kKeptContourBytes)
        m_ContourPath.reset();
}

}  // namespace ovra

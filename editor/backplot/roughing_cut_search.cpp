#include "editor/backplot/roughing_cut_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace ovra {

namespace {

constexpr double kNone = -std::numeric_limits<double>::infinity();
constexpr std::size_t kNoIndex = std::numeric_limits<std::size_t>::max();

// The first step k >= 1 at which startZ - k * step is below `limit` (or at
// it, with `orAt`): the closed form of stepping down one step at a time.
// Infinity when stepping never gets there (an infinite or undefined start).
double FirstStep(double startZ, double limit, bool orAt)
{
    const auto reached = [&](double k) {
        const double z = startZ - k * RoughingCutSearch::kStep;
        return orAt ? z <= limit : z < limit;
    };
    if (reached(1))
        return 1;
    const double estimate = std::floor((startZ - limit) / RoughingCutSearch::kStep);
    if (!std::isfinite(estimate))
        return std::numeric_limits<double>::infinity();
    // The estimate is off by a step at most where the division rounds. A
    // fixed number of candidates: past 2^53 adding 1 no longer changes k.
    for (int offset = -1; offset <= 2; ++offset) {
        const double k = std::max(2.0, estimate + offset);
        if (reached(k))
            return k;
    }
    return std::max(2.0, estimate + 2);
}

}  // namespace

RoughingCutSearch::RoughingCutSearch(std::vector<Point> contour, int direction, double lowestZ)
    : m_Contour(std::move(contour)), m_Direction(direction < 0 ? -1 : 1), m_LowestZ(lowestZ)
{
    // Points that can never take part (no number) are never activated.
    for (std::size_t i = 0; i < m_Contour.size(); ++i)
        if (!std::isnan(m_Contour[i].x) && !std::isnan(m_Contour[i].z))
            m_ByDepth.push_back(i);
    // A pass at X reaches a point when the point lies beyond X on the
    // material side: for direction d, when d * x(point) > d * X.
    std::stable_sort(m_ByDepth.begin(), m_ByDepth.end(), [&](std::size_t a, std::size_t b) {
        return m_Direction * m_Contour[a].x > m_Direction * m_Contour[b].x;
    });
    while (m_Leaves < m_Contour.size())
        m_Leaves *= 2;
    m_Maxima.assign(2 * m_Leaves, kNone);
}

void RoughingCutSearch::Activate(std::size_t index)
{
    std::size_t node = m_Leaves + index;
    m_Maxima[node] = m_Contour[index].z;
    for (node /= 2; node >= 1; node /= 2)
        m_Maxima[node] = std::max(m_Maxima[2 * node], m_Maxima[2 * node + 1]);
}

std::size_t RoughingCutSearch::FirstActiveAbove(double z) const
{
    if (!(m_Maxima[1] > z))
        return kNoIndex;
    std::size_t node = 1;
    while (node < m_Leaves)
        node = m_Maxima[2 * node] > z ? 2 * node : 2 * node + 1;
    return node - m_Leaves;
}

double RoughingCutSearch::CutEnd(double passX, double startZ)
{
    const double reach = m_Direction * passX;
    while (m_Activated < m_ByDepth.size() && m_Direction * m_Contour[m_ByDepth[m_Activated]].x > reach)
        Activate(m_ByDepth[m_Activated++]);

    // The stepping gives up after the step that reaches the lowest contour Z.
    const double giveUp = FirstStep(startZ, m_LowestZ, true);
    const double highest = m_Maxima[1];
    if (highest != kNone) {
        const double found = FirstStep(startZ, highest, false);
        if (found <= giveUp) {
            const double z = startZ - found * kStep;
            const std::size_t at = FirstActiveAbove(z);
            if (at == 0 || at == kNoIndex)
                return z;
            // From the point before it, the contour crosses the pass's X:
            // the cut ends there, unless the two share an X or a Z (a step
            // or a shoulder), where it ends one step higher.
            const Point& before = m_Contour[at - 1];
            const Point& point = m_Contour[at];
            if (before.x != point.x && before.z != point.z)
                return before.z + (passX - before.x) * (point.z - before.z) / (point.x - before.x);
            return z + kStep;
        }
    }
    if (!std::isfinite(giveUp))
        return std::isnan(startZ) ? startZ : m_LowestZ;
    return startZ - giveUp * kStep;
}

}  // namespace ovra

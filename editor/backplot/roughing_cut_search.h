#pragma once

// Where each pass of a G71 roughing cycle ends. The cycle steps Z down from
// the pass's start by 0.001 and, at every step, scans the contour (shifted by
// the finishing allowances) for the first point above that Z on the material
// side of the pass. Stepping that way takes (start - end) / 0.001 scans of
// the whole contour per pass, and in float it never ends once |Z| reaches
// 32768 (Z - 0.001 rounds back to Z). The same step is found here in closed
// form from the highest contour Z on the material side, and the first such
// point in contour order through a tree of maxima: O(log n) a pass.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovra {

class RoughingCutSearch {
public:
    static constexpr double kStep = 0.001;

    struct Point {
        double x = 0;   // shifted by the X allowance
        double z = 0;   // shifted by the Z allowance
    };

    // `contour` in drawing order (gaps left out); `direction` +1 for passes
    // stepping toward smaller X (outside turning), -1 toward larger X;
    // `lowestZ` the lowest Z of the unshifted contour (65000 when empty),
    // where the search gives up.
    RoughingCutSearch(std::vector<Point> contour, int direction, double lowestZ);

    // The Z where the pass at `passX` started at `startZ` ends. Passes must
    // come in the cycle's order, each deeper into the material than the last.
    double CutEnd(double passX, double startZ);

private:
    void Activate(std::size_t index);
    // The first contour index whose point is active and above z, or none (SIZE_MAX).
    std::size_t FirstActiveAbove(double z) const;

    std::vector<Point> m_Contour;
    int m_Direction;
    double m_LowestZ;
    std::vector<std::size_t> m_ByDepth;   // contour indexes, shallowest (first on the material side) first
    std::size_t m_Activated = 0;          // how many of m_ByDepth are active
    std::size_t m_Leaves = 1;             // a power of two
    std::vector<double> m_Maxima;         // tree of the active points' highest Z; -infinity for none
};

}  // namespace ovra

#include "editor/backplot/roughing_cut_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <vector>

namespace ovra {
namespace {

using Point = RoughingCutSearch::Point;

// The cut-end search as the cycle describes it, one 0.001 step at a time:
// the reference for the closed form (usable only where it ends quickly).
double SteppedCutEnd(const std::vector<Point>& contour, int a, double lowestZ, double passX, double startZ)
{
    double z = startZ;
    do {
        z -= RoughingCutSearch::kStep;
        for (std::size_t i = 0; i < contour.size(); ++i) {
            const Point& p = contour[i];
            const bool materialSide = a > 0 ? passX < p.x : passX > p.x;
            if (!(z < p.z && materialSide))
                continue;
            if (i == 0)
                return z;
            const Point& before = contour[i - 1];
            if (before.x != p.x && before.z != p.z)
                return before.z + (passX - before.x) * (p.z - before.z) / (p.x - before.x);
            return z + RoughingCutSearch::kStep;
        }
    } while (z > lowestZ);
    return z;
}

TEST(RoughingCutSearch, FindsWhatSteppingFinds)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> xs(0, 30);
    std::uniform_real_distribution<double> zs(-12, 0);
    for (int round = 0; round < 100; ++round) {
        const int a = round % 2 == 0 ? 1 : -1;
        std::vector<Point> contour(2 + random() % 7);
        double lowest = 65000;
        for (Point& p : contour) {
            p = {xs(random), zs(random)};
            // Shoulders and steps: points sharing an X or a Z with the one before.
            if (&p != &contour.front() && random() % 4 == 0)
                p.x = (&p)[-1].x;
            if (&p != &contour.front() && random() % 4 == 0)
                p.z = (&p)[-1].z;
            lowest = std::min(lowest, p.z - 0.05);
        }
        const double startZ = 1.2345;
        RoughingCutSearch search(contour, a, lowest);
        for (double passX = a > 0 ? 31.5 : -1.5; a > 0 ? passX > -1 : passX < 31; passX -= a * 1.37) {
            const double expected = SteppedCutEnd(contour, a, lowest, passX, startZ);
            EXPECT_NEAR(search.CutEnd(passX, startZ), expected, 0.0011) << "round " << round << " pass " << passX;
        }
    }
}

TEST(RoughingCutSearch, EndsWhereSteppingInFloatNeverWould)
{
    // At Z 40000 a float step of 0.001 rounds back to the same Z, so stepping
    // never ends; and a contour of a million points scanned at every step
    // would take hours. The closed form answers at once.
    std::vector<Point> contour;
    for (int i = 0; i < 1'000'000; ++i)
        contour.push_back({10 + i * 1e-5, -i * 1e-4});
    RoughingCutSearch search(contour, 1, -100);
    const auto start = std::chrono::steady_clock::now();
    for (double passX = 20; passX > 10.001; passX -= 0.01) {
        // The contour is the line Z = -(X - 10) * 10: the pass crosses it there.
        EXPECT_NEAR(search.CutEnd(passX, 40000), -(passX - 10) * 10, 0.0011) << passX;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    RoughingCutSearch empty({}, 1, 65000);
    EXPECT_NEAR(empty.CutEnd(5, 40000), 40000 - 0.001, 1e-6);   // nothing to reach: one step
    RoughingCutSearch below({{20, -10}}, 1, -10);
    EXPECT_NEAR(below.CutEnd(25, 40000), -10, 0.0011);          // off the material: down to the lowest Z
}

}  // namespace
}  // namespace ovra

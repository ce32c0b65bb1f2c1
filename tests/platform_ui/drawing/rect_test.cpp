/*
 * Checks integer rectangle arithmetic: which pixels a rectangle covers, how it intersects, moves,
 * grows and shrinks, and what happens at the ends of the int range. Coordinates are given as left,
 * top, right, bottom. The tests share only the two limit constants.
 */
#include "platform/core/drawing/rect.h"

#include <gtest/gtest.h>

#include <limits>

namespace ovra {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(Rect, RightAndBottomAreOutside)
{
    const Rect rect{0, 0, 10, 10};
    EXPECT_EQ(rect.Width(), 10);
    EXPECT_EQ(rect.Height(), 10);
    EXPECT_TRUE(rect.Contains({0, 0}));
    EXPECT_TRUE(rect.Contains({9, 9}));
    EXPECT_FALSE(rect.Contains({10, 5}));
    EXPECT_FALSE(rect.Contains({5, 10}));
    EXPECT_FALSE(rect.Contains({-1, 5}));

    // Neighbours that share an edge value touch without overlapping.
    EXPECT_FALSE(Intersects(rect, Rect{10, 0, 20, 10}));
    // Column 9 belongs to both.
    EXPECT_TRUE(Intersects(rect, Rect{9, 0, 20, 10}));
}

TEST(Rect, EmptyAndInvertedRectanglesCoverNothing)
{
    for (const Rect& rect : {Rect{}, Rect{5, 5, 5, 9}, Rect{5, 5, 9, 5}, Rect{10, 10, 0, 0}}) {
        EXPECT_TRUE(rect.IsEmpty());
        EXPECT_FALSE(rect.Contains({rect.left, rect.top}));
        // The large rectangle surrounds all four, so only their own emptiness can empty the
        // result. That result is the zero rectangle, not a leftover such as (5, 5, 5, 9).
        EXPECT_EQ(Intersection(rect, Rect{-100, -100, 100, 100}), Rect{});
    }
    EXPECT_EQ((Rect{10, 10, 0, 0}).Normalized(), (Rect{0, 0, 10, 10}));
}

TEST(Rect, IntersectionIsTheCommonPixelsOrNothing)
{
    EXPECT_EQ(Intersection(Rect{0, 0, 10, 10}, Rect{5, 5, 15, 15}), (Rect{5, 5, 10, 10}));
    EXPECT_EQ(Intersection(Rect{0, 0, 10, 10}, Rect{20, 20, 30, 30}), Rect{});
    EXPECT_EQ(Intersection(Rect{0, 0, 10, 10}, Rect{2, 3, 4, 5}), (Rect{2, 3, 4, 5}));
}

TEST(Rect, DeflateOffsetAndInflate)
{
    const Rect rect{10, 20, 110, 70};
    EXPECT_EQ(rect.Deflated(3, 3), (Rect{13, 23, 107, 67}));
    EXPECT_EQ(rect.Deflated(0, 5, 0, 5), (Rect{10, 25, 110, 65}));
    EXPECT_EQ(rect.Inflated(2, 1), (Rect{8, 19, 112, 71}));
    EXPECT_EQ(rect.Offset(-10, 5), (Rect{0, 25, 100, 75}));
    EXPECT_EQ(Rect::FromSize(10, 20, 100, 50), rect);
}

// Rectangles from damaged files: nothing overflows, every result saturates.
TEST(Rect, CoordinatesBeyondTwoToTheThirtySaturate)
{
    const Rect huge{kMin, kMin, kMax, kMax};
    // The true width is 2^32 - 1, which an int cannot hold.
    EXPECT_EQ(huge.Width(), kMax);
    EXPECT_EQ(huge.Height(), kMax);
    // Each coordinate saturates on its own, so an offset at the limits can change the size: left
    // moves to kMin + 10 while right stays at kMax.
    EXPECT_EQ(huge.Offset(10, -10), (Rect{kMin + 10, kMin, kMax, kMax - 10}));
    EXPECT_EQ(huge.Inflated(5, 5), huge);
    // kMin + kMax is -1, which fits and needs no saturation.
    EXPECT_EQ(huge.Deflated(kMax, kMax).left, -1);
    EXPECT_EQ(Rect::FromSize(kMax - 5, 0, 100, 1).right, kMax);
    EXPECT_EQ((Rect{kMax, 0, kMin, 10}).Width(), kMin);
    EXPECT_EQ(SaturatingAdd(1 << 30, 1 << 30), kMax);
    // This difference is exactly kMin and still fits; the next one is 1 lower and has to be held.
    EXPECT_EQ(SaturatingSub(-(1 << 30), 1 << 30), kMin);
    EXPECT_EQ(SaturatingSub(-(1 << 30) - 1, 1 << 30), kMin);
}

}  // namespace
}  // namespace ovra

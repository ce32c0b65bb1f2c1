#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ovra {

// Integer geometry as the windows' drawing code computes it: device pixels,
// y growing downwards. Every operation saturates at the limits of int, so a
// rectangle read from a damaged file (coordinates near ±2^31) never overflows;
// the canvas holds coordinates to what its device can paint.

// a + b held to the range of int.
constexpr int SaturatingAdd(int a, int b)
{
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

// a - b held to the range of int.
constexpr int SaturatingSub(int a, int b)
{
    const std::int64_t difference = static_cast<std::int64_t>(a) - b;
    return static_cast<int>(std::clamp<std::int64_t>(difference, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

struct Point {
    int x = 0;
    int y = 0;

    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(const Size&, const Size&) = default;
};

// A rectangle with GDI's meaning: left and top are inside it, right and
// bottom are the first column and row outside it. (0, 0, 10, 10) covers 100
// pixels, and two rectangles that share an edge value touch without overlap.
// A rectangle whose right is not beyond its left, or whose bottom is not below
// its top, is empty: it covers no pixel and drawing it does nothing.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr Rect FromSize(int x, int y, int width, int height)
    {
        return {x, y, SaturatingAdd(x, width), SaturatingAdd(y, height)};
    }

    constexpr int Width() const { return SaturatingSub(right, left); }
    constexpr int Height() const { return SaturatingSub(bottom, top); }
    constexpr Size Extent() const { return {Width(), Height()}; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr Point TopLeft() const { return {left, top}; }
    constexpr Point BottomRight() const { return {right, bottom}; }

    // Left and top inclusive, right and bottom exclusive.
    constexpr bool Contains(Point point) const
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }

    // Moved by (dx, dy).
    constexpr Rect Offset(int dx, int dy) const
    {
        return {SaturatingAdd(left, dx), SaturatingAdd(top, dy), SaturatingAdd(right, dx),
                SaturatingAdd(bottom, dy)};
    }

    // Shrunk by the given amounts on each side (negative amounts grow it).
    constexpr Rect Deflated(int dx_left, int dy_top, int dx_right, int dy_bottom) const
    {
        return {SaturatingAdd(left, dx_left), SaturatingAdd(top, dy_top), SaturatingSub(right, dx_right),
                SaturatingSub(bottom, dy_bottom)};
    }
    constexpr Rect Deflated(int dx, int dy) const { return Deflated(dx, dy, dx, dy); }
    constexpr Rect Inflated(int dx, int dy) const { return Deflated(-dx, -dy); }

    // With left <= right and top <= bottom.
    constexpr Rect Normalized() const
    {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The pixels both rectangles cover; (0, 0, 0, 0) when they share none, also
// when either is empty (GDI's IntersectRect).
constexpr Rect Intersection(const Rect& a, const Rect& b)
{
    const Rect common{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    return common.IsEmpty() ? Rect{} : common;
}

constexpr bool Intersects(const Rect& a, const Rect& b)
{
    return !Intersection(a, b).IsEmpty();
}

}  // namespace ovra

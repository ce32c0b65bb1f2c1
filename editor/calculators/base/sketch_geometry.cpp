/*
 * Fixed point lists for the calculators' background sketches; only the triangle depends on the
 * size it is given.
 */
#include "editor/calculators/base/sketch_geometry.h"

namespace ovra {

std::vector<SketchStroke> SquareSketch()
{
    return {
        {2, {{20, 20}, {20, 120}, {120, 120}, {120, 20}, {20, 20}}},
        {1, {{20, 120}, {120, 20}}},
    };
}

std::vector<SketchStroke> HexagonSketch()
{
    return {
        {2, {{65, 180}, {15, 94}, {65, 8}, {165, 8}, {215, 94}, {165, 180}, {65, 180}}},
        {1, {{65, 180}, {65, 8}}},
        {1, {{15, 94}, {215, 94}}},
    };
}

std::vector<SketchStroke> TriangleSketch(int width, int height)
{
    // Multiplying before dividing keeps the percentage from truncating to zero: a width of 250
    // gives 20 * 250 / 100 = 50.
    const SketchPoint right_angle{20 * width / 100, 80 * height / 100};
    return {
        {1, {right_angle, {80 * width / 100, 80 * height / 100}, {20 * width / 100, 55 * height / 100}, right_angle}},
    };
}

}  // namespace ovra

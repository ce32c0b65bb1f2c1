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

}  // namespace ovra

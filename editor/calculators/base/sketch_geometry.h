#pragma once

#include <vector>

namespace ovra {

// The small line sketches that some calculators paint behind their fields,
// as plain geometry in client pixels: black solid strokes of a pen width.
struct SketchPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const SketchPoint&, const SketchPoint&) = default;
};

// A polyline: each point joined to the next.
struct SketchStroke {
    int pen_width = 1;
    std::vector<SketchPoint> points;
};

// The square of the "Square Diagonal" calculator: the outline with a 2-pixel
// pen, (20, 20) to (20, 120), (120, 120), (120, 20) and back; the diagonal
// from (20, 120) to (120, 20) with a 1-pixel pen. Not scaled.
std::vector<SketchStroke> SquareSketch();

// The hexagon of the "Find Distance Across Hexagon" calculator: the closed
// outline with a 2-pixel pen; with a 1-pixel pen the distance across the
// flats (65, 180) to (65, 8) and across the corners (15, 94) to (215, 94).
std::vector<SketchStroke> HexagonSketch();

// The right-angle triangle of the "Right Angle Triangle" calculator, scaled
// to a client area of `width` by `height` (integer arithmetic, quotients
// truncated), one stroke with a 1-pixel pen: the right angle at (20 %, 80 %),
// the horizontal leg to (80 %, 80 %), the hypotenuse up to (20 %, 55 %) and
// the vertical leg back down.
std::vector<SketchStroke> TriangleSketch(int width, int height);

}  // namespace ovra

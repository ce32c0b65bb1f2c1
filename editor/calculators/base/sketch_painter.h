#pragma once

#include "editor/calculators/base/sketch_geometry.h"

#include <vector>

class QPainter;

namespace ovra {

// Draws the strokes with black solid pens of their widths.
void PaintSketch(QPainter& painter, const std::vector<SketchStroke>& strokes);

}  // namespace ovra

/*
 * Turns stroke geometry into painter calls, leaving the caller's painter state as it was.
 */
#include "editor/calculators/base/sketch_painter.h"

#include <QPainter>
#include <QPen>
#include <QPoint>

namespace ovra {

void PaintSketch(QPainter& painter, const std::vector<SketchStroke>& strokes)
{
    painter.save();
    for (const SketchStroke& stroke : strokes) {
        painter.setPen(QPen(Qt::black, stroke.pen_width, Qt::SolidLine));
        // Starting at the second point pairs each point with its predecessor, so a stroke of no
        // points or one draws nothing.
        for (std::size_t i = 1; i < stroke.points.size(); ++i) {
            const SketchPoint& from = stroke.points[i - 1];
            const SketchPoint& to = stroke.points[i];
            painter.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
        }
    }
    painter.restore();
}

}  // namespace ovra

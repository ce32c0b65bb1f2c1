#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

// The floors' sunken 3-D edge in bare QPainter calls: two rings, each a
// shadow on the top and left and a highlight on the bottom and right, as
// the canvas's DrawEdge draws it. `colors` holds the outer pair, then the
// inner pair.
inline void DrawFloorEdge(QPainter& painter, const QRect& r, const QColor colors[4])
{
    for (int ring = 0; ring < 2; ++ring) {
        const QRect q = r.adjusted(ring, ring, -ring, -ring);
        const QColor& top_left = colors[ring * 2];
        const QColor& bottom_right = colors[ring * 2 + 1];
        painter.fillRect(QRect(q.left(), q.top(), q.width() - 1, 1), top_left);
        painter.fillRect(QRect(q.left(), q.top(), 1, q.height() - 1), top_left);
        painter.fillRect(QRect(q.left(), q.bottom(), q.width(), 1), bottom_right);
        painter.fillRect(QRect(q.right(), q.top(), 1, q.height() - 1), bottom_right);
    }
}

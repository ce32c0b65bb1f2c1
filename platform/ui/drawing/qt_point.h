#pragma once

#include "platform/core/drawing/rect.h"

#include <QPoint>
#include <QPointF>

namespace ovra {

// A mouse position from Qt as a canvas point, rounded to the nearest pixel.
inline Point PointOf(const QPointF& at)
{
    const QPoint p = at.toPoint();
    return {p.x(), p.y()};
}

}  // namespace ovra

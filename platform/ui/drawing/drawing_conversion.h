#pragma once

#include "platform/core/drawing/canvas_image.h"
#include "platform/core/drawing/rect.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <algorithm>

namespace ovra {

// The one place where the canvas's integer geometry becomes Qt's.
//
// Qt's raster engine computes in 26.6 fixed point, so coordinates beyond
// about ±2^25 wrap; every coordinate handed to a painter is first held to
// ±kPaintCoordinateLimit, far beyond any screen or page, which leaves what
// is visible unchanged for fills and axis-parallel lines.
constexpr int kPaintCoordinateLimit = 1 << 24;

constexpr int PaintCoordinate(int value)
{
    return std::clamp(value, -kPaintCoordinateLimit, kPaintCoordinateLimit);
}

inline QPoint ToQPoint(Point point)
{
    return {PaintCoordinate(point.x), PaintCoordinate(point.y)};
}

// The pixels of `rect` (right and bottom excluded) as a QRect; an empty Rect
// gives an empty QRect.
inline QRect ToQRect(const Rect& rect)
{
    const int left = PaintCoordinate(rect.left);
    const int top = PaintCoordinate(rect.top);
    const int right = PaintCoordinate(rect.right);
    const int bottom = PaintCoordinate(rect.bottom);
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// A QRect's pixels as a Rect.
inline Rect FromQRect(const QRect& rect)
{
    return Rect::FromSize(rect.x(), rect.y(), rect.width(), rect.height());
}

// A read-only QImage over the image's pixels (no copy): valid while `image`
// and the pixels it shares live and are not written. Null for a null image.
inline QImage WrapAsQImage(const CanvasImage& image)
{
    if (image.IsNull())
        return {};
    return QImage(reinterpret_cast<const uchar*>(image.Pixels()), image.Width(), image.Height(),
                  static_cast<qsizetype>(image.Width()) * 4, QImage::Format_RGB32);
}

// A copy of `image` as a CanvasImage (alpha dropped); null for a null image
// or one beyond CanvasImage::kMaxPixels.
CanvasImage ToCanvasImage(const QImage& image);

}  // namespace ovra

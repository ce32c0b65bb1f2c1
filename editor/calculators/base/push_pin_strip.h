#pragma once

#include <QPixmap>

class QPalette;

namespace ovra {

// The calculators' push-pin image strip (bitmap 231): six cells of 20 by 19
// pixels side by side, in the order of PushPinState's images. Painted in the
// palette's 3-D colours (button face, light, shadow), the way the strip's
// grey shades are mapped to the system's colours.
inline constexpr int kPushPinBitmapId = 231;
inline constexpr int kPushPinCellWidth = 20;
inline constexpr int kPushPinCellHeight = 19;

QPixmap PaintPushPinStrip(const QPalette& palette);

// The image strip of a bitmap id: the push-pin strip for 231, otherwise the
// picture ":/bitmaps/<id>.png" of the program's resources; a null pixmap
// when there is none.
QPixmap LoadButtonStrip(int bitmap_id, const QPalette& palette);

}  // namespace ovra

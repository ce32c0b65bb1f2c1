/*
 * Supplies the button's image strip, painted from palette colours for the push pin and loaded from
 * the Qt resources for other ids. PaintPushPinStrip moves the painter's origin to each cell in
 * turn, so the drawing helpers count from the cell's own corner. The cells must keep the order of
 * the image numbers in PushPinState: flat, hot and pressed unpinned, then the same three pinned.
 * Within a cell the frame is drawn last and stays on top of the pin.
 */
#include "editor/calculators/base/push_pin_strip.h"

#include <QPainter>
#include <QPalette>
#include <QString>

namespace ovra {
namespace {

enum class Frame { flat, hot, pressed };

void DrawFrame(QPainter& painter, const QPalette& palette, Frame frame)
{
    if (frame == Frame::flat)
        return;
    // Light above and dark below looks raised for the hot cell; swapping the two makes the pressed
    // cell look sunken.
    const QColor top_left = frame == Frame::hot ? palette.color(QPalette::Light) : palette.color(QPalette::Dark);
    const QColor bottom_right = frame == Frame::hot ? palette.color(QPalette::Dark) : palette.color(QPalette::Light);
    // drawLine includes its end point, so a cell 20 wide ends at 19. The top and left lines stop
    // one pixel earlier and leave the corners to the second colour.
    const int right = kPushPinCellWidth - 1;
    const int bottom = kPushPinCellHeight - 1;
    painter.setPen(top_left);
    painter.drawLine(0, 0, right - 1, 0);
    painter.drawLine(0, 0, 0, bottom - 1);
    painter.setPen(bottom_right);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, 0, right, bottom);
}

// The pin seen from the side, its point to the left.
void DrawSidePin(QPainter& painter, const QPalette& palette, int offset)
{
    const QColor outline = palette.color(QPalette::ButtonText);
    const QColor body = palette.color(QPalette::Light);
    const QColor shade = palette.color(QPalette::Dark);
    // Saved and restored so that the shift, pen and brush do not carry over into the frame drawn
    // next.
    painter.save();
    painter.translate(offset, offset);
    painter.setPen(outline);
    painter.drawLine(3, 9, 7, 9);  // the needle
    painter.setBrush(body);
    // A one-pixel outline reaches one past the given size, here x 7 to 12 and y 7 to 11, so the
    // shade line at y 10 falls just inside it.
    painter.drawRect(7, 7, 5, 4);  // the shaft
    painter.setPen(shade);
    painter.drawLine(8, 10, 11, 10);
    painter.setPen(outline);
    painter.drawLine(12, 5, 12, 13);  // the collar
    painter.setBrush(body);
    painter.drawRect(13, 4, 3, 10);  // the head
    painter.setPen(shade);
    painter.drawLine(14, 13, 15, 13);
    painter.restore();
}

// The pin seen head-on, stuck into a chequered board.
void DrawPinnedPin(QPainter& painter, const QPalette& palette, int offset)
{
    const QColor face = palette.color(QPalette::Button);
    const QColor light = palette.color(QPalette::Light);
    // The board is painted before the shift, so only the pin moves when pressed. Two pixels stay
    // free on each side, and the parity of x + y picks the colour: (2, 2) is light, (3, 2) is
    // face.
    for (int y = 2; y < kPushPinCellHeight - 2; ++y)
        for (int x = 2; x < kPushPinCellWidth - 2; ++x)
            painter.fillRect(x, y, 1, 1, (x + y) % 2 == 0 ? light : face);
    painter.save();
    painter.translate(offset, offset);
    painter.setPen(palette.color(QPalette::ButtonText));
    painter.setBrush(face);
    painter.drawEllipse(5, 4, 9, 9);
    painter.setPen(palette.color(QPalette::Dark));
    painter.setBrush(palette.color(QPalette::Dark));
    painter.drawEllipse(8, 7, 3, 3);
    painter.restore();
}

}  // namespace

QPixmap PaintPushPinStrip(const QPalette& palette)
{
    QPixmap strip(kPushPinCellWidth * 6, kPushPinCellHeight);
    // A new pixmap has undefined content, so it is filled before any cell is painted.
    strip.fill(palette.color(QPalette::Button));
    QPainter painter(&strip);
    const Frame frames[] = {Frame::flat, Frame::hot, Frame::pressed};
    for (int pinned = 0; pinned < 2; ++pinned) {
        for (int f = 0; f < 3; ++f) {
            // Pinned and pressed gives 1 * 3 + 2 = 5, the last cell.
            const int cell = pinned * 3 + f;
            painter.save();
            // Set before the translation, so it counts in strip coordinates. It keeps a cell's
            // drawing out of its neighbours; restore() undoes both, otherwise the shifts would add
            // up.
            painter.setClipRect(cell * kPushPinCellWidth, 0, kPushPinCellWidth, kPushPinCellHeight);
            painter.translate(cell * kPushPinCellWidth, 0);
            const int offset = frames[f] == Frame::pressed ? 1 : 0;
            if (pinned != 0)
                DrawPinnedPin(painter, palette, offset);
            else
                DrawSidePin(painter, palette, offset);
            DrawFrame(painter, palette, frames[f]);
            painter.restore();
        }
    }
    return strip;
}

QPixmap LoadButtonStrip(int bitmap_id, const QPalette& palette)
{
    if (bitmap_id == kPushPinBitmapId)
        return PaintPushPinStrip(palette);
    QPixmap picture;
    // Id 0 and a failed load both return a null pixmap, for which the button paints nothing.
    if (bitmap_id != 0)
        picture.load(QStringLiteral(":/bitmaps/%1.png").arg(bitmap_id));
    return picture;
}

}  // namespace ovra

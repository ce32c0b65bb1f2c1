/*
 * Paints an arrow and three coloured swatches into a transparent 32 by 32 pixmap and turns it into
 * a cursor.
 */
#include "monitoring/timeline_dashboard/legend_cursor.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ovra {

QCursor MakeLegendCursor()
{
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the cursor is made from the pixmap.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath arrow;
        arrow.moveTo(1, 1);
        arrow.lineTo(1, 17);
        arrow.lineTo(5, 13);
        arrow.lineTo(8, 20);
        arrow.lineTo(10, 19);
        arrow.lineTo(7, 12);
        arrow.lineTo(12, 12);
        arrow.closeSubpath();
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        painter.drawPath(arrow);
        // Three swatches, as the legend shows states.
        const QColor swatches[] = {QColor(0, 200, 0), QColor(255, 200, 0), QColor(220, 0, 0)};
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (int i = 0; i < 3; ++i) {
            painter.setBrush(swatches[i]);
            // Tops are 14, 20 and 26; with its outline the last swatch ends on row 31, the
            // pixmap's last.
            painter.drawRect(15, 14 + i * 6, 9, 5);
        }
    }
    return QCursor(image, 1, 1);
}

}  // namespace ovra

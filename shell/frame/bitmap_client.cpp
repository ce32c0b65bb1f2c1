/*
 * Paints a picture behind the MDI windows, with the geometry worked out in a free function and the
 * scaled copy kept between paints.
 */
#include "shell/frame/bitmap_client.h"

#include "shell/frame/toolbar_high_color.h"

#include <QPaintEvent>
#include <QPainter>

namespace ovra {

QRect BackgroundPictureRect(QSize client, QSize picture)
{
    if (client.isEmpty() || picture.isEmpty())
        return {};
    // Multiplied before dividing, in 64 bits, to keep precision without overflow. An 800x600
    // picture in a 1000x600 client gets height 750 and top -75, so 75 rows are cut at each end.
    const qint64 height = static_cast<qint64>(picture.height()) * client.width() / picture.width();
    const qint64 top = (client.height() - height) / 2;
    return QRect(0, static_cast<int>(top), client.width(), static_cast<int>(height));
}

CBitmapClient::CBitmapClient(QWidget* parent)
    : QMdiArea(parent), picture_(LoadBitmapResource(kBackgroundPicture))
{
    setObjectName(QStringLiteral("MdiClient"));
}

void CBitmapClient::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Qt::white);
    const QRect target = BackgroundPictureRect(viewport()->size(), picture_.size());
    if (target.isEmpty())
        return;
    // Smooth scaling is costly, so it is redone only when the target size changes.
    if (scaled_.size() != target.size())
        scaled_ = picture_.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawPixmap(target.topLeft(), scaled_);
}

void CBitmapClient::resizeEvent(QResizeEvent* event)
{
    QMdiArea::resizeEvent(event);
    // The picture moves with the height and scales with the width: all of it.
    viewport()->update();
}

}  // namespace ovra

/*
 * Sends painting on screen and into an image through the same Render call; only the device under
 * the QPainter differs. RenderCanvasImage also serves callers that have a drawing function but no
 * widget.
 */
#include "platform/ui/drawing/canvas_widget.h"

#include "platform/ui/drawing/qt_canvas.h"

#include <QPainter>

namespace ovra {

namespace {

// 96 pixels per inch in dots per metre, the resolution of a usual screen.
constexpr int kDotsPerMetreAt96Dpi = 3780;

}  // namespace

CanvasWidget::CanvasWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Rect CanvasWidget::ClientRect() const
{
    return {0, 0, width(), height()};
}

QImage CanvasWidget::RenderImage()
{
    return RenderCanvasImage(width(), height(), [this](Canvas& canvas, const Rect& client) { Render(canvas, client); });
}

void CanvasWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtCanvas canvas(painter);
    Render(canvas, ClientRect());
}

QImage RenderCanvasImage(int width, int height, const std::function<void(Canvas&, const Rect&)>& render)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // Set before the painter opens, so point sizes resolve against it: 3780 x 0.0254 is about 96
    // dpi.
    image.setDotsPerMeterX(kDotsPerMetreAt96Dpi);
    image.setDotsPerMeterY(kDotsPerMetreAt96Dpi);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        // The inner scope destroys the canvas before end() closes the painter it was built on.
        QtCanvas canvas(painter);
        render(canvas, Rect{0, 0, width, height});
    }
    painter.end();
    return image;
}

}  // namespace ovra

#pragma once

#include "platform/core/drawing/canvas.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace ovra {

// A widget that draws itself through one Render(Canvas&, client Rect), the
// painting path every monitoring window and the editor view share: its paint
// event, its test images (RenderImage) and a printout (a QtCanvas over the
// printer's painter, calling the same Render) draw the same way.
//
// The widget paints its whole client area at every paint and is never
// erased first (Qt::WA_OpaquePaintEvent): Qt's backing store holds the
// finished picture and puts it on the screen in one go, doing the work of the
// memory bitmap and BitBlt of a Windows window, so a repaint never flickers.
// To repaint is update() (or repaint() where the window must show the change
// at once).
class CanvasWidget : public QWidget {
public:
    explicit CanvasWidget(QWidget* parent = nullptr);

    // (0, 0, width, height).
    Rect ClientRect() const;

    // What the widget paints, drawn into an image of its size (96 dpi).
    QImage RenderImage();

protected:
    // Draws the whole client area.
    virtual void Render(Canvas& canvas, const Rect& client) = 0;

    void paintEvent(QPaintEvent* event) override;
};

// Draws `render` into a new width x height image (RGB32, white to start,
// 96 dpi, so point fonts come out as on a usual screen) through a QtCanvas:
// test images and benchmarks. Sizes of 0 or less give a null image.
QImage RenderCanvasImage(int width, int height, const std::function<void(Canvas&, const Rect&)>& render);

}  // namespace ovra

#pragma once

#include "platform/core/drawing/canvas.h"

#include <memory>
#include <optional>

class QPainter;

namespace ovra {

struct QtCanvasDevice;

// The canvas over a QPainter: on a widget (its paint event), a QImage (test
// images, benchmarks), a QPixmap or a QPrinter. Colours go through ToQColor,
// fonts through MakeQFont (platform/ui/drawing/font_maker.h); the painter's
// pen, brush, font and clip are set only when a verb needs a different one,
// so a paint of thousands of cells costs little more than the bare painter
// calls.
//
// Pixels as GDI draws them: fills, rectangles, lines and edges are not
// antialiased and fall on whole pixels (a 1-pixel line at x = 10 colours
// column 10 only); ellipses and pies are antialiased; text is drawn as the
// font engine renders it, from glyphs shaped once per text and font and kept
// for the thread's later paints (platform/ui/drawing/shaped_text_cache.h), so
// measuring a cell's text and then drawing it, or repainting a dashboard
// whose names did not change, shapes nothing twice. Printable Latin-1 text in
// a fixed-pitch font (NC programs in the editor) needs no shaping: its glyphs
// are looked up one a unit and drawn at the sum of the advances.
//
// The canvas saves the painter's state when made and restores it when
// destroyed. A clip the painter already has is kept: its bounding rectangle
// is the canvas's first clip. Make one canvas per paint, on the thread that
// paints.
class QtCanvas final : public Canvas {
public:
    struct Options {
        // Pixels per inch for point fonts; 0 or less: the painter device's
        // logical resolution (96 without a device).
        double dpi = 0;
        // The bevel colours and the rest; none: CurrentSystemColors(), which
        // reads the application's palette (a canvas off the UI thread gets
        // its colours here instead).
        std::optional<SystemColors> system_colors;
    };

    explicit QtCanvas(QPainter& painter);
    QtCanvas(QPainter& painter, const Options& options);
    ~QtCanvas() override;

    // The resolution point fonts are made at.
    double Dpi() const;

protected:
    void DoFillSolidRect(const Rect& rect, ColorRef color) override;
    void DoRectangle(const Rect& rect) override;
    void DoEllipse(const Rect& bounds) override;
    void DoPie(const Rect& bounds, Point start, Point end) override;
    void DoPolyline(std::span<const Point> points) override;
    void DoInvertRect(const Rect& rect) override;
    void DoStretchImage(const CanvasImage& image, const Rect& rect) override;
    void DoTextRun(Point origin, std::u16string_view text, int width) override;
    int DoTextWidth(std::u16string_view text) override;
    TextMetrics DoTextMetrics() override;

private:
    QtCanvas(QPainter& painter, const Options& options, const SystemColors& colors);

    std::unique_ptr<QtCanvasDevice> device_;
};

}  // namespace ovra

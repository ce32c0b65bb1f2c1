#pragma once

#include "foundation/color_text.h"
#include "platform/core/drawing/canvas_font.h"
#include "platform/core/drawing/canvas_image.h"
#include "platform/core/drawing/draw_style.h"
#include "platform/core/drawing/rect.h"
#include "platform/core/drawing/text_format.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ovra {

// What a canvas draws with at a given moment: GDI's device-context
// attributes. A new canvas starts as a new GDI device context does: black
// text on an opaque white background, a black 1-pixel solid pen, a white
// solid brush, the default font, no clip.
struct CanvasState {
    ColorRef text_color = 0x000000;
    ColorRef background_color = 0xFFFFFF;
    BackgroundMode background_mode = BackgroundMode::kOpaque;
    Pen pen = Pen::Solid(0x000000);
    Brush brush = Brush::Solid(0xFFFFFF);
    Font font;
    Point position;           // the current position of MoveTo and LineTo
    std::optional<Rect> clip; // nothing is drawn outside it; none = the whole device

    friend bool operator==(const CanvasState&, const CanvasState&) = default;
};

// The drawing surface of every monitoring window, the editor view and the
// printouts: GDI's verbs with GDI's meaning, over any device, without Qt.
//
// A window draws through one Render(Canvas&, client Rect) that its paint
// event, its test images and its printout all use. On screen the canvas is a
// QtCanvas over the widget's painter (platform/ui/drawing/qt_canvas.h);
// tests that check layout and text use a RecordingCanvas
// (platform/core/drawing/recording_canvas.h), which needs no display and no
// font.
//
// GDI's semantics are kept where the windows' layouts depend on them:
// - rectangles exclude their right and bottom edges (Rect);
// - LineTo and Polyline leave out their last point;
// - a pie runs counter-clockwise (as seen on the screen) from its start
//   point's radial to its end point's;
// - DrawEdge is a 2-pixel bevel inside the rectangle in the system's 3-D
//   colours;
// - DrawText aligns vertically only single lines;
// - FillSolidRect leaves its colour as the background colour (MFC's
//   CDC::FillSolidRect does), so opaque text drawn on a cell just filled
//   shows no box of another colour.
// Prefix processing is never applied: an '&' in a machine or state name is
// drawn as written, with or without DT_NOPREFIX.
//
// Setters return the value they replace, so a routine can put back what it
// changed; ScopedCanvasState puts back everything (SaveDC/RestoreDC).
// Coordinates are device pixels; any int is accepted, and a canvas holds
// what it passes to its device to a range the device can paint.
//
// The drawing layer, by header:
//   platform/core/drawing/  (no Qt)
//     rect.h              Point, Size, Rect (GDI rectangles), Intersection
//     draw_style.h        Pen, Brush, BackgroundMode, EdgeKind, SystemColors
//     text_format.h       DT_* flags, TextMetrics
//     canvas_font.h       Font: a LogFont and how its height is meant
//     canvas_image.h      CanvasImage: RGB pixels for StretchImage
//     text_layout.h       DrawText's line layout, CalcTextRect
//     recording_canvas.h  RecordingCanvas for tests
//     scroll_model.h      ScrollModel, ScrollRequest, the wheel rules
//   platform/ui/drawing/  (Qt)
//     qt_canvas.h             QtCanvas over a QPainter
//     canvas_widget.h         CanvasWidget (Render), RenderCanvasImage
//     font_maker.h            MakeQFont, MeasureFont
//     system_colors_service.h SystemColorService, GetSysColor
//     scroll_bar_adapter.h    ScrollBarAdapter: a QScrollBar from a ScrollModel
//     drawing_conversion.h    ToQRect, ToQPoint, CanvasImage <-> QImage
//   tests/support/ui/golden_image.h  MatchesGolden, GrabWidgetImage
class Canvas {
public:
    explicit Canvas(const SystemColors& colors = SystemColors::Classic());
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // --- State ---------------------------------------------------------
    const CanvasState& State() const { return state_; }

    ColorRef SetTextColor(ColorRef color);
    ColorRef TextColor() const { return state_.text_color; }
    ColorRef SetBkColor(ColorRef color);
    ColorRef BkColor() const { return state_.background_color; }
    BackgroundMode SetBkMode(BackgroundMode mode);
    BackgroundMode BkMode() const { return state_.background_mode; }
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    Font SelectFont(const Font& font);

    // Saves the whole state (colours, mode, pen, brush, font, position, clip)
    // on a stack; RestoreState brings back the last saved one. A restore with
    // nothing saved does nothing.
    void SaveState();
    void RestoreState();

    // Narrows the clip to its intersection with `rect`. Undone only by
    // RestoreState: use ScopedClip.
    void IntersectClip(const Rect& rect);

    // The system's colours as this canvas draws them (DrawEdge's bevel).
    const SystemColors& SystemColorTable() const { return system_colors_; }

    // --- Shapes ----------------------------------------------------------
    // Fills `rect` with `color`, ignoring pen and brush; the colour becomes
    // the background colour. An empty rectangle fills nothing.
    void FillSolidRect(const Rect& rect, ColorRef color);

    // Outlines `rect` with the pen (on its outermost pixels for a 1-pixel
    // pen) and fills it with the brush.
    void Rectangle(const Rect& rect);

    // The ellipse inside `bounds`, outlined with the pen, filled with the
    // brush.
    void Ellipse(const Rect& bounds);

    // A pie slice of the ellipse inside `bounds`: from the radial through
    // `start` counter-clockwise (as seen on the screen, y downwards) to the
    // radial through `end`, outlined with the pen and filled with the brush.
    // Points on the same radial (equal points among them) give the whole
    // ellipse. Bounds without size draw nothing.
    void Pie(const Rect& bounds, Point start, Point end);

    // Sets the current position; returns the previous one.
    Point MoveTo(Point point);
    Point MoveTo(int x, int y) { return MoveTo(Point{x, y}); }
    // A line with the pen from the current position to `point`, which is
    // left out (the next line starts there), and which becomes the current
    // position.
    void LineTo(Point point);
    void LineTo(int x, int y) { LineTo(Point{x, y}); }
    // Lines through `points` in turn, the last point left out; the current
    // position is neither used nor changed.
    void Polyline(std::span<const Point> points);

    // Inverts the colour of every pixel of `rect` (the editor's selection).
    void InvertRect(const Rect& rect);

    // DrawEdge with BF_RECT: two 1-pixel rings inside `rect`. The top and
    // left of each ring take one colour, the bottom and right (with the
    // top-right and bottom-left corners) the other:
    //   raised: outer light / dark shadow, inner highlight / shadow;
    //   sunken: outer shadow / highlight, inner dark shadow / light.
    void DrawEdge(const Rect& rect, EdgeKind kind);

    // --- Text --------------------------------------------------------------
    // Draws `text` (UTF-16) in `rect` with the font and the text colour, laid
    // out as TextLayout describes (platform/core/drawing/text_layout.h).
    // With the opaque background mode each line's box is first filled with
    // the background colour. Unless DT_NOCLIP is given nothing is drawn
    // outside `rect`, and lines that lie wholly outside it are skipped. With
    // DT_CALCRECT nothing is drawn: use CalcTextRect to measure.
    void DrawText(const Rect& rect, std::u16string_view text, TextFormat format);

    // The rectangle DT_CALCRECT gives: `rect` with its right and bottom moved
    // to bound the text laid out with `format`.
    Rect CalcTextRect(const Rect& rect, std::u16string_view text, TextFormat format);

    // Draws `text` as one line with its top-left corner at (x, y) (TextOut
    // with TA_LEFT | TA_TOP); CR and LF do not break it. Opaque mode fills the
    // line's box first; no clip but the canvas's own.
    void TextOut(int x, int y, std::u16string_view text);

    // The text's advance width and the line height (GetTextExtentPoint32).
    Size TextExtent(std::u16string_view text);
    // The selected font's measures.
    TextMetrics GetTextMetrics();

    // --- Images --------------------------------------------------------------
    // Scales the whole image into `rect` with smooth filtering (StretchBlt in
    // HALFTONE mode). A null image or an empty rectangle draws nothing.
    void StretchImage(const CanvasImage& image, const Rect& rect);

protected:
    // What a device implements. The public verbs have done the checks and the
    // state changes; `state_` is in force while these run.
    virtual void DoFillSolidRect(const Rect& rect, ColorRef color) = 0;
    virtual void DoRectangle(const Rect& rect) = 0;
    virtual void DoEllipse(const Rect& bounds) = 0;
    virtual void DoPie(const Rect& bounds, Point start, Point end) = 0;
    virtual void DoPolyline(std::span<const Point> points) = 0;
    virtual void DoInvertRect(const Rect& rect) = 0;
    virtual void DoStretchImage(const CanvasImage& image, const Rect& rect) = 0;
    // One line of text at `origin` (its top-left corner). `width` is its
    // advance when the caller measured it, -1 otherwise.
    virtual void DoTextRun(Point origin, std::u16string_view text, int width) = 0;
    virtual int DoTextWidth(std::u16string_view text) = 0;
    virtual TextMetrics DoTextMetrics() = 0;

    // DrawEdge as eight 1-pixel strips through DoFillSolidRect.
    virtual void DoDrawEdge(const Rect& rect, EdgeKind kind);
    // DrawText has laid out its lines and calls this once before drawing them.
    virtual void OnDrawText(const Rect& rect, std::u16string_view text, TextFormat format);
    // One laid-out line of DrawText: DoTextRun unless a device records it
    // apart.
    virtual void DoTextLine(Point origin, std::u16string_view text, int width);

    CanvasState state_;

private:
    class Measure;

    SystemColors system_colors_;
    std::vector<CanvasState> saved_;
};

// Saves the canvas state for a scope and restores it at the end: the "puts
// back what it changes" of the drawing routines.
class ScopedCanvasState {
public:
    explicit ScopedCanvasState(Canvas& canvas) : canvas_(canvas) { canvas_.SaveState(); }
    ~ScopedCanvasState() { canvas_.RestoreState(); }
    ScopedCanvasState(const ScopedCanvasState&) = delete;
    ScopedCanvasState& operator=(const ScopedCanvasState&) = delete;

private:
    Canvas& canvas_;
};

// Narrows the clip to `rect` for a scope (with the rest of the state saved).
class ScopedClip {
public:
    ScopedClip(Canvas& canvas, const Rect& rect) : saved_(canvas) { canvas.IntersectClip(rect); }

private:
    ScopedCanvasState saved_;
};

}  // namespace ovra

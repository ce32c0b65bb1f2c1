#pragma once

#include "platform/core/drawing/canvas.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// What a RecordingCanvas saw.
enum class CanvasVerb {
    kFillSolidRect,  // rect, color
    kRectangle,      // rect
    kEllipse,        // rect
    kPie,            // rect, points {start, end}
    kPolyline,       // points (LineTo records {from, to})
    kInvertRect,     // rect
    kDrawEdge,       // rect, edge
    kDrawText,       // rect, text, format; its lines follow as kTextLine
    kTextLine,       // one line DrawText drew: rect = the line's box, text
    kTextOut,        // rect = the line's box at the origin, text
    kStretchImage,   // rect, image_size
};

// One recorded call with its arguments and the state in force.
struct CanvasCall {
    CanvasVerb verb = CanvasVerb::kFillSolidRect;
    Rect rect;
    ColorRef color = 0;
    std::vector<Point> points;
    std::u16string text;
    TextFormat format = 0;
    EdgeKind edge = EdgeKind::kRaised;
    Size image_size;
    CanvasState state;
};

// A canvas that draws nothing and records every drawing call, with fixed font
// measures, so that layout and paint code is tested without a display and
// without depending on a font. DrawText lays its lines out exactly as every
// canvas does (TextLayout), so the recorded kTextLine boxes are where a real
// canvas would put them for fonts of these measures.
class RecordingCanvas final : public Canvas {
public:
    // The measures every font has on this canvas unless SetMetricsFor says
    // otherwise: each character (UTF-16 code point) `char_width` wide, lines
    // `line_height` apart.
    struct Metrics {
        int char_width = 8;
        int line_height = 16;
        int ascent = 13;
        bool fixed_pitch = true;
    };

    explicit RecordingCanvas(const SystemColors& colors = SystemColors::Classic());
    explicit RecordingCanvas(const Metrics& metrics, const SystemColors& colors = SystemColors::Classic());

    void SetMetrics(const Metrics& metrics) { metrics_ = metrics; }
    // Measures that depend on the selected font (a title font three times the
    // cell font's height, say); null returns to the fixed measures.
    void SetMetricsFor(std::function<Metrics(const Font&)> metrics_of) { metrics_of_ = std::move(metrics_of); }

    const std::vector<CanvasCall>& Calls() const { return calls_; }
    std::vector<CanvasCall> CallsOf(CanvasVerb verb) const;
    // The first DrawText or TextOut call whose text is `text`; null if none.
    const CanvasCall* FindText(std::u16string_view text) const;
    // Texts of the DrawText and TextOut calls, in order.
    std::vector<std::u16string> Texts() const;
    void Clear() { calls_.clear(); }

protected:
    void DoFillSolidRect(const Rect& rect, ColorRef color) override;
    void DoRectangle(const Rect& rect) override;
    void DoEllipse(const Rect& bounds) override;
    void DoPie(const Rect& bounds, Point start, Point end) override;
    void DoPolyline(std::span<const Point> points) override;
    void DoInvertRect(const Rect& rect) override;
    void DoStretchImage(const CanvasImage& image, const Rect& rect) override;
    void DoDrawEdge(const Rect& rect, EdgeKind kind) override;
    void OnDrawText(const Rect& rect, std::u16string_view text, TextFormat format) override;
    void DoTextLine(Point origin, std::u16string_view text, int width) override;
    void DoTextRun(Point origin, std::u16string_view text, int width) override;
    int DoTextWidth(std::u16string_view text) override;
    TextMetrics DoTextMetrics() override;

private:
    Metrics CurrentMetrics() const;
    CanvasCall& Record(CanvasVerb verb);

    Metrics metrics_;
    std::function<Metrics(const Font&)> metrics_of_;
    std::vector<CanvasCall> calls_;
};

}  // namespace ovra

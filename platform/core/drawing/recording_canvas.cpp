/*
 * Stands in for a real drawing surface by turning drawing calls into entries of one ordered list
 * that tests query afterwards. The drawing overrides go through Record, which stamps the entry
 * with the current state, and then fill in just the fields their verb uses. Text widths, line
 * boxes and font measures come from CurrentMetrics, so they follow the selected font when a
 * per-font function is set. The list grows until Clear.
 */
#include "platform/core/drawing/recording_canvas.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ovra {

namespace {

// Code points: a surrogate pair is one character.
std::int64_t CharacterCount(std::u16string_view text)
{
    std::int64_t count = 0;
    // A lone surrogate counts as one character: a letter followed by a full pair is three units
    // and gives 2, a letter and an unpaired high half gives 2 as well.
    for (std::size_t n = 0; n < text.size(); ++n) {
        const bool pair = text[n] >= 0xD800 && text[n] <= 0xDBFF && n + 1 < text.size() && text[n + 1] >= 0xDC00 &&
                          text[n + 1] <= 0xDFFF;
        if (pair)
            ++n;
        ++count;
    }
    return count;
}

}  // namespace

RecordingCanvas::RecordingCanvas(const SystemColors& colors) : Canvas(colors) {}

RecordingCanvas::RecordingCanvas(const Metrics& metrics, const SystemColors& colors)
    : Canvas(colors), metrics_(metrics)
{
}

std::vector<CanvasCall> RecordingCanvas::CallsOf(CanvasVerb verb) const
{
    std::vector<CanvasCall> found;
    for (const CanvasCall& call : calls_) {
        if (call.verb == verb)
            found.push_back(call);
    }
    return found;
}

// The pointer refers into the call list, so a later recorded call or Clear can leave it dangling.
const CanvasCall* RecordingCanvas::FindText(std::u16string_view text) const
{
    for (const CanvasCall& call : calls_) {
        if ((call.verb == CanvasVerb::kDrawText || call.verb == CanvasVerb::kTextOut) && call.text == text)
            return &call;
    }
    return nullptr;
}

std::vector<std::u16string> RecordingCanvas::Texts() const
{
    std::vector<std::u16string> texts;
    for (const CanvasCall& call : calls_) {
        // kTextLine entries are left out because they repeat, line by line, the text of a
        // kDrawText entry already listed.
        if (call.verb == CanvasVerb::kDrawText || call.verb == CanvasVerb::kTextOut)
            texts.push_back(call.text);
    }
    return texts;
}

// The reference is good only until the next Record, since growing the vector may move its entries;
// callers fill it in at once.
CanvasCall& RecordingCanvas::Record(CanvasVerb verb)
{
    CanvasCall& call = calls_.emplace_back();
    call.verb = verb;
    // A copy, so later changes to the canvas state do not alter calls already recorded.
    call.state = state_;
    return call;
}

void RecordingCanvas::DoFillSolidRect(const Rect& rect, ColorRef color)
{
    CanvasCall& call = Record(CanvasVerb::kFillSolidRect);
    call.rect = rect;
    call.color = color;
}

void RecordingCanvas::DoRectangle(const Rect& rect)
{
    Record(CanvasVerb::kRectangle).rect = rect;
}

void RecordingCanvas::DoEllipse(const Rect& bounds)
{
    Record(CanvasVerb::kEllipse).rect = bounds;
}

void RecordingCanvas::DoPie(const Rect& bounds, Point start, Point end)
{
    CanvasCall& call = Record(CanvasVerb::kPie);
    call.rect = bounds;
    call.points = {start, end};
}

void RecordingCanvas::DoPolyline(std::span<const Point> points)
{
    // The points are copied because the span only borrows them from the caller.
    Record(CanvasVerb::kPolyline).points.assign(points.begin(), points.end());
}

void RecordingCanvas::DoInvertRect(const Rect& rect)
{
    Record(CanvasVerb::kInvertRect).rect = rect;
}

void RecordingCanvas::DoStretchImage(const CanvasImage& image, const Rect& rect)
{
    CanvasCall& call = Record(CanvasVerb::kStretchImage);
    call.rect = rect;
    call.image_size = {image.Width(), image.Height()};
}

void RecordingCanvas::DoDrawEdge(const Rect& rect, EdgeKind kind)
{
    CanvasCall& call = Record(CanvasVerb::kDrawEdge);
    call.rect = rect;
    call.edge = kind;
}

void RecordingCanvas::OnDrawText(const Rect& rect, std::u16string_view text, TextFormat format)
{
    CanvasCall& call = Record(CanvasVerb::kDrawText);
    call.rect = rect;
    call.text = text;
    call.format = format;
}

void RecordingCanvas::DoTextLine(Point origin, std::u16string_view text, int width)
{
    CanvasCall& call = Record(CanvasVerb::kTextLine);
    call.rect = Rect::FromSize(origin.x, origin.y, width, CurrentMetrics().line_height);
    call.text = text;
}

void RecordingCanvas::DoTextRun(Point origin, std::u16string_view text, int width)
{
    CanvasCall& call = Record(CanvasVerb::kTextOut);
    // A negative width means the caller has none, so the text is measured: "abc" at (10, 20) with
    // the default measures gives the box (10, 20, 34, 36).
    call.rect = Rect::FromSize(origin.x, origin.y, width >= 0 ? width : DoTextWidth(text),
                               CurrentMetrics().line_height);
    call.text = text;
}

int RecordingCanvas::DoTextWidth(std::u16string_view text)
{
    // Multiplied in 64 bits, then clamped, so a very long text gives the largest int and a
    // negative character width gives 0.
    const std::int64_t width = CharacterCount(text) * CurrentMetrics().char_width;
    return static_cast<int>(std::clamp<std::int64_t>(width, 0, std::numeric_limits<int>::max()));
}

TextMetrics RecordingCanvas::DoTextMetrics()
{
    const Metrics metrics = CurrentMetrics();
    TextMetrics text;
    text.height = metrics.line_height;
    text.ascent = metrics.ascent;
    // Ascent and descent add up to the line height: 16 and 13 give 3. The leadings stay 0.
    text.descent = metrics.line_height - metrics.ascent;
    text.average_char_width = metrics.char_width;
    text.max_char_width = metrics.char_width;
    text.fixed_pitch = metrics.fixed_pitch;
    return text;
}

RecordingCanvas::Metrics RecordingCanvas::CurrentMetrics() const
{
    // A per-font function wins over the fixed measures, so SetMetrics shows no effect while one is
    // set.
    return metrics_of_ ? metrics_of_(state_.font) : metrics_;
}

}  // namespace ovra

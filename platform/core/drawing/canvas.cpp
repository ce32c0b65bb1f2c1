/*
 * Does the part of drawing that is the same on every device: it keeps the state, drops empty
 * shapes and breaks bevels and text into simple strips and lines. The public verbs settle `state_`
 * before they call a Do method, so a device can read its colours, pen and clip from there.
 * DrawText lets TextLayout measure through Measure with the device's own font, then passes on the
 * lines that can be seen. Saved states form a stack, so each SaveState needs its RestoreState, in
 * reverse order.
 */
#include "platform/core/drawing/canvas.h"

#include "platform/core/drawing/text_layout.h"

namespace ovra {

namespace {

constexpr ColorRef kColorMask = 0xFFFFFF;

// Shared edges count as inside, so a line box that exactly fills its rectangle needs no clip.
bool Inside(const Rect& inner, const Rect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

// The canvas's font as the text layout measures it.
class Canvas::Measure final : public TextMeasure {
public:
    explicit Measure(Canvas& canvas) : canvas_(canvas) {}
    int TextWidth(std::u16string_view text) override { return text.empty() ? 0 : canvas_.DoTextWidth(text); }
    int LineHeight() override { return canvas_.DoTextMetrics().height; }

private:
    Canvas& canvas_;
};

Canvas::Canvas(const SystemColors& colors) : system_colors_(colors) {}

Canvas::~Canvas() = default;

ColorRef Canvas::SetTextColor(ColorRef color)
{
    const ColorRef previous = state_.text_color;
    state_.text_color = color & kColorMask;
    return previous;
}

ColorRef Canvas::SetBkColor(ColorRef color)
{
    const ColorRef previous = state_.background_color;
    state_.background_color = color & kColorMask;
    return previous;
}

BackgroundMode Canvas::SetBkMode(BackgroundMode mode)
{
    const BackgroundMode previous = state_.background_mode;
    // Any value other than kTransparent, even one cast from a stray number, is stored as kOpaque.
    state_.background_mode = mode == BackgroundMode::kTransparent ? BackgroundMode::kTransparent : BackgroundMode::kOpaque;
    return previous;
}

Pen Canvas::SelectPen(const Pen& pen)
{
    const Pen previous = state_.pen;
    // Stored in normalized form, so a pen of width 7 is kept, and later returned, as width 3.
    state_.pen = pen.Normalized();
    return previous;
}

Brush Canvas::SelectBrush(const Brush& brush)
{
    const Brush previous = state_.brush;
    state_.brush = brush.Normalized();
    return previous;
}

Font Canvas::SelectFont(const Font& font)
{
    Font previous = state_.font;
    state_.font = font;
    return previous;
}

void Canvas::SaveState()
{
    saved_.push_back(state_);
}

void Canvas::RestoreState()
{
    if (saved_.empty())
        return;
    // The move must come before pop_back, which destroys the saved entry.
    state_ = std::move(saved_.back());
    saved_.pop_back();
}

void Canvas::IntersectClip(const Rect& rect)
{
    const Rect clip = state_.clip ? Intersection(*state_.clip, rect) : rect;
    // An empty intersection is stored as an empty clip, not as none, because none would open the
    // whole device to drawing.
    state_.clip = clip.IsEmpty() ? Rect{} : clip;
}

void Canvas::FillSolidRect(const Rect& rect, ColorRef color)
{
    // The background colour changes even when the rectangle is empty and nothing is filled.
    state_.background_color = color & kColorMask;
    if (!rect.IsEmpty())
        DoFillSolidRect(rect, color & kColorMask);
}

void Canvas::Rectangle(const Rect& rect)
{
    if (!rect.IsEmpty())
        DoRectangle(rect);
}

void Canvas::Ellipse(const Rect& bounds)
{
    if (!bounds.IsEmpty())
        DoEllipse(bounds);
}

void Canvas::Pie(const Rect& bounds, Point start, Point end)
{
    if (!bounds.IsEmpty())
        DoPie(bounds, start, end);
}

Point Canvas::MoveTo(Point point)
{
    const Point previous = state_.position;
    state_.position = point;
    return previous;
}

void Canvas::LineTo(Point point)
{
    // The old position is copied here because the next line overwrites it before the device draws.
    const Point line[] = {state_.position, point};
    state_.position = point;
    DoPolyline(line);
}

void Canvas::Polyline(std::span<const Point> points)
{
    if (points.size() >= 2)
        DoPolyline(points);
}

void Canvas::InvertRect(const Rect& rect)
{
    if (!rect.IsEmpty())
        DoInvertRect(rect);
}

void Canvas::DrawEdge(const Rect& rect, EdgeKind kind)
{
    if (!rect.IsEmpty())
        DoDrawEdge(rect, kind);
}

void Canvas::DoDrawEdge(const Rect& rect, EdgeKind kind)
{
    const SystemColors& colors = system_colors_;
    const bool raised = kind == EdgeKind::kRaised;
    const ColorRef outer_top_left = raised ? colors.light : colors.shadow;
    const ColorRef outer_bottom_right = raised ? colors.dark_shadow : colors.highlight;
    const ColorRef inner_top_left = raised ? colors.highlight : colors.dark_shadow;
    const ColorRef inner_bottom_right = raised ? colors.shadow : colors.light;

    // Paints one 1-pixel ring. For {0, 0, 10, 10} the last column and row are 9: the top covers
    // columns 0 to 8, the left rows 0 to 8, the bottom all of row 9, and the right column 9 down
    // to row 8. The corners at (9, 0) and (0, 9) thus take the bottom-right colour.
    const auto ring = [this](const Rect& r, ColorRef top_left, ColorRef bottom_right) {
        if (r.IsEmpty())
            return;
        const int last_column = SaturatingSub(r.right, 1);
        const int last_row = SaturatingSub(r.bottom, 1);
        const Rect strips[] = {
            {r.left, r.top, last_column, SaturatingAdd(r.top, 1)},     // top, without the top-right corner
            {r.left, r.top, SaturatingAdd(r.left, 1), last_row},       // left, without the bottom-left corner
            {r.left, last_row, r.right, r.bottom},                     // bottom, whole
            {last_column, r.top, r.right, last_row},                   // right, down to the bottom row
        };
        for (int n = 0; n < 4; ++n) {
            // A ring one pixel wide or high leaves some strips empty; a 1x1 ring is painted by the
            // bottom strip alone. Calling DoFillSolidRect instead of FillSolidRect leaves the
            // background colour as it was.
            if (!strips[n].IsEmpty())
                DoFillSolidRect(strips[n], n < 2 ? top_left : bottom_right);
        }
    };
    ring(rect, outer_top_left, outer_bottom_right);
    ring(rect.Deflated(1, 1), inner_top_left, inner_bottom_right);
}

void Canvas::OnDrawText(const Rect&, std::u16string_view, TextFormat) {}

void Canvas::DoTextLine(Point origin, std::u16string_view text, int width)
{
    DoTextRun(origin, text, width);
}

void Canvas::DrawText(const Rect& rect, std::u16string_view text, TextFormat format)
{
    if ((format & DT_CALCRECT) != 0 || text.empty())
        return;
    OnDrawText(rect, text, format);
    Measure measure(*this);
    TextLayout layout(rect, text, format, measure);
    const bool clip = (format & DT_NOCLIP) == 0;
    // The clip is set up only when a visible line first sticks out of `rect`, and then stays for
    // the remaining lines. Text that fits costs no save and restore.
    bool clipping = false;
    while (const std::optional<TextLine> line = layout.Next()) {
        if (clip) {
            if (line->box.top >= rect.bottom && (format & DT_SINGLELINE) == 0)
                break;  // lines go downwards: the rest are below too
            // Also catches lines above `rect`, after which later lines may still be visible, so
            // the loop goes on.
            if (!Intersects(line->box, rect))
                continue;
            if (!clipping && !Inside(line->box, rect)) {
                SaveState();
                IntersectClip(rect);
                clipping = true;
            }
        }
        // The layout has already measured the line, so its width is passed along with it.
        DoTextLine(line->box.TopLeft(), line->text, line->box.Width());
    }
    if (clipping)
        RestoreState();
}

Rect Canvas::CalcTextRect(const Rect& rect, std::u16string_view text, TextFormat format)
{
    Measure measure(*this);
    // The qualifier is needed: inside the class the plain name finds this member and hides the
    // free function.
    return ovra::CalcTextRect(rect, text, format, measure);
}

void Canvas::TextOut(int x, int y, std::u16string_view text)
{
    if (!text.empty())
        DoTextRun({x, y}, text, -1);
}

Size Canvas::TextExtent(std::u16string_view text)
{
    // Empty text has no width but still the height of a line.
    return {text.empty() ? 0 : DoTextWidth(text), DoTextMetrics().height};
}

TextMetrics Canvas::GetTextMetrics()
{
    return DoTextMetrics();
}

void Canvas::StretchImage(const CanvasImage& image, const Rect& rect)
{
    if (!image.IsNull() && !rect.IsEmpty())
        DoStretchImage(image, rect);
}

}  // namespace ovra

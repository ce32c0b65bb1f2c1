/*
 * Draws a pie with a title and a legend through the canvas layer. Render first measures the legend
 * rows, passes the line height and widest row to LayOutPieChart, then draws title, pie and rows
 * into the rectangles it returns. CountedValue filters the slice values for the total, the
 * legend's shares and the drawn angles alike, so the three agree. Nothing measured is kept between
 * paints; the setters store their value and ask for a repaint.
 */
#include "platform/ui/chart/pie_chart.h"

#include "platform/core/drawing/canvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace ovra::platform {
namespace {

constexpr int kMargin = 8;
constexpr int kSwatchGap = 6;        // between a legend swatch and its text
constexpr int kLegendGap = 12;       // between the pie and the legend
constexpr ColorRef kTextColor = 0x000000;
constexpr ColorRef kOutlineColor = 0x404040;
constexpr TextFormat kTitleFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr TextFormat kRowFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// Radials are given by points this far from the centre, so that a slice of
// a fraction of a degree still has a start and an end apart.
constexpr double kRadialLength = 1 << 20;

Font ChartFont(int pixels, int weight)
{
    LogFont log;
    log.height = -pixels;
    log.weight = weight;
    log.face_name = u"Arial";
    return Font::FromLogFont(log);
}

const Font& TitleFont()
{
    // Built on the first call instead of at program start, then shared by every chart.
    static const Font font = ChartFont(16, 700);
    return font;
}

const Font& LegendFont()
{
    static const Font font = ChartFont(13, 400);
    return font;
}

// `value` with one decimal, in the C locale's digits.
std::u16string OneDecimal(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return std::u16string(buffer, result.ptr);
}

double TotalOf(std::span<const PieSlice> slices)
{
    double total = 0;
    for (const PieSlice& slice : slices)
        total += CountedValue(slice);
    return total;
}

// The point far out on the radial at `degrees` (counter-clockwise from
// 3 o'clock, y downwards on the screen).
Point Radial(Point centre, double degrees)
{
    // One unit at kRadialLength is about 0.00005 degrees, so the two radials of a narrower slice
    // can round to the same point; DrawPie tests for that. 90 degrees gives the point straight
    // above the centre.
    const double radians = degrees * std::numbers::pi / 180.0;
    return {centre.x + static_cast<int>(std::lround(std::cos(radians) * kRadialLength)),
            centre.y - static_cast<int>(std::lround(std::sin(radians) * kRadialLength))};
}

}  // namespace

// Takes the title off the top, the legend off the right, and centres the largest square in what is
// left. With an inner rectangle 464 x 344, a line of 16 and a legend of 150: the title is 24 high,
// the body 464 x 312, the pie's space 302 x 312, so the pie is 302 square, 5 below the body's top.
PieChartLayout LayOutPieChart(const Rect& client, int line_height, int legend_width)
{
    PieChartLayout layout;
    const Rect inner = client.Deflated(kMargin, kMargin);
    if (inner.IsEmpty())
        return layout;
    const int title_height = std::min(inner.Height(), std::max(0, line_height) + 8);
    layout.title = {inner.left, inner.top, inner.right, inner.top + title_height};

    Rect body{inner.left, layout.title.bottom + kMargin, inner.right, inner.bottom};
    if (body.IsEmpty())
        return layout;
    const int legend = std::clamp(legend_width, 0, body.Width() / 2);
    if (legend > 0) {
        layout.legend = {body.right - legend, body.top, body.right, body.bottom};
        // A body narrower than twice the gap would put the right edge left of the left one; held
        // to the left edge, the pie's side becomes 0.
        body.right = std::max(body.left, layout.legend.left - kLegendGap);
    }
    const int side = std::max(0, std::min(body.Width(), body.Height()));
    const int left = body.left + (body.Width() - side) / 2;
    const int top = body.top + (body.Height() - side) / 2;
    layout.pie = Rect::FromSize(left, top, side, side);
    return layout;
}

double CountedValue(const PieSlice& slice)
{
    // Infinity is rejected too: a single one would make the total infinite and its own share not a
    // number.
    return std::isfinite(slice.value) && slice.value > 0 ? slice.value : 0.0;
}

std::u16string LegendText(const PieSlice& slice, double total)
{
    std::u16string text = slice.label;
    text += u"  ";
    text += OneDecimal(CountedValue(slice));
    text += u" min";
    // Guards the division. Each share is rounded on its own, so three equal slices show 33.3 %
    // each and do not add up to 100.
    if (total > 0) {
        text += u" (";
        text += OneDecimal(CountedValue(slice) / total * 100.0);
        text += u" %)";
    }
    return text;
}

void DrawPie(Canvas& canvas, const Rect& square, std::span<const PieSlice> slices)
{
    if (square.IsEmpty())
        return;
    ScopedCanvasState saved(canvas);
    canvas.SelectPen(Pen::Solid(kOutlineColor));
    const double total = TotalOf(slices);
    if (total <= 0) {
        canvas.SelectBrush(Brush::Solid(0xFFFFFF));
        canvas.Ellipse(square);
        return;
    }
    const Point centre{square.left + square.Width() / 2, square.top + square.Height() / 2};
    // The running sum of values, not of angles: a slice's end and the next one's start come from
    // the same expression, so neighbours share one radial. Values 10 and 30 give 90 to 0 degrees,
    // then 0 to -270.
    double done = 0;
    for (const PieSlice& slice : slices) {
        const double value = CountedValue(slice);
        if (value <= 0)
            continue;
        canvas.SelectBrush(Brush::Solid(slice.color));
        // Also true when the other values are lost in the sum's rounding, as 1 is beside 1e17; the
        // full circle then covers slices drawn before it.
        if (value >= total) {
            canvas.Ellipse(square);
            return;
        }
        // Clockwise from 12 o'clock; the canvas runs a pie counter-clockwise,
        // so the slice goes from its later radial back to its earlier one.
        const double from = 90.0 - 360.0 * done / total;
        done += value;
        const double to = 90.0 - 360.0 * done / total;
        const Point start = Radial(centre, to);
        const Point end = Radial(centre, from);
        // Radials on one point: a sliver, left out (Pie would draw the whole
        // circle), or all but a sliver, which is the whole circle.
        if (start != end)
            canvas.Pie(square, start, end);
        else if (from - to > 180.0)
            canvas.Ellipse(square);
    }
}

PieChart::PieChart(QWidget* parent) : CanvasWidget(parent) {}

PieChart::~PieChart() = default;

void PieChart::SetTitle(std::u16string title)
{
    title_ = std::move(title);
    // update() only schedules a paint, so several setters called in a row cost one.
    update();
}

void PieChart::SetSlices(std::vector<PieSlice> slices)
{
    slices_ = std::move(slices);
    update();
}

void PieChart::SetBackground(ColorRef color)
{
    background_ = color;
    update();
}

void PieChart::resizeEvent(QResizeEvent* event)
{
    CanvasWidget::resizeEvent(event);
    // A new size moves and scales every part, not just the newly exposed strip.
    update();
}

void PieChart::Render(Canvas& canvas, const Rect& client)
{
    ScopedCanvasState saved(canvas);
    canvas.FillSolidRect(client, background_);
    canvas.SetBkMode(BackgroundMode::kTransparent);
    canvas.SetTextColor(kTextColor);

    // Selected before measuring, since text metrics and extents are those of the current font.
    canvas.SelectFont(LegendFont());
    // At least 1, so that row_height below is never a zero divisor.
    const int line = std::max(1, canvas.GetTextMetrics().height);
    const double total = TotalOf(slices_);
    std::vector<std::u16string> rows;
    rows.reserve(slices_.size());
    int widest = 0;
    for (const PieSlice& slice : slices_) {
        rows.push_back(LegendText(slice, total));
        widest = std::max(widest, canvas.TextExtent(rows.back()).width);
    }
    const int swatch = std::max(1, line - 4);
    const int legend_width = rows.empty() ? 0 : swatch + kSwatchGap + widest;
    const PieChartLayout layout = LayOutPieChart(client, line, legend_width);

    canvas.SelectFont(TitleFont());
    canvas.DrawText(layout.title, title_, kTitleFormat);

    DrawPie(canvas, layout.pie, slices_);

    if (layout.legend.IsEmpty())
        return;
    canvas.SelectFont(LegendFont());
    // The legend may be narrower than its widest row, being capped at half the body; longer text
    // is cut here.
    ScopedClip clip(canvas, layout.legend);
    const int row_height = line + 2;
    // A legend 100 high with a line of 16 has rows of 18, so 5 fit; of 8 entries 4 are shown, then
    // "4 more".
    const std::size_t fit = static_cast<std::size_t>(std::max(0, layout.legend.Height() / row_height));
    // Rows that do not fit give their last place to a count of the rest.
    const std::size_t shown = rows.size() <= fit ? rows.size() : (fit == 0 ? 0 : fit - 1);
    // Declared outside the loop because the "more" row goes where the loop stops.
    int y = layout.legend.top;
    for (std::size_t i = 0; i < shown; ++i, y += row_height) {
        const Rect swatch_rect = Rect::FromSize(layout.legend.left, y + (row_height - swatch) / 2, swatch, swatch);
        canvas.SelectPen(Pen::Solid(kOutlineColor));
        canvas.SelectBrush(Brush::Solid(slices_[i].color));
        canvas.Rectangle(swatch_rect);
        const Rect text{swatch_rect.right + kSwatchGap, y, layout.legend.right, y + row_height};
        canvas.DrawText(text, rows[i], kRowFormat);
    }
    // With no room for even one row, the count is left out as well.
    if (shown < rows.size() && fit > 0) {
        const Rect text{layout.legend.left, y, layout.legend.right, y + row_height};
        const std::string more = std::to_string(rows.size() - shown);
        std::u16string label(more.begin(), more.end());
        label += u" more";
        canvas.DrawText(text, label, kRowFormat);
    }
}

}  // namespace ovra::platform

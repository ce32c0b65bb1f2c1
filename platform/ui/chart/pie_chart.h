#pragma once

// The shift pie's chart: a title, one slice per entry sized by its value and
// filled in its colour, and a legend beside the pie naming each slice with
// its value in minutes and its share. It draws through the canvas layer, so
// it renders offscreen and prints like every monitoring window. It has no
// click mode and no 3-D look: the picture changes only through its setters.

#include "foundation/color_text.h"
#include "platform/core/drawing/rect.h"
#include "platform/ui/drawing/canvas_widget.h"

#include <span>
#include <string>
#include <vector>

namespace ovra::platform {

struct PieSlice {
    std::u16string label;
    // Minutes. A value that is negative or not a number counts as 0: the
    // slice is listed in the legend but takes no part of the circle.
    double value = 0;
    ColorRef color = 0;  // 0x00BBGGRR; the high byte is ignored

    friend bool operator==(const PieSlice&, const PieSlice&) = default;
};

// Where the parts of the chart go in a client rectangle.
struct PieChartLayout {
    Rect title;   // one line across the top
    Rect pie;     // the circle's square, centred in what the legend leaves
    Rect legend;  // a column right of the pie; empty when there is no room

    friend bool operator==(const PieChartLayout&, const PieChartLayout&) = default;
};

// `line_height` is the legend's line (and the title's, which gets a little
// more room); `legend_width` what the widest legend row needs. The legend
// takes at most half the client's width, the pie the rest less a margin.
PieChartLayout LayOutPieChart(const Rect& client, int line_height, int legend_width);

// The value a slice counts with (its value, or 0; see PieSlice).
double CountedValue(const PieSlice& slice);

// "label  12.5 min (40.0 %)": a slice's legend row; the share is left out
// when nothing counts (`total` 0).
std::u16string LegendText(const PieSlice& slice, double total);

// The slices as a circle in `square`, clockwise from 12 o'clock, each in its
// colour with a thin dark outline; no counted value gives an empty circle.
// One slice holding everything is the whole circle.
void DrawPie(Canvas& canvas, const Rect& square, std::span<const PieSlice> slices);

class PieChart final : public CanvasWidget {
public:
    explicit PieChart(QWidget* parent = nullptr);
    ~PieChart() override;

    // Each setter repaints.
    void SetTitle(std::u16string title);
    void SetSlices(std::vector<PieSlice> slices);
    void SetBackground(ColorRef color);

    const std::u16string& Title() const { return title_; }
    const std::vector<PieSlice>& Slices() const { return slices_; }
    ColorRef Background() const { return background_; }

    QSize sizeHint() const override { return {480, 360}; }

    void Render(Canvas& canvas, const Rect& client) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::u16string title_;
    std::vector<PieSlice> slices_;
    ColorRef background_ = 0xFFFFFF;
};

}  // namespace ovra::platform

#pragma once

#include "monitoring/cells/cell_plan.h"

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace ovra {

// What a chart routine (pies, legends, label lists, time axes, state
// timelines) draws, worked out before anything is drawn, in the form of the
// cells' CellPlan (monitoring/cells/cell_plan.h) with the shapes the charts
// add. Each routine comes as Plan... (a plan; those that lay text out measure
// it on the canvas they are given) and Draw... (plan and paint); all run on
// the UI thread, take no lock and leave the canvas's state as they found it.
//
// The chart routines, by header (monitoring/charts/):
//   percent_text.h        FormatPercent: every percentage the displays show
//   state_pie.h           DrawStatePie, DrawMachineStatePie (with a HistoryTotalsCache)
//   state_legend.h        StateLegend: ordered (name, colour) pairs
//   legend_builders.h     BuildStateLegend, AddLegendStates,
//                         AddMachineStatesToLegend, CollectLegendFromHistories
//   legend_drawing.h      DrawStateLegend
//   history_map.h         MachineHistoryMap, HistoryOf
//   label_list.h          FitLabels, DrawLabelList
//   time_axis.h           TimeAxisStep, TimeAxisMarks, DrawTimeAxis
//   state_timeline.h      StateTimelineArguments, DrawStateTimeline

enum class ShapeKind {
    kEllipse,    // the ellipse inside `bounds`
    kPie,        // Pie(bounds, start, end)
    kRectangle,  // Rectangle(bounds)
};

// A shape outlined with a pen and filled with a brush.
struct PlannedShape {
    ShapeKind kind = ShapeKind::kEllipse;
    Rect bounds;
    Point start;  // pies only
    Point end;    // pies only
    std::optional<Pen> pen;      // none: the pen the caller's canvas had
    std::optional<Brush> brush;  // none: the brush the caller's canvas had

    friend bool operator==(const PlannedShape&, const PlannedShape&) = default;
};

using ChartStep = std::variant<PlannedFill, PlannedText, PlannedLine, PlannedShape>;

// The steps of one chart in drawing order.
struct ChartPlan {
    // The background mode of the texts; none: as the caller set it. Shapes
    // and lines keep the caller's mode.
    std::optional<BackgroundMode> text_mode;
    std::vector<ChartStep> steps;

    void Fill(const Rect& rect, ColorRef color) { steps.emplace_back(PlannedFill{rect, color}); }
    void Text(const Rect& rect, std::u16string text, TextFormat format, std::optional<ColorRef> color = {})
    {
        steps.emplace_back(PlannedText{rect, std::move(text), format, color, std::nullopt});
    }
    void Line(Point from, Point to) { steps.emplace_back(PlannedLine{from, to, std::nullopt}); }
    void Shape(const PlannedShape& shape) { steps.emplace_back(shape); }
    void Append(const ChartPlan& other) { steps.insert(steps.end(), other.steps.begin(), other.steps.end()); }

    // The steps of one kind, in order.
    template <class Step>
    std::vector<Step> StepsOf() const
    {
        std::vector<Step> found;
        for (const ChartStep& step : steps)
            if (const Step* s = std::get_if<Step>(&step))
                found.push_back(*s);
        return found;
    }
    std::vector<PlannedFill> Fills() const { return StepsOf<PlannedFill>(); }
    std::vector<PlannedText> Texts() const { return StepsOf<PlannedText>(); }
    std::vector<PlannedLine> Lines() const { return StepsOf<PlannedLine>(); }
    std::vector<PlannedShape> Shapes() const { return StepsOf<PlannedShape>(); }
    // The first text step showing `text`; null if none.
    const PlannedText* FindText(std::u16string_view text) const;
};

// Draws the plan's steps in order and then puts back the canvas's whole
// state. Every text is drawn on the background colour the canvas had when the
// paint began (a fill before it changes the canvas's background colour, as
// FillSolidRect does) and, without a colour of its own, in the text colour it
// had then.
void PaintChartPlan(Canvas& canvas, const ChartPlan& plan);

}  // namespace ovra

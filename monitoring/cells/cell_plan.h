#pragma once

#include "platform/core/drawing/canvas.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ovra {

// What a monitoring cell routine draws, worked out before anything is drawn:
// the cells, tiles, gauges and shift headings each compute a CellPlan from
// their inputs and paint it with PaintCellPlan. Tests read the plan (its
// rectangles, texts, colours, edge and marker) without a display; the paint
// is the same for every routine. Each routine comes as Plan... (a plan;
// those that centre text measure it on the canvas they are given) and
// Draw... (plan and paint); all run on the UI thread, take no lock and leave
// the canvas's state as they found it.
//
// The cell routines, by header (monitoring/cells/):
//   cell_colors.h       fixed colours, ContrastTextColor, CellTextColor
//   cell_text.h         the DrawText flag words, DrawTextLeft, DrawTextCentered
//   state_cell.h        DrawStateCell
//   state_tile.h        StateTileText, DrawStateTile, DrawMachineStateTile
//   override_bar.h      DrawOverrideBar (by range and by kind), feed, spindle, rapid
//   cycle_value_cell.h  CycleGaugeScaleOf, CycleGaugeMarker, DrawCycleValueCell
//   cycle_time_text.h   FormatCycleTime
//   shift_goal_bar.h    DrawShiftGoalBar
//   shift_timeline.h    DrawShiftTimeline
// and the shift look-ups behind them (monitoring/shifts/): find_shift_at.h
// (FindShiftAt) and shift_run_state.h (FindShiftRunState).

// FillSolidRect of `rect`.
struct PlannedFill {
    Rect rect;
    ColorRef color = 0;

    friend bool operator==(const PlannedFill&, const PlannedFill&) = default;
};

// DrawText of `text` in `rect` with `format`.
struct PlannedText {
    Rect rect;
    std::u16string text;
    TextFormat format = 0;
    std::optional<ColorRef> color;  // none: the text colour the caller's canvas had
    std::optional<Rect> clip;       // drawn only inside it

    friend bool operator==(const PlannedText&, const PlannedText&) = default;
};

// MoveTo(from), LineTo(to): `to` itself is left out, as GDI leaves it.
struct PlannedLine {
    Point from;
    Point to;
    std::optional<Pen> pen;  // none: the pen the caller's canvas had

    friend bool operator==(const PlannedLine&, const PlannedLine&) = default;
};

// DrawEdge around `rect`.
struct PlannedEdge {
    Rect rect;
    EdgeKind kind = EdgeKind::kSunken;

    friend bool operator==(const PlannedEdge&, const PlannedEdge&) = default;
};

using PlannedStep = std::variant<PlannedFill, PlannedText, PlannedLine, PlannedEdge>;

// The steps of one cell in drawing order.
struct CellPlan {
    std::optional<BackgroundMode> background_mode;  // none: left as the caller set it
    std::vector<PlannedStep> steps;

    void Fill(const Rect& rect, ColorRef color) { steps.emplace_back(PlannedFill{rect, color}); }
    void Text(const Rect& rect, std::u16string text, TextFormat format, std::optional<ColorRef> color = {},
              std::optional<Rect> clip = {})
    {
        steps.emplace_back(PlannedText{rect, std::move(text), format, color, clip});
    }
    void Line(Point from, Point to, std::optional<Pen> pen = {}) { steps.emplace_back(PlannedLine{from, to, pen}); }
    void Edge(const Rect& rect, EdgeKind kind) { steps.emplace_back(PlannedEdge{rect, kind}); }

    // The steps of one kind, in order.
    template <class Step>
    std::vector<Step> StepsOf() const
    {
        std::vector<Step> found;
        for (const PlannedStep& step : steps)
            if (const Step* s = std::get_if<Step>(&step))
                found.push_back(*s);
        return found;
    }
    std::vector<PlannedFill> Fills() const { return StepsOf<PlannedFill>(); }
    std::vector<PlannedText> Texts() const { return StepsOf<PlannedText>(); }
    std::vector<PlannedLine> Lines() const { return StepsOf<PlannedLine>(); }
    std::vector<PlannedEdge> Edges() const { return StepsOf<PlannedEdge>(); }
    // The first text step showing `text`; null if none.
    const PlannedText* FindText(std::u16string_view text) const;
};

// Draws the plan's steps in order and then puts back the canvas's whole state
// (colours, background mode, pen, clip), as every cell routine promises its
// caller. A text without a colour of its own is drawn in the text colour the
// canvas had when the paint began.
void PaintCellPlan(Canvas& canvas, const CellPlan& plan);

// The rectangle in which multi-line text of `format` comes out vertically
// centred in `rect` (DrawText centres only single lines): `rect` shrunk at
// top and bottom by max(0, its height - the text's height) / 2, the text
// measured with DT_CALCRECT | DT_NOPREFIX | DT_CENTER added to `format` in
// the canvas's selected font. Draws nothing.
Rect VerticallyCentredTextRect(Canvas& canvas, const Rect& rect, std::u16string_view text, TextFormat format);

// The top two thirds of a rectangle: the bar of the gauges, whose bottom
// third carries the labels.
Rect TopTwoThirds(const Rect& rect);

// left + value x width / span as a pixel column, held to left..left + width:
// positions scaled from server values (limits of 2^31 seconds, rates,
// overrides) are worked out in doubles and saturated before they become int.
// A span of 0, a NaN or a width of 0 or less gives left.
int ScaledColumn(int left, int width, double value, double span);

}  // namespace ovra

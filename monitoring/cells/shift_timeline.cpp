/*
 * Plans and paints a two-part shift cell: a numbered title above, and below it the shift's state
 * or its progress. The schedule gives the position at one moment, and the shift's run state then
 * selects either a split progress bar or a single word on a plain fill. Planning needs the canvas
 * to measure the words, and the plan stores no font, so the same font must be selected while
 * planning and painting.
 */
#include "monitoring/cells/shift_timeline.h"

#include "foundation/clock.h"
#include "machines/production/shift_schedule.h"
#include "monitoring/cells/cell_text.h"
#include "monitoring/shifts/shift_run_state.h"
#include "remote/department_shifts.h"

#include <fmt/format.h>

#include <string>

namespace ovra {
namespace {

constexpr std::u16string_view kCurrentWord = u"CURRENT";

std::u16string ShiftTitle(int shift_index)
{
    // The index counts from 0, so 0 reads SHIFT 1; adding in 64 bits keeps the largest int from
    // overflowing.
    const std::string title = fmt::format("SHIFT {}", std::int64_t{shift_index} + 1);
    return {title.begin(), title.end()};
}

// The measured single-line box of `text`, centred in `area`.
Rect CentredTextBox(Canvas& canvas, const Rect& area, std::u16string_view text)
{
    // Measuring gives only the size; the position is worked out below. A word 60 wide in an area
    // 100 wide starts 20 px in.
    const Rect measured = canvas.CalcTextRect(area, text, kCellLineCentered | DT_CALCRECT);
    const int width = measured.Width();
    const int height = measured.Height();
    const int left = SaturatingAdd(area.left, SaturatingSub(area.Width(), width) / 2);
    const int top = SaturatingAdd(area.top, SaturatingSub(area.Height(), height) / 2);
    return Rect::FromSize(left, top, width, height);
}

// Draws the word once on each side of the split so that both parts contrast with their own fill.
// For a half from 0 to 200, ratio 0.4 splits at 80; a word 60 wide lies at 70 to 130, so 10 px
// take the first text colour and 50 px the second.
void PlanCurrentShift(Canvas& canvas, CellPlan& plan, const Rect& half, double ratio, ColorRef progress,
                      ColorRef remainder)
{
    const Rect box = CentredTextBox(canvas, half, kCurrentWord);
    const int split = ScaledColumn(half.left, half.Width(), ratio, 1.0);
    const Rect done{half.left, half.top, split, half.bottom};
    const Rect to_run{split, half.top, half.right, half.bottom};
    plan.Fill(done, progress);
    plan.Fill(to_run, remainder);
    // Both fills are already planned, so a cell too narrow for the word still shows the progress.
    if (half.Width() < box.Width())
        return;
    // The word's box is as wide as the word, so the left-aligned and the
    // right-aligned copy coincide and only the clip tells them apart.
    if (const Rect left_part = Intersection(box, done); !left_part.IsEmpty())
        plan.Text(box, std::u16string(kCurrentWord), kCellLineLeft, ContrastTextColor(progress), left_part);
    if (const Rect right_part = Intersection(box, to_run); !right_part.IsEmpty())
        plan.Text(box, std::u16string(kCurrentWord), kCellLineRight, ContrastTextColor(remainder), right_part);
}

}  // namespace

CellPlan PlanShiftTimeline(Canvas& canvas, const Rect& rect, int shift_index, const ShiftSchedule& schedule,
                           Ticks now, const ShiftTimelineColors& colors)
{
    CellPlan plan;
    plan.background_mode = BackgroundMode::kTransparent;
    if (colors.fill)
        plan.Fill(rect, *colors.fill);

    const int middle = SaturatingAdd(rect.top, rect.Height() / 2);
    plan.Text({rect.left, rect.top, rect.right, middle}, ShiftTitle(shift_index), kCellLineCentered);

    // One position serves both the run state and the elapsed ratio, so the two describe the same
    // moment.
    const ShiftPosition current = schedule.ShiftAt(now);
    // The contrast rule gives white on this default (192 / 6 = 32, below 120) and black on the
    // silver one (32 + 96 + 64 = 192).
    const ColorRef progress = colors.progress.value_or(kCellDarkRed);
    const Rect half{rect.left, middle, rect.right, rect.bottom};
    const ShiftRunState state = FindShiftRunState(schedule, current, shift_index);
    if (state == ShiftRunState::kCurrent) {
        // Without an elapsed ratio the shift counts as fully run, and the whole half takes the
        // progress colour.
        PlanCurrentShift(canvas, plan, half, current.ElapsedRatio(now).value_or(1.0), progress,
                         colors.remainder.value_or(kCellSilver));
    } else {
        const std::u16string_view word = state == ShiftRunState::kFinished ? u"FINISHED" : u"N/A";
        plan.Fill(half, progress);
        // The word is left out rather than cut when it is wider than the cell.
        if (half.Width() >= canvas.CalcTextRect(half, word, kCellLineCentered | DT_CALCRECT).Width())
            plan.Text(half, std::u16string(word), kCellLineCentered, ContrastTextColor(progress));
    }
    plan.Edge(rect, EdgeKind::kSunken);
    return plan;
}

void DrawShiftTimeline(Canvas& canvas, const Rect& rect, int shift_index, const DepartmentShiftList& departments,
                       const ShiftTimelineColors& colors, Ticks now)
{
    // The local object keeps the schedule alive while the planner uses it by reference.
    const DepartmentShift plan = departments.GetFirst();
    PaintCellPlan(canvas, PlanShiftTimeline(canvas, rect, shift_index, plan.schedule, now, colors));
}

void DrawShiftTimeline(Canvas& canvas, const Rect& rect, int shift_index, const DepartmentShiftList& departments,
                       const ShiftTimelineColors& colors)
{
    DrawShiftTimeline(canvas, rect, shift_index, departments, colors, NowTicks());
}

}  // namespace ovra

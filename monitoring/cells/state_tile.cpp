#include "monitoring/cells/state_tile.h"

#include "foundation/text_conversion.h"
#include "machines/registry/locked_machine.h"
#include "machines/states/machine_state_table.h"
#include "machines/states/machine_status.h"
#include "monitoring/cells/cell_colors.h"
#include "monitoring/cells/cell_text.h"

namespace ovra {
namespace {

// Plain production with the cycle on: the status whose name already says
// "CYCLE ON".
// Normalizing forgets the lock of a running production cycle; the tile keeps
// it, so that a locked machine running a cycle is not mistaken for plain
// production and still shows its cycle line.
bool IsPlainProductionCycleOn(const MachineStatus& raw)
{
    MachineStatus normalized = NormalizedStatus(raw);
    normalized.spindle = 0;
    normalized.locked = raw.locked;
    MachineStatus plain;
    plain.state = kProductionState;
    plain.cycle = kCycleOn;
    return normalized == plain;
}

}  // namespace

std::u16string StateTileText(const MachineStateTable& table, const MachineStatus& status)
{
    std::u16string text = FromUtf8(table.NameOf(status));
    if (status.locked != 0 && !IsLockedIdle(status))
        text += u"\nLOCKED";
    if (status.cycle == kCycleOn && !IsPlainProductionCycleOn(status))
        text += u"\nCYCLE ON";
    return text;
}

CellPlan PlanStateTile(Canvas& canvas, const Rect& rect, const MachineStateTable& table, const MachineStatus& status,
                       bool sunken, bool blink_phase)
{
    ColorRef fill = kCellWhite;
    ColorRef text_color = kCellRed;
    if (!blink_phase || !IsLockedIdle(status)) {
        fill = table.DefinitionFor(status).color;
        text_color = ContrastTextColor(fill);
    }
    std::u16string text = StateTileText(table, status);

    CellPlan plan;
    plan.Fill(rect, fill);
    const Rect text_rect = VerticallyCentredTextRect(canvas, rect, text, kCellTextCentered);
    plan.Text(text_rect, std::move(text), kCellTextCentered, text_color);
    plan.Edge(rect, sunken ? EdgeKind::kSunken : EdgeKind::kRaised);
    return plan;
}

void DrawStateTile(Canvas& canvas, const Rect& rect, const MachineStateTable& table, const MachineStatus& status,
                   bool sunken, bool blink_phase)
{
    PaintCellPlan(canvas, PlanStateTile(canvas, rect, table, status, sunken, blink_phase));
}

void DrawMachineStateTile(Canvas& canvas, const Rect& rect, const LockedMachine& machine, bool sunken,
                          bool blink_phase)
{
    // The stored table: the refreshing Configuration() would rewrite the
    // machine's standard and overrides, which a paint must not do.
    DrawStateTile(canvas, rect, machine.RawConfiguration().monitoring.states, machine.History().CurrentStatus(),
                  sunken, blink_phase);
}

}  // namespace ovra

#pragma once

#include "monitoring/cells/cell_plan.h"

#include <string>

namespace ovra {

class LockedMachine;
class MachineStateTable;
struct MachineStatus;

// The text of a machine's state tile: the state's name (the table's
// definition for the status, converted from UTF-8), then
// - "\nLOCKED" when the locked flag is set, except in the locked idle state,
//   whose own name says so;
// - "\nCYCLE ON" while the raw status has the cycle on and its normalized
//   form (spindle cleared) is not plain production with the cycle on: a
//   setup or user state during a running cycle gets the line, production
//   cycle on does not. The raw locked flag is compared too (normalizing
//   would clear it), so a locked production cycle gets the line.
std::u16string StateTileText(const MachineStateTable& table, const MachineStatus& status);

// A machine's state tile: StateTileText centred both ways (as
// PlanStateCell centres it) on the state's colour with the contrast text
// colour; in the blink phase a locked idle machine is white with red text.
// Sunken when `sunken` (the tile is pressed), raised otherwise. `canvas`
// measures the text.
CellPlan PlanStateTile(Canvas& canvas, const Rect& rect, const MachineStateTable& table, const MachineStatus& status,
                       bool sunken, bool blink_phase);

void DrawStateTile(Canvas& canvas, const Rect& rect, const MachineStateTable& table, const MachineStatus& status,
                   bool sunken, bool blink_phase);

// DrawStateTile with the machine's state table and its history's current
// status, read through the caller's hold of the machine's lock (nothing here
// takes a lock).
void DrawMachineStateTile(Canvas& canvas, const Rect& rect, const LockedMachine& machine, bool sunken,
                          bool blink_phase);

}  // namespace ovra

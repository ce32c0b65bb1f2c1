#pragma once

#include "machines/production/cycle_standard.h"
#include "machines/registry/machine_specifier.h"

#include <QString>

class QWidget;

namespace ovra {

class MachineRegistry;
class RemoteServerClient;

inline constexpr const char* kCycleIsOn = "Cannot change machine status while cycle is ON";

// The six texts of "New Part Number" as a machine's standard fills them.
struct PartNumberTexts {
    QString part_number;
    QString minimum;
    QString maximum;
    QString minimum_label;
    QString maximum_label;
    QString multiplier;
};

// The part number, the band's limits (0 both for a cycle-count standard) in
// minutes with two decimals or in seconds as the standard counts, the labels
// saying which, and the multiplier.
PartNumberTexts PartNumberTextsOf(const CycleStandard& standard);

// What OK with a part number makes of the texts: the limits, read in the
// standard's unit, become its min/max band unless the minimum is negative or
// the maximum below it; the part number and the multiplier (at least 1) are
// always taken. Minutes are rounded to the nearest second, so limits that
// were shown and merely confirmed stay as they were.
void ApplyPartNumberTexts(const PartNumberTexts& texts, CycleStandard& standard);

struct SetStatusServices {
    MachineRegistry* machines = nullptr;  // required
    RemoteServerClient* remote = nullptr;  // null: nothing is sent
};

// Message 30023, a click on a machine's status: a machine without monitoring
// gets the warning beep and a machine whose cycle is on gets kCycleIsOn;
// otherwise "Set Machine Status" offers its states and, for "SETUP" (exactly
// so), "New Part Number" its part. The chosen state is sent to the machine's
// server, a "SETUP" with the standard as the part dialog left it (unchanged
// when cancelled or left without a part number). The machine is locked only
// while its data is copied; nothing is locked while a dialog runs or the
// request is made.
void RunSetStatusCommand(const SetStatusServices& services, MachineIndex index, QWidget* parent);

}  // namespace ovra

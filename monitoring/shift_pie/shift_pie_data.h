#pragma once

#include "foundation/color_text.h"
#include "foundation/time_ticks.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace ovra {

class MachineHistory;
class MachineStateTable;

// What the shift pie window makes of one shift file: its slices and its title.

// One slice: the time a state lasted while one part number was current.
struct ShiftPieSlice {
    ColorRef color = 0;
    Ticks total = 0;     // 100-ns ticks
    float minutes = 0;   // total / 600000000

    friend bool operator==(const ShiftPieSlice&, const ShiftPieSlice&) = default;
};

// Keyed by (state name, part number), both UTF-8 and compared byte by byte,
// name first: the order the slices are shown in.
using ShiftPieTable = std::map<std::pair<std::string, std::string>, ShiftPieSlice>;

// Walks the history's state and cycle-standard records in time order; the
// time from one record to the next goes to the state and part number current
// over it, in the state's colour. The time after the last record is not
// counted (a shift file ends when the shift ends), and neither is anything
// before the first state record: no state was current then. Totals saturate.
ShiftPieTable BuildShiftPieTable(const MachineHistory& history, const MachineStateTable& states);

// "NAME  (PART)", or the name alone without a part number.
std::string ShiftPieLabel(const std::string& state_name, const std::string& part_number);

// The shift part of the title for the digits after "SHIFT": the shift's
// number n as an optional '-' and decimal digits (none read as 0), and the
// result ((n + 1) mod 3) + 1 with the remainder taking the dividend's sign,
// so -5 gives 0 and -3 gives -1. Computed from the digit sum, never as an
// integer, so any number of digits gives the exact result.
int ShiftTitlePart(std::string_view after_shift);

// The window's title: the file's stem with every '_' as a blank; when it holds
// "SHIFT", ',' and ShiftTitlePart of what follows the first one; then a
// blank and the local date of `first_time` as MM/DD/YYYY.
// Jan05_LATHE_1_SHIFT2.MON on 5 January 2024: "Jan05 LATHE 1 SHIFT2,1 01/05/2024".
std::string ShiftPieTitle(const std::filesystem::path& file, Ticks first_time);

}  // namespace ovra

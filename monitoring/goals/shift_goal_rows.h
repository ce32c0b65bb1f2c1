#pragma once

#include "foundation/color_text.h"
#include "foundation/time_ticks.h"
#include "machines/config/head_commands.h"
#include "machines/config/monitoring_configuration.h"
#include "machines/history/machine_history.h"
#include "machines/production/cycle_standard.h"
#include "machines/production/override_input.h"
#include "machines/production/shift_schedule.h"
#include "machines/states/machine_state_table.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace ovra {

// Slot k of a row is shift number k + 1.
inline constexpr int kShiftSlots = 3;

// What an earlier run's slot history was parsed from and with. The history
// is parsed again unless all of it still holds at the next load; `good` is
// the parse's good-part count.
struct ParsedSlotSource {
    std::filesystem::path path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;  // modification time, ns since 1970
    bool own_file = false;         // the shift's own file, not a head's or pallet's
    std::filesystem::path folder;  // the monitoring folder it was found in
    std::string machine_name;
    std::uint8_t by_start = 1;     // DepartmentShift::by_end as it was
    ShiftPosition run;             // the shift run it holds
    CycleStandard standard;
    MachineStateTable states;
    OverrideInputs inputs;
    HeadCommands heads;
    PartCountFlags count_flags;
    std::int32_t good = 0;

    friend bool operator==(const ParsedSlotSource&, const ParsedSlotSource&) = default;
};

// The shift goal and the three shift slots of one machine's row, as
// LoadShiftData fills them and the detailed graph and timeline dashboards
// paint them. A new row: no histories, flags false, texts empty, colours 0.
struct ShiftSlotRowData {
    std::array<std::unique_ptr<MachineHistory>, kShiftSlots> histories;  // absent until first loaded
    std::array<bool, kShiftSlots> has_data{};  // the slot's history is to be drawn
    std::u16string goal_text;                  // "best case\nachievable", lines as configured
    std::array<std::u16string, kShiftSlots> slot_texts;  // good parts, "--" or "N/A"
    std::array<ColorRef, kShiftSlots> slot_colors{};      // cell backgrounds

    // The parse behind each earlier run's history; empty when the history
    // is a live copy, was not parsed from a file, or is absent.
    std::array<std::optional<ParsedSlotSource>, kShiftSlots> parsed_sources;
    // A new value (NextHistoryRevision) whenever the slot's history is made
    // anew (copied or read): what a reader worked out of a history holds
    // while the revision is the one it was worked out at. 0: never made.
    std::array<std::uint64_t, kShiftSlots> history_revisions{};
};

// One machine row of the detailed graph dashboard.
struct DetailedGraphRow : ShiftSlotRowData {
    std::int64_t line = 0;    // the row's line in "MonList.sys" (display order)
    std::int32_t top = 0;     // pixels before scrolling, set by the layout
    std::int32_t height = 0;  // pixels
};

// One machine entry of the detailed timeline dashboard: its cell row and
// the strip band below it.
struct DetailedTimelineRow : ShiftSlotRowData {
    std::int64_t line = 0;
    std::int32_t top = 0;
    std::int32_t height = 0;       // the cell row
    std::int32_t band_height = 0;  // the whole entry, strips included
};

}  // namespace ovra

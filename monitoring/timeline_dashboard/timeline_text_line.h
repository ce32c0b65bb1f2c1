#pragma once

#include "foundation/color_text.h"
#include "foundation/time_ticks.h"
#include "machines/history/cycle_counts.h"
#include "machines/history/history_statistics.h"
#include "machines/production/cycle_standard.h"
#include "remote/dashboard_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ovra {

class MachineHistory;
struct MachineConfiguration;

// The colours of the text line's boxes.
inline constexpr ColorRef kTimelineBoxGreen = 0x00FF00;
inline constexpr ColorRef kTimelineBoxYellow = 0x00FFFF;
inline constexpr ColorRef kTimelineBoxOrange = 0x0080FF;
inline constexpr ColorRef kTimelineBoxSilver = 0xC0C0C0;

// One piece of a timeline row's text line, left to right: a text drawn on
// one line at the bottom of the text band, or a square as high as the band
// (filled in `fill`, or left as a gap when none).
struct TimelineTextRun {
    enum class Kind : std::uint8_t { kText, kBox };

    Kind kind = Kind::kText;
    std::u16string text;            // texts only
    std::optional<ColorRef> fill;   // boxes only

    friend bool operator==(const TimelineTextRun&, const TimelineTextRun&) = default;
};

// What a row's text line is built from, read under the machine's lock.
struct TimelineTextInputs {
    std::string machine_name;      // UTF-8
    int shift_number = 0;          // slot + 1; 0 outside every shift
    CycleStandard standard;        // the current one
    CycleCounts counts;            // MachineHistory::CurrentCounts
    ShiftSummary ratios;           // all 0 outside every shift
    std::string operator_text;     // UTF-8; empty adds nothing
    Ticks last_cycle_duration = 0; // production cycles only
    std::int32_t previous_cycle_rate = 0;  // cycles per minute
};

// The inputs of a machine's text line at `now`, from its configuration and
// live history (the caller holds the machine's lock).
TimelineTextInputs ReadTimelineTextInputs(const MachineConfiguration& configuration, const MachineHistory& live,
                                          Ticks now);

// The OEE figures a row shows, joined by "/": "Util:", "Avail:", "Perf:",
// "Qual:" by their show flags, then "OEE:" (A x P x Q) when any of the last
// three is shown; each as a percentage with the settings' decimal places.
// Empty when no flag is set.
std::string OeeText(const OeeDisplaySettings& settings, const ShiftSummary& ratios);

// The colour of A x P x Q against the two limits: bad below the first,
// warning below the second, else good.
ColorRef OeeColor(const OeeDisplaySettings& settings, const ShiftSummary& ratios);

// The class of a cycle-count machine's last rate against its standard
// (the rate is in cycles per minute, as the standard's band).
CycleClass ClassifyCycleRate(const CycleStandard& standard, std::int32_t rate);

// The text line of one row: name and shift, then by the settings' switches
// the part number, counts, OEE figures with their box, operator, ideal cycle
// with its source box and the last cycle with its class square. Texts
// between two boxes come as one run; an empty pending text makes no run.
std::vector<TimelineTextRun> BuildTimelineTextLine(const TimelineTextInputs& inputs,
                                                   const DashboardSettings& settings);

}  // namespace ovra

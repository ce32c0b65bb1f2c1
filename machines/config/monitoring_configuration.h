#pragma once

#include "foundation/time_ticks.h"
#include "machines/production/cycle_standard.h"
#include "machines/config/head_commands.h"
#include "machines/states/machine_state_table.h"
#include "machines/production/override_input.h"
#include "machines/production/override_values.h"
#include "machines/production/shift_email_recipients.h"
#include "machines/production/shift_schedule.h"
#include "machines/states/state_id.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ovra {

class JsonValue;

// Where a machine's monitoring data comes from. Only the value 1 (the
// monitoring board) is tied to a source; others are kept as given.
struct SourceSelectors {
    static constexpr std::uint8_t kUnset = 255;
    static constexpr std::uint8_t kNone = 0;
    static constexpr std::uint8_t kBoard = 1;

    std::uint8_t default_source = kUnset;
    std::uint8_t cycle_source = kUnset;
    std::uint8_t cycle_start_disable_enabled = 0;  // 0 or 1

    friend bool operator==(const SourceSelectors&, const SourceSelectors&) = default;
};

// Handed as one group to each new machine history.
struct PartCountFlags {
    bool reset_part_count_at_shift_end = false;   // a new shift period starts from zero counts
    bool reset_part_count_on_setup = true;        // a setup restarts the part counts
    bool reset_part_count_on_part_change = true;  // a new part restarts them; no JSON key

    friend bool operator==(const PartCountFlags&, const PartCountFlags&) = default;
};

// What the server's monitoring configuration says about one machine. Texts
// are kept in caret notation exactly as the server gives them and decoded
// where they are used. A plain value: copies share nothing.
struct MonitoringConfiguration {
    bool download_starts_setup = true;
    bool handshake = false;
    bool tavrel2_mon_board = true;
    bool tavrel2_mon_event = false;
    bool extended_charset = false;  // part numbers may hold punctuation and blanks
    bool mazak_work_number = false;
    bool mazak_program_name = true;
    bool filename_is_command = false;
    Ticks warmup = 0;                       // JSON: whole minutes
    Ticks min_cycle_off = 0;                // JSON: whole seconds
    Ticks extra_cycle_on = 0;               // JSON: whole seconds
    Ticks cycle_start_disable_timeout = 0;  // JSON: whole minutes
    StateId starting_event;
    StateId production_starting_event;
    std::string status_command = "STATUS";
    std::string status_acknowledgement = "(^S)^J";
    std::string part_count_command = "CYCLE";
    std::string part_count_acknowledgement = "OK  ^N^J";
    std::string part_number_command;
    std::string part_number_acknowledgement = "OK  ^N^J";
    std::string op_id_command = "OPERATOR ID:";
    std::string op_id_acknowledgement = "OPID ACK ^N^J";
    std::string bad_part_command;
    ShiftEmailRecipients no_board_shift_email;
    ShiftEmailRecipients cycle_low_shift_email;
    ShiftEmailRecipients dprint_shift_email;
    std::string part_program_command;
    std::string call_program_command;
    std::string dprint_operator_command;
    std::string dprint_production_command;
    std::string dprint_job_number_command;
    std::string dprint_filename;
    std::string dprint_email_command;
    std::string dprint_termination;
    HeadCommands heads;
    std::string part_number_termination;
    std::string part_number_head_command;
    std::string installation_notes;
    bool cycle_count_setup_only = false;
    bool setup_credit = false;
    bool op_id_reset = false;
    std::int32_t required_good_parts = 0;
    SourceSelectors sources;
    MachineStateTable states;
    OverrideInput feed_override_input;
    OverrideInput spindle_override_input;
    OverrideInput rapid_override_input;
    PartCountFlags part_count_flags;
    DepartmentShift department;
    // Empty when built; always present after reading the JSON form; the
    // machine registry refreshes both from the history when it hands the
    // configuration out.
    std::optional<CycleStandard> cycle_standard;
    std::optional<OverrideValues> override_values;

    // A selector is set when it is neither unset (255) nor none (0).
    static constexpr bool IsSourceSet(std::uint8_t selector)
    {
        return selector != SourceSelectors::kUnset && selector != SourceSelectors::kNone;
    }
    bool IsDefaultSourceSet() const { return IsSourceSet(sources.default_source); }
    bool IsCycleSourceSet() const { return IsSourceSet(sources.cycle_source); }
    bool AreSourcesSet() const { return IsDefaultSourceSet() || IsCycleSourceSet(); }
    // Whether either selector names the monitoring board.
    bool UsesBoard() const
    {
        return sources.default_source == SourceSelectors::kBoard || sources.cycle_source == SourceSelectors::kBoard;
    }
    void SetDefaultSource(std::uint8_t selector) { sources.default_source = selector; }
    void SetCycleSource(std::uint8_t selector) { sources.cycle_source = selector; }
    void SetSources(std::uint8_t selector) { sources.default_source = sources.cycle_source = selector; }

    // One machine object of "Monitoring.json". Never fails: missing keys and
    // keys of another kind read as the typed read's default, which is not
    // always the constructor's (no "status" gives an empty status command).
    static MonitoringConfiguration FromJson(const JsonValue& machine);
    // The inverse; the department's schedule and by_end and
    // reset_part_count_on_part_change are not carried.
    static JsonValue ToJson(const MonitoringConfiguration& configuration);

    friend bool operator==(const MonitoringConfiguration&, const MonitoringConfiguration&) = default;
};

}  // namespace ovra

#pragma once

#include "machines/states/machine_status.h"
#include "machines/states/state_definition.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class JsonValue;

// The ten states built into every machine, in table order.
enum class BuiltinState : std::uint8_t {
    NoMonitor = 0,
    CycleSpindleOn = 1,
    SpindleOn = 2,
    Locked = 3,
    CycleOn = 4,
    CycleOff = 5,
    Setup = 6,
    Alarm = 7,
    Loading = 8,
    FeedHold = 9,
};
inline constexpr std::size_t kBuiltinStateCount = 10;

// Every state one machine knows: the ten built-ins and the shop's three lists
// (terminating states, standard down-time reasons, and names met in monitoring
// data that matched nothing). No lock of its own: it lives in a machine's
// configuration and is used under that machine's lock, or as a private copy.
// Nothing here throws; indexes past the end read as documented defaults and
// change nothing when written.
class MachineStateTable {
public:
    // A file naming more unknown states than this can neither exhaust memory
    // nor wrap the 16-bit index: further names read as kind none.
    static constexpr std::size_t kMaxUnmatched = 1024;

    // The default table of the shop's installation.
    MachineStateTable();

    // Takes only the default colours, of the built-ins and of the list entries
    // both tables have; names, texts, flags and terminations stay.
    void ResetToDefaults();

    std::size_t TerminatingCount() const { return terminating_.size(); }
    std::size_t StandardCount() const { return standard_.size(); }
    std::size_t UnmatchedCount() const { return unmatched_.size(); }

    const StateDefinition& Builtin(BuiltinState which) const { return builtins_[static_cast<std::size_t>(which)]; }
    const std::vector<StateDefinition>& Terminating() const { return terminating_; }
    const std::vector<StateDefinition>& Standard() const { return standard_; }
    const std::vector<StateDefinition>& Unmatched() const { return unmatched_; }

    // Past the end: one shared empty definition (white, no texts).
    const StateDefinition& TerminatingState(std::size_t i) const;
    const StateDefinition& StandardState(std::size_t i) const;
    // Past the end: no monitor.
    const StateDefinition& UnmatchedState(std::size_t i) const;

    // Production picks by cycle (2 on, 1 loading, else off); unknown kinds
    // read as no monitor.
    const StateDefinition& DefinitionForId(StateId id, std::uint8_t cycle) const;
    // For production: locked, then loading, then cycle on (with spindle),
    // then spindle on or cycle off. dprint plays no part.
    const StateDefinition& DefinitionFor(const MachineStatus& status) const;
    std::string NameOf(const MachineStatus& status) const;

    // By the names shown to the user (exact, case-sensitive); kind none when
    // nothing matches.
    StateId StateIdByName(std::string_view name) const;
    MachineStatus IdByName(std::string_view name) const;
    // By internal names; a name that matches nothing joins the unmatched list
    // (up to kMaxUnmatched entries; then, and for an empty name, kind none).
    StateId FindOrAddStateId(std::string_view definition);
    // The "event" object of the remote history: a built-in "type" word, else
    // its "name" through StateIdByName, else kind none.
    StateId IdFromJson(const JsonValue& event) const;

    // Built-in setters: each takes only the fields its state lets the
    // configuration change.
    void SetNoMonitor(StateDefinition d) { ColourOf(BuiltinState::NoMonitor, d); }
    void SetCycleSpindleOn(StateDefinition d) { ColourOf(BuiltinState::CycleSpindleOn, d); }
    void SetSpindleOn(StateDefinition d) { ColourOf(BuiltinState::SpindleOn, d); }
    void SetLocked(StateDefinition d) { ColourOf(BuiltinState::Locked, d); }
    // Command and acknowledgement of both cycle on and cycle off.
    void SetProductionTexts(StateDefinition d);
    void SetCycleOn(StateDefinition d);
    void SetCycleOff(StateDefinition d);
    void SetLoading(StateDefinition d);
    void SetSetup(StateDefinition d);
    void SetAlarm(StateDefinition d);
    void SetFeedHold(StateDefinition d);
    // The forcing bit puts the state into (or takes it out of) the sets of
    // both cycle-on states; then every field but terminated_by is taken.
    // An index past the end changes nothing.
    void SetTerminating(std::size_t i, StateDefinition d);
    void SetStandard(std::size_t i, StateDefinition d);
    // Other kinds (none, no monitor, unmatched, past 8) take only the colour
    // into no monitor.
    void SetByKind(StateId id, StateDefinition d);
    void Set(const MachineStatus& status, StateDefinition d);

    // Terminations of a target: list kinds by index, setup, alarm, feed hold,
    // and production meaning both cycle-on states; other kinds change nothing.
    void SetTerminatedByMember(StateId target, StateId id, bool add);
    void SetTerminatedBy(StateId target, const StateIdSet& set);
    // Inserts the default table's rules over the current lists; removes nothing.
    void ApplyDefaultTerminations();

    // The legacy "MonSetup.sys" form: a decimal termination mask followed by
    // flag letters ('*' 0x20, '@' 0x10, 'P' 0x01, 'L' 0x04, 'F' 0x08; '&'
    // drops production from the terminations).
    void ApplyLegacyStateText(StateId id, std::string_view text);
    std::string LegacyStateText(StateId id, bool hash, bool dollar) const;

    friend bool operator==(const MachineStateTable&, const MachineStateTable&) = default;

private:
    struct BuildDefaults {};
    explicit MachineStateTable(BuildDefaults);
    // Built once: its some 600 terminations are inserted one by one, and
    // every machine configuration (128 per server file read) starts from it.
    static const MachineStateTable& Defaults();

    StateDefinition& Mutable(BuiltinState which) { return builtins_[static_cast<std::size_t>(which)]; }
    void ColourOf(BuiltinState which, const StateDefinition& d) { Mutable(which).color = d.color; }
    void SetListEntry(std::vector<StateDefinition>& list, std::size_t i, StateKind kind, StateDefinition d);
    // The definitions whose terminations a target id addresses (none, one, or
    // both cycle-on states for production).
    template <typename Apply>
    void ForTerminationTargets(StateId target, Apply apply);

    std::array<StateDefinition, kBuiltinStateCount> builtins_;
    std::vector<StateDefinition> terminating_;
    std::vector<StateDefinition> standard_;
    std::vector<StateDefinition> unmatched_;
};

// State names read from monitoring data use the internal names: the six
// production variants give their statuses, anything else goes through
// MachineStateTable::FindOrAddStateId (so may grow the unmatched list).
MachineStatus FindStateIdByName(MachineStateTable& table, std::string_view definition);

}  // namespace ovra

/*
 * Holds the definitions of the machine states and translates between state ids, display names,
 * internal definition texts and the legacy state texts. Built-in states sit in a fixed array,
 * while terminating, standard and unmatched states sit in lists whose positions are the indexes in
 * their ids. Lookups try the built-ins first, then the lists; an unknown definition text can be
 * appended to the unmatched list. The setters replace texts, colours and flags but leave alone
 * which states may end a state, since those sets are kept by separate methods. The defaults are
 * built once and copied into each default-constructed table.
 */
#include "machines/states/machine_state_table.h"

#include "foundation/checked_parse.h"

#include <charconv>
#include <utility>

namespace ovra {
namespace {

constexpr const char* kReceived = "RECEIVED^J";
constexpr const char* kProductionCommand = "PRODUCTION";
constexpr const char* kProductionAcknowledgement = "(^S)^J";

// The index is narrowed to 16 bits; the lists passed through here are indexed by position, so an
// id means nothing without the list order.
StateId TerminatingId(std::size_t i)
{
    return StateId(static_cast<std::uint16_t>(i), StateKind::Terminating);
}

StateId StandardId(std::size_t i)
{
    return StateId(static_cast<std::uint16_t>(i), StateKind::Standard);
}

// For the built-ins the internal definition text is set apart from the name: "CYCLE ON" is shown,
// "_CON" is what definition lookups compare.
StateDefinition MakeBuiltin(std::string name, std::string definition, std::string command, std::string acknowledgement,
                        ColorRef color, std::uint32_t flags = 0)
{
    StateDefinition d(std::move(name), std::move(command), std::move(acknowledgement), {}, color);
    d.definition = std::move(definition);
    d.flags = flags;
    return d;
}

struct NamedColour {
    const char* name;
    ColorRef color;
};

// The position in this array becomes the index of the state's id. DefaultTerminatingSet names the
// entries 2 to 5 by number, so reordering them changes which states may end the QC ones.
constexpr NamedColour kDefaultTerminating[] = {
    {"MAINTENANCE", 0x0000FF},   {"NO OPERATOR", 0x008000},   {"QC - FIRST PIECE", 0x040404},
    {"QC - IN PROCESS", 0xFFFF80}, {"QC - APPROVED", 0xFF80FF}, {"QC - FAILED", 0x02C0DB},
    {"", 0x000080},              {"", 0x0080FF},
};

// Positions are ids here too, so the unnamed slots at the end must stay for the list to keep its
// sixteen places.
constexpr NamedColour kDefaultStandard[] = {
    {"OTHER FAILURE", 0xFF80FF}, {"DOWNLOAD ISSUE", 0x808080}, {"OUT OF WORK", 0x008080},
    {"PROGRAM ERROR", 0x0080FF}, {"PLANNED MAINT", 0x408000},  {"MEETING", 0xFF8080},
    {"NO PROGRAM", 0x800080},    {"NO MATERIAL", 0x808040},    {"TOOL BREAKAGE", 0xFF8080},
    {"TOOL MISSING", 0x8000FF},  {"BREAK - LUNCH", 0xC080FF},  {"", 0x936C8E},
    {"", 0xFF0080},              {"", 0x008080},               {"", 0xFF8080},
    {"", 0x8080FF},
};

// A default list state is reported by its own name.
StateDefinition DefaultListEntry(const NamedColour& entry, std::string acknowledgement, StateIdSet terminated_by)
{
    return StateDefinition(entry.name, entry.name, std::move(acknowledgement), std::move(terminated_by), entry.color);
}

// The "QC" checks may be ended only by the other QC states (and, through the
// default rules, production, alarm and feed hold): not by setup.
StateIdSet DefaultTerminatingSet(std::size_t i)
{
    // Only indexes 2 and 3 get the narrow set; 4 and 5 take the general one below.
    if (i == 2)
        return {TerminatingId(3), TerminatingId(4), TerminatingId(5)};
    if (i == 3)
        return {TerminatingId(2), TerminatingId(4), TerminatingId(5)};
    // The general set is production, setup and every other terminating state. The state itself is
    // left out: index 0 gets terminating 1 to 7.
    StateIdSet set{kProductionState, kSetupState};
    for (std::size_t k = 0; k < std::size(kDefaultTerminating); ++k)
        if (k != i)
            set.insert(TerminatingId(k));
    return set;
}

// The accessors return references, so an index out of range needs an object that outlives the
// call; one shared static serves them all.
const StateDefinition& SharedEmptyDefinition()
{
    static const StateDefinition empty;
    return empty;
}

// The first exact match wins and `index` is its position. On a miss the result is null and `index`
// equals the list size, so it must not be used as an id.
template <typename List>
const StateDefinition* FindByName(const List& list, std::string_view name, std::size_t& index)
{
    for (index = 0; index < list.size(); ++index)
        if (list[index].name == name)
            return &list[index];
    return nullptr;
}

// Works as FindByName does, but compares the internal definition text, which may differ from the
// displayed name.
template <typename List>
const StateDefinition* FindByDefinition(const List& list, std::string_view definition, std::size_t& index)
{
    for (index = 0; index < list.size(); ++index)
        if (list[index].definition == definition)
            return &list[index];
    return nullptr;
}

MachineStatus ProductionStatus(std::uint8_t cycle, std::uint8_t locked, std::uint8_t spindle)
{
    MachineStatus status;
    status.state = kProductionState;
    status.cycle = cycle;
    status.locked = locked;
    status.spindle = spindle;
    return status;
}

// The cycle, lock and spindle parts keep their defaults, as only the production variants set them.
MachineStatus StatusOf(StateId id)
{
    MachineStatus status;
    status.state = id;
    return status;
}

// The six production variants, looked up by name or by internal name.
struct ProductionVariant {
    BuiltinState state;
    MachineStatus status;
};

// Each status here leads DefinitionFor back to the same built-in, so a name turned into a status
// gives that name again when the names are distinct. If two built-ins share a name, the earlier
// row wins.
const ProductionVariant kProductionVariants[] = {
    {BuiltinState::Locked, ProductionStatus(kCycleOff, 1, 0)},
    {BuiltinState::CycleSpindleOn, ProductionStatus(kCycleOn, 0, 1)},
    {BuiltinState::SpindleOn, ProductionStatus(kCycleOff, 0, 1)},
    {BuiltinState::CycleOn, ProductionStatus(kCycleOn, 0, 0)},
    {BuiltinState::CycleOff, ProductionStatus(kCycleOff, 0, 0)},
    {BuiltinState::Loading, ProductionStatus(kCycleLoading, 0, 0)},
};

// The leading decimal number of a legacy state text, read as the legacy files
// are (blanks and a sign allowed). Only bits 0-10 mean anything, so a digit
// run too long for 32 bits saturates rather than wraps.
std::uint32_t LeadingMask(std::string_view text)
{
    return ParseUInt32(text).value;
}

}  // namespace

// Copies the shared defaults rather than building them again; the copy can then be changed freely.
MachineStateTable::MachineStateTable() : MachineStateTable(Defaults()) {}

const MachineStateTable& MachineStateTable::Defaults()
{
    // Built on first use through the tagged constructor. The default constructor would come back
    // here and never finish.
    static const MachineStateTable defaults{BuildDefaults{}};
    return defaults;
}

MachineStateTable::MachineStateTable(BuildDefaults)
{
    using B = BuiltinState;
    Mutable(B::NoMonitor) = MakeBuiltin("NO PYRLO", "NO PYRLO", "", "", 0x000080);
    Mutable(B::CycleSpindleOn) = MakeBuiltin("CYCLE ON\\SPINDLE ON", "_CYC_SPON", "", "", 0x008000);
    Mutable(B::SpindleOn) = MakeBuiltin("SPINDLE ON", "SPINDLE ON", "", "", 0xC0FFC0);
    Mutable(B::Locked) = MakeBuiltin("LOCKED", "LOCKED", "", "", 0x0000FF, StateDefinition::kLocking);
    Mutable(B::CycleOn) = MakeBuiltin("CYCLE ON", "_CON", kProductionCommand, kProductionAcknowledgement, 0x00FF00);
    Mutable(B::CycleOff) = MakeBuiltin("CYCLE OFF", "_COFF", kProductionCommand, kProductionAcknowledgement, 0xC0C0C0);
    Mutable(B::Setup) = MakeBuiltin("SETUP", "_SETUP", "SETUP", kReceived, 0x004000);
    Mutable(B::Alarm) = MakeBuiltin("ALARM", "ALARM", "", "", 0x0000C0);
    Mutable(B::Loading) = MakeBuiltin("LOADING", "LOADING", "", "", 0x008000);
    Mutable(B::FeedHold) = MakeBuiltin("FEED HOLD", "FEED HOLD", "", "", 0x0000FF);

    // Setup gets its whole set here because ApplyDefaultTerminations does not touch it: production
    // and all eight terminating states, but no standard state, alarm or feed hold.
    StateIdSet setup_set{kProductionState};
    for (std::size_t i = 0; i < std::size(kDefaultTerminating); ++i)
        setup_set.insert(TerminatingId(i));
    Mutable(B::Setup).terminated_by = std::move(setup_set);

    for (std::size_t i = 0; i < std::size(kDefaultTerminating); ++i)
        terminating_.push_back(DefaultListEntry(kDefaultTerminating[i], kReceived, DefaultTerminatingSet(i)));
    // The unnamed standard states are free slots without texts; the unnamed
    // terminating ones keep the acknowledgement.
    for (const auto& entry : kDefaultStandard)
        standard_.push_back(DefaultListEntry(entry, *entry.name ? kReceived : "", {}));

    // Must come after both lists are filled, since it loops over them to add their ids to the
    // other states' sets.
    ApplyDefaultTerminations();
}

// Restores colours only; names, commands, flags, timeouts and terminations stay as configured.
void MachineStateTable::ResetToDefaults()
{
    const MachineStateTable& defaults = Defaults();
    for (std::size_t i = 0; i < kBuiltinStateCount; ++i)
        builtins_[i].color = defaults.builtins_[i].color;
    // Entries are paired by position up to the shorter list, so those beyond the default list keep
    // their colour.
    const auto recolour = [](std::vector<StateDefinition>& list, const std::vector<StateDefinition>& from) {
        for (std::size_t i = 0; i < list.size() && i < from.size(); ++i)
            list[i].color = from[i].color;
    };
    recolour(terminating_, defaults.terminating_);
    recolour(standard_, defaults.standard_);
    recolour(unmatched_, defaults.unmatched_);
}

const StateDefinition& MachineStateTable::TerminatingState(std::size_t i) const
{
    return i < terminating_.size() ? terminating_[i] : SharedEmptyDefinition();
}

const StateDefinition& MachineStateTable::StandardState(std::size_t i) const
{
    return i < standard_.size() ? standard_[i] : SharedEmptyDefinition();
}

// Unlike the other two lists, an index out of range gives the no-monitor state instead of an empty
// definition.
const StateDefinition& MachineStateTable::UnmatchedState(std::size_t i) const
{
    return i < unmatched_.size() ? unmatched_[i] : Builtin(BuiltinState::NoMonitor);
}

// An id alone says nothing of lock or spindle, so production is split by `cycle` only. A caller
// that knows the full status should use DefinitionFor, which can also give the locked and spindle
// variants.
const StateDefinition& MachineStateTable::DefinitionForId(StateId id, std::uint8_t cycle) const
{
    switch (id.kind) {
    case StateKind::Unmatched: return UnmatchedState(id.index);
    case StateKind::Terminating: return TerminatingState(id.index);
    case StateKind::Standard: return StandardState(id.index);
    case StateKind::Setup: return Builtin(BuiltinState::Setup);
    case StateKind::Alarm: return Builtin(BuiltinState::Alarm);
    case StateKind::FeedHold: return Builtin(BuiltinState::FeedHold);
    case StateKind::Production:
        if (cycle == kCycleOn)
            return Builtin(BuiltinState::CycleOn);
        if (cycle == kCycleLoading)
            return Builtin(BuiltinState::Loading);
        return Builtin(BuiltinState::CycleOff);
    case StateKind::None:
    case StateKind::NoMonitor: break;
    }
    return Builtin(BuiltinState::NoMonitor);
}

// For production the order of the tests is the precedence: locked hides everything else, loading
// hides the spindle, and only then do cycle and spindle combine. With cycle on, spindle on and
// locked set the result is Locked; without the lock it is CycleSpindleOn.
const StateDefinition& MachineStateTable::DefinitionFor(const MachineStatus& status) const
{
    if (status.state.kind != StateKind::Production)
        return DefinitionForId(status.state, status.cycle);
    if (status.locked)
        return Builtin(BuiltinState::Locked);
    if (status.cycle == kCycleLoading)
        return Builtin(BuiltinState::Loading);
    if (status.cycle == kCycleOn)
        return Builtin(status.spindle ? BuiltinState::CycleSpindleOn : BuiltinState::CycleOn);
    return Builtin(status.spindle ? BuiltinState::SpindleOn : BuiltinState::CycleOff);
}

std::string MachineStateTable::NameOf(const MachineStatus& status) const
{
    return DefinitionFor(status).name;
}

// Compares displayed names, plus a few fixed texts that keep working when a built-in has been
// renamed. The result is only an id, so cycle on, cycle off and loading all give production. An
// empty or unknown name gives the default id, and nothing is added to the table.
StateId MachineStateTable::StateIdByName(std::string_view name) const
{
    using B = BuiltinState;
    // Free slots have an empty name, so without this test an empty text would match the first of
    // them.
    if (name.empty())
        return {};
    const auto is = [&](B which) { return Builtin(which).name == name; };
    if (name == "_PRODUCTION" || name == "PRODUCTION" || is(B::CycleOn) || is(B::CycleOff) || is(B::Loading))
        return kProductionState;
    if (name == "_SETUP" || name == "_SSETUP" || is(B::Setup))
        return kSetupState;
    if (is(B::NoMonitor))
        return kNoMonitorState;
    if (is(B::Alarm))
        return kAlarmState;
    if (is(B::FeedHold))
        return kFeedHoldState;
    std::size_t i = 0;
    // The search order settles duplicates: a name present in both lists resolves to the
    // terminating state, and a built-in name tested above beats either.
    if (FindByName(terminating_, name, i))
        return TerminatingId(i);
    if (FindByName(standard_, name, i))
        return StandardId(i);
    if (FindByName(unmatched_, name, i))
        return StateId(static_cast<std::uint16_t>(i), StateKind::Unmatched);
    return {};
}

// The variants are tried first because StateIdByName would lose the detail. "CYCLE ON" gives
// production with the cycle on, and "LOCKED" gives production with the lock set, while
// "PRODUCTION" matches no default variant and gets production with the other parts at their
// defaults.
MachineStatus MachineStateTable::IdByName(std::string_view name) const
{
    if (name.empty())
        return {};
    for (const auto& variant : kProductionVariants)
        if (Builtin(variant.state).name == name)
            return variant.status;
    return StatusOf(StateIdByName(name));
}

// Compares definition texts, not displayed names, and is not a pure lookup: an unknown text is
// stored as a new unmatched state so that it has an id from then on.
StateId MachineStateTable::FindOrAddStateId(std::string_view definition)
{
    using B = BuiltinState;
    if (definition.empty())
        return {};
    const auto is = [&](B which) { return Builtin(which).definition == definition; };
    if (definition == "_PRODUCTION" || is(B::CycleOn) || is(B::CycleOff) || is(B::Loading))
        return kProductionState;
    if (is(B::Setup))
        return kSetupState;
    if (is(B::NoMonitor))
        return kNoMonitorState;
    if (is(B::Alarm))
        return kAlarmState;
    if (is(B::FeedHold))
        return kFeedHoldState;
    std::size_t i = 0;
    if (FindByDefinition(terminating_, definition, i))
        return TerminatingId(i);
    if (FindByDefinition(standard_, definition, i))
        return StandardId(i);
    if (FindByDefinition(unmatched_, definition, i))
        return StateId(static_cast<std::uint16_t>(i), StateKind::Unmatched);
    // A full list gives the default id instead of growing, so callers must expect an unknown text
    // to stay without an id.
    if (unmatched_.size() >= kMaxUnmatched)
        return {};
    // Appending may move the list's storage, so a reference obtained earlier from UnmatchedState
    // must not be used after this call.
    unmatched_.push_back(StateDefinition(std::string(definition), "", "", {}, 0xFFFFFF));
    // The new entry is the last one: with three unmatched states already stored it gets index 3.
    return StateId(static_cast<std::uint16_t>(unmatched_.size() - 1), StateKind::Unmatched);
}

// The counterpart of IdByName for definition texts: despite its name it compares `definition`. It
// takes the table as non-const because a text that fits no variant goes on to FindOrAddStateId,
// which may add a state.
MachineStatus FindStateIdByName(MachineStateTable& table, std::string_view definition)
{
    if (definition.empty())
        return {};
    for (const auto& variant : kProductionVariants)
        if (table.Builtin(variant.state).definition == definition)
            return variant.status;
    return StatusOf(table.FindOrAddStateId(definition));
}

// Cycle on and cycle off share one command and one acknowledgement. Setting either state changes
// both, and the last call decides.
void MachineStateTable::SetProductionTexts(StateDefinition d)
{
    for (BuiltinState which : {BuiltinState::CycleOn, BuiltinState::CycleOff}) {
        Mutable(which).command = d.command;
        Mutable(which).acknowledgement = d.acknowledgement;
    }
}

// Only colour, timeout and the timeout e-mail setting belong to this variant alone; name,
// definition, flags and terminations in `d` are ignored.
void MachineStateTable::SetCycleOn(StateDefinition d)
{
    auto& target = Mutable(BuiltinState::CycleOn);
    target.color = d.color;
    target.timeout = d.timeout;
    target.timeout_shift_email = d.timeout_shift_email;
    // Comes last because it gives `d` away; the fields above have to be read first.
    SetProductionTexts(std::move(d));
}

void MachineStateTable::SetCycleOff(StateDefinition d)
{
    auto& target = Mutable(BuiltinState::CycleOff);
    target.color = d.color;
    target.timeout = d.timeout;
    target.timeout_shift_email = d.timeout_shift_email;
    SetProductionTexts(std::move(d));
}

// Command and acknowledgement in `d` are ignored here, so loading leaves the shared production
// texts as they are.
void MachineStateTable::SetLoading(StateDefinition d)
{
    auto& target = Mutable(BuiltinState::Loading);
    target.color = d.color;
    target.timeout = d.timeout;
    target.timeout_shift_email = d.timeout_shift_email;
}

namespace {

// Every field of `from` but the terminations, which belong to the table.
void TakeAllButTerminations(StateDefinition& target, StateDefinition&& from)
{
    // The target's set is moved into `from` first, so the assignment below brings it back. In the
    // other order it would be overwritten by the caller's set.
    from.terminated_by = std::move(target.terminated_by);
    target = std::move(from);
}

}  // namespace

// Name and definition are forced, whatever the caller passes, so lookups by either text keep
// finding setup.
void MachineStateTable::SetSetup(StateDefinition d)
{
    d.name = "SETUP";
    d.definition = "_SETUP";
    TakeAllButTerminations(Mutable(BuiltinState::Setup), std::move(d));
}

void MachineStateTable::SetAlarm(StateDefinition d)
{
    d.name = "ALARM";
    d.definition = "ALARM";
    TakeAllButTerminations(Mutable(BuiltinState::Alarm), std::move(d));
}

// Feed hold takes the caller's name and definition, unlike setup and alarm, so lookups follow
// whatever was stored last.
void MachineStateTable::SetFeedHold(StateDefinition d)
{
    TakeAllButTerminations(Mutable(BuiltinState::FeedHold), std::move(d));
}

// Besides storing the entry, keeps the forcing flag in step with the cycle-on states: a forcing
// state is listed among those that may end a running cycle. An index past the end changes nothing,
// as the lists do not grow here.
void MachineStateTable::SetListEntry(std::vector<StateDefinition>& list, std::size_t i, StateKind kind,
                                     StateDefinition d)
{
    if (i >= list.size())
        return;
    const StateId own(static_cast<std::uint16_t>(i), kind);
    const bool forcing = (d.flags & StateDefinition::kForcing) != 0;
    // Both cycle-on variants are updated, so the spindle makes no difference to what ends the
    // cycle. Storing terminating state 0 with the flag adds its id to both sets; storing it again
    // without the flag takes the id out, even if it was added there by SetTerminatedByMember.
    for (BuiltinState cycle_on : {BuiltinState::CycleOn, BuiltinState::CycleSpindleOn}) {
        if (forcing)
            Mutable(cycle_on).terminated_by.insert(own);
        else
            Mutable(cycle_on).terminated_by.erase(own);
    }
    // Has to follow the flag test, since `d` is given away here.
    TakeAllButTerminations(list[i], std::move(d));
}

void MachineStateTable::SetTerminating(std::size_t i, StateDefinition d)
{
    SetListEntry(terminating_, i, StateKind::Terminating, std::move(d));
}

void MachineStateTable::SetStandard(std::size_t i, StateDefinition d)
{
    SetListEntry(standard_, i, StateKind::Standard, std::move(d));
}

void MachineStateTable::SetByKind(StateId id, StateDefinition d)
{
    switch (id.kind) {
    case StateKind::Terminating: return SetTerminating(id.index, std::move(d));
    case StateKind::Standard: return SetStandard(id.index, std::move(d));
    case StateKind::Setup: return SetSetup(std::move(d));
    case StateKind::Alarm: return SetAlarm(std::move(d));
    case StateKind::FeedHold: return SetFeedHold(std::move(d));
    // A production id does not tell cycle on from cycle off, so only the texts they share are
    // stored; colour and timeouts in `d` are dropped.
    case StateKind::Production: return SetProductionTexts(std::move(d));
    case StateKind::None:
    case StateKind::NoMonitor:
    case StateKind::Unmatched: break;
    }
    SetNoMonitor(std::move(d));
}

// Picks the same production variant as DefinitionFor, so a definition is stored where a lookup
// with the same status will read it.
void MachineStateTable::Set(const MachineStatus& status, StateDefinition d)
{
    if (status.state.kind != StateKind::Production)
        return SetByKind(status.state, std::move(d));
    if (status.locked)
        return SetLocked(std::move(d));
    if (status.cycle == kCycleOn)
        return status.spindle ? SetCycleSpindleOn(std::move(d)) : SetCycleOn(std::move(d));
    if (status.cycle == kCycleLoading)
        return SetLoading(std::move(d));
    return status.spindle ? SetSpindleOn(std::move(d)) : SetCycleOff(std::move(d));
}

// Calls `apply` for each definition whose termination set belongs to `target`: one for most ids,
// two for production, and none for an index out of range or for the no-monitor and none kinds. The
// methods that change these sets for a given id go through here, so they agree on the targets.
template <typename Apply>
void MachineStateTable::ForTerminationTargets(StateId target, Apply apply)
{
    const auto entry = [&](std::vector<StateDefinition>& list) {
        if (target.index < list.size())
            apply(list[target.index]);
    };
    switch (target.kind) {
    case StateKind::Unmatched: return entry(unmatched_);
    case StateKind::Terminating: return entry(terminating_);
    case StateKind::Standard: return entry(standard_);
    case StateKind::Setup: return apply(Mutable(BuiltinState::Setup));
    case StateKind::Alarm: return apply(Mutable(BuiltinState::Alarm));
    case StateKind::FeedHold: return apply(Mutable(BuiltinState::FeedHold));
    // Production means the two cycle-on variants here; the sets of cycle off, spindle on, loading
    // and locked are not reached through an id.
    case StateKind::Production:
        apply(Mutable(BuiltinState::CycleOn));
        apply(Mutable(BuiltinState::CycleSpindleOn));
        return;
    case StateKind::None:
    case StateKind::NoMonitor: break;
    }
}

// `target` is the state whose set changes and `id` the state that may or may not end it. Adding a
// present id or removing an absent one has no effect.
void MachineStateTable::SetTerminatedByMember(StateId target, StateId id, bool add)
{
    ForTerminationTargets(target, [&](StateDefinition& d) {
        if (add)
            d.terminated_by.insert(id);
        else
            d.terminated_by.erase(id);
    });
}

void MachineStateTable::SetTerminatedBy(StateId target, const StateIdSet& set)
{
    ForTerminationTargets(target, [&](StateDefinition& d) { d.terminated_by = set; });
}

// Only inserts, never removes, so what the sets already hold stays and a repeated call adds
// nothing new. Setup and the two cycle-on variants are left out: setup has its own set, and a
// cycle is ended by the states marked as forcing.
void MachineStateTable::ApplyDefaultTerminations()
{
    using B = BuiltinState;
    const auto add_lists = [this](StateIdSet& set) {
        for (std::size_t i = 0; i < terminating_.size(); ++i)
            set.insert(TerminatingId(i));
        for (std::size_t i = 0; i < standard_.size(); ++i)
            set.insert(StandardId(i));
    };

    for (B which : {B::NoMonitor, B::SpindleOn, B::CycleOff, B::Loading}) {
        auto& set = Mutable(which).terminated_by;
        set.insert({kProductionState, kSetupState, kAlarmState, kFeedHoldState});
        add_lists(set);
    }
    {
        // Production is missing from this set, unlike in the group above.
        auto& set = Mutable(B::Locked).terminated_by;
        set.insert({kSetupState, kAlarmState, kFeedHoldState});
        add_lists(set);
    }
    // Setup and the lists are not added here, because DefaultTerminatingSet has already decided
    // them per state; adding setup would undo the exception made for the first two QC states.
    for (auto& state : terminating_)
        state.terminated_by.insert({kProductionState, kAlarmState, kFeedHoldState});
    for (std::size_t i = 0; i < standard_.size(); ++i) {
        auto& set = standard_[i].terminated_by;
        set.insert({kProductionState, kSetupState, kAlarmState, kFeedHoldState});
        for (std::size_t k = 0; k < terminating_.size(); ++k)
            set.insert(TerminatingId(k));
        // A standard state never ends itself. With the default lists each set holds 4 fixed
        // states, 8 terminating and 15 other standard ones, 27 in all.
        for (std::size_t k = 0; k < standard_.size(); ++k)
            if (k != i)
                set.insert(StandardId(k));
    }
    {
        // Alarm leaves out its own id, as feed hold does below.
        auto& set = Mutable(B::Alarm).terminated_by;
        set.insert({kProductionState, kSetupState, kFeedHoldState});
        add_lists(set);
    }
    {
        auto& set = Mutable(B::FeedHold).terminated_by;
        set.insert({kProductionState, kSetupState, kAlarmState});
        add_lists(set);
    }
}

// Reads a legacy state text: a leading number with the termination mask, then letters and signs
// for the flags. The signs are found anywhere in the text, so their order does not matter, and a
// missing sign clears its flag. "5*F" sets the no-good-count and forcing flags, clears planned,
// part number and locking, and applies mask 5.
void MachineStateTable::ApplyLegacyStateText(StateId id, std::string_view text)
{
    // A copy, because the reference points into the table that SetByKind is about to change; the
    // fields the text does not mention pass through it unchanged.
    StateDefinition copy = DefinitionForId(id, kCycleOff);
    const auto flag = [&](char letter, std::uint32_t bit) {
        if (text.find(letter) != std::string_view::npos)
            copy.flags |= bit;
        else
            copy.flags &= ~bit;
    };
    flag('*', StateDefinition::kNoGoodCycleCountRequired);
    flag('@', StateDefinition::kPlanned);
    flag('P', StateDefinition::kIncludePartNumber);
    flag('L', StateDefinition::kLocking);
    flag('F', StateDefinition::kForcing);
    // Goes through the normal setter so that, for a list state, the forcing flag also reaches the
    // cycle-on sets.
    SetByKind(id, std::move(copy));

    const std::uint32_t mask = LeadingMask(text);
    // Terminations are applied separately, since the setters keep the old set and would ignore one
    // placed in the copy.
    ForTerminationTargets(id, [&](StateDefinition& d) { d.SetTerminatedByMask(mask); });
    // Must follow the mask, which may itself bring production in; '&' then takes it out again.
    if (text.find('&') != std::string_view::npos && DefinitionForId(id, kCycleOff).IsTerminatedBy(kProductionState))
        SetTerminatedByMember(id, kProductionState, false);
}

// Writes the parts in a fixed order: mask, '*', '@', '#', '$', 'P', 'L', 'F'. Mask 5 with planned
// and locking set and `dollar` true gives "5@$L". The '#' and '$' come from the caller, as no flag
// tested here stands for them.
std::string MachineStateTable::LegacyStateText(StateId id, bool hash, bool dollar) const
{
    const StateDefinition& d = DefinitionForId(id, kCycleOff);
    char digits[16];
    // to_chars writes no closing zero, so the string is built from the range up to `end`.
    const auto end = std::to_chars(digits, digits + sizeof digits, d.TerminatedByMask()).ptr;
    std::string text(digits, end);
    const auto has = [&](std::uint32_t bit) { return (d.flags & bit) != 0; };
    if (has(StateDefinition::kNoGoodCycleCountRequired))
        text += '*';
    if (has(StateDefinition::kPlanned))
        text += '@';
    if (hash)
        text += '#';
    if (dollar)
        text += '$';
    if (has(StateDefinition::kIncludePartNumber))
        text += 'P';
    if (has(StateDefinition::kLocking))
        text += 'L';
    if (has(StateDefinition::kForcing))
        text += 'F';
    return text;
}

}  // namespace ovra

// Reading a server's "MonSetup.sys": machine sections of two-letter tag lines.
#include "machines/legacy/legacy_mon_setup.h"

#include "foundation/caret_text.h"
#include "foundation/checked_parse.h"
#include "machines/log/logger.h"
#include "machines/config/server_file_text.h"

#include <fmt/format.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {
namespace {

constexpr std::size_t kTerminatingLines = 8;  // the TM, DF, CM and AC blocks: terminating states 0-7

// What the reader keeps per machine beside its configuration until the final
// pass: the standard that several tags build up, the lower ignore limit
// ("MO:") and whether standard states may end terminating states ("XT:").
struct WorkingValues {
    // "IC:", "CI:", "CA:", "MU:" and other tags change this copy. The configuration's own standard
    // stays untouched until FinishMachine overwrites it.
    CycleStandard standard;
    // 0 means that no lower limit was given, and FinishMachine then leaves the standard's limits
    // as they are.
    std::int32_t ignore_below = 0;
    // The default holds for a machine without an "XT:" line. With one, anything but a leading '1'
    // makes it false.
    bool standards_terminate = true;
};

// The file's lines with a cursor; the TM block gives a line back.
class LineCursor {
public:
    // Takes over the lines and never changes them, so the views handed out by Next stay valid as
    // long as the cursor lives.
    explicit LineCursor(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    // At the end the position stays put, so Number still names the last line that was read.
    std::optional<std::string_view> Next()
    {
        if (next_ >= lines_.size())
            return std::nullopt;
        return std::string_view(lines_[next_++]);
    }
    // May be called only after a Next that returned a line. After an end of file it would give
    // back a line that has already been used.
    void GiveBack() { --next_; }
    // 1-based number of the line Next gave last.
    std::size_t Number() const { return next_; }
    // Empty lines do not count, so a file that merely ends in blank lines is not reported as cut
    // short.
    bool AnyNonEmptyLeft() const
    {
        for (std::size_t i = next_; i < lines_.size(); ++i) {
            if (!lines_[i].empty())
                return true;
        }
        return false;
    }

private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

// The number at the start of a text as C atoi reads it: leading blanks and a
// sign, 0 without digits; values beyond 32 bits saturate.
std::int32_t Number(std::string_view text)
{
    return ParseInt32(text).value;
}

// The number after the first comma at or after `from`; nullopt without one.
// `from` moves past that comma.
std::optional<std::int32_t> NumberAfterComma(std::string_view text, std::size_t& from)
{
    // Calling this repeatedly with the same `from` walks through a list: for "X,2,5" and 0 it
    // returns 2 and moves to 2, then returns 5 and moves to 4, then returns nothing and leaves
    // `from` where it is.
    const std::size_t comma = text.find(',', from);
    if (comma == std::string_view::npos)
        return std::nullopt;
    from = comma + 1;
    return Number(text.substr(from));
}

// The part before the first comma (all of it without one) and the part after.
std::pair<std::string_view, std::optional<std::string_view>> SplitAtComma(std::string_view text)
{
    // "A" has no second part, while "A," has an empty one. Callers rely on the difference: they
    // keep the old setting in the first case and overwrite it in the second.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return {text, std::nullopt};
    return {text.substr(0, comma), text.substr(comma + 1)};
}

// What a handler gets for one line. It changes the configuration or the working values through the
// references, and may take further lines from the cursor when its tag spans several.
struct TagLine {
    MonitoringConfiguration& config;
    WorkingValues& work;
    std::string_view value;
    LineCursor& lines;

    // The first character as the file's original platform saw it: a signed
    // char, 0 for an empty value.
    int First() const { return value.empty() ? 0 : static_cast<signed char>(value.front()); }
    bool FirstIs(char ch) const { return First() == ch; }
    // Bit k of the first character read as a digit.
    bool DigitBit(int k) const { return (((First() - '0') >> k) & 1) != 0; }
    // Reads up to the first character that is no digit, so for "5,9" it gives 5.
    std::int32_t N() const { return Number(value); }
    // Copies the bytes, since `value` is just a view into the cursor's lines.
    std::string Raw() const { return std::string(value); }
    std::string Caret() const { return DecodeCaretText(value); }
    MachineStateTable& States() const { return config.states; }
};

Ticks Seconds(std::int32_t n)
{
    // The count becomes Ticks before the multiplication, so that the product is formed in that
    // type.
    return Ticks{n} * kTicksPerSecond;
}

Ticks Minutes(std::int32_t n)
{
    return Ticks{n} * kTicksPerMinute;
}

// A state definition with a time limit of `minutes` and no recipients.
StateDefinition WithTimeout(StateDefinition d, std::int32_t minutes)
{
    // Minutes become seconds, 5 giving 300. The factor is widened first because a saturated 32-bit
    // number times 60 would overflow.
    d.timeout = std::int64_t{minutes} * 60;
    // Every new time limit empties the recipients, so an "SE:" line has to come after the "TO:",
    // "ID:" or "NT:" line of the same state for its selection to last.
    d.timeout_shift_email = {};
    return d;
}

// Where a list entry of "TO:" and "SE:" goes.
struct StateSlot {
    // Only terminating and standard slots use the index; the other kinds name a single entry and
    // leave it at 0.
    enum Kind : std::uint8_t { terminating, setup, cycle_off, no_board, cycle_on, cycle_low, standard };
    Kind kind;
    std::size_t index = 0;
};

// Copies the slot's state, lets `change` edit it and hands it back through
// the table's setter for that state.
template <typename Change>
void EditState(MachineStateTable& states, StateSlot slot, Change change)
{
    // The table is changed by handing a whole definition to a setter, hence the copy. The index
    // goes on unchecked, so callers have to stay within 0-7 for terminating and 0-15 for standard
    // states.
    switch (slot.kind) {
    case StateSlot::terminating: {
        StateDefinition d = states.TerminatingState(slot.index);
        change(d);
        return states.SetTerminating(slot.index, std::move(d));
    }
    case StateSlot::standard: {
        StateDefinition d = states.StandardState(slot.index);
        change(d);
        return states.SetStandard(slot.index, std::move(d));
    }
    case StateSlot::setup: {
        StateDefinition d = states.Builtin(BuiltinState::Setup);
        change(d);
        return states.SetSetup(std::move(d));
    }
    case StateSlot::cycle_off: {
        StateDefinition d = states.Builtin(BuiltinState::CycleOff);
        change(d);
        return states.SetCycleOff(std::move(d));
    }
    case StateSlot::cycle_on: {
        StateDefinition d = states.Builtin(BuiltinState::CycleOn);
        change(d);
        return states.SetCycleOn(std::move(d));
    }
    // These two are e-mail selections without a state of their own. EditRecipients deals with them
    // before it gets here.
    case StateSlot::no_board:
    case StateSlot::cycle_low: return;
    }
}

// Lets `change` edit the e-mail recipients of a slot. A state without a time
// limit never sends its e-mail, so its selections are cleared instead.
template <typename Change>
void EditRecipients(MonitoringConfiguration& config, StateSlot slot, Change change)
{
    // The board-lost and low-cycle e-mails are kept in the configuration itself and depend on no
    // time limit.
    if (slot.kind == StateSlot::no_board)
        return change(config.no_board_shift_email);
    if (slot.kind == StateSlot::cycle_low)
        return change(config.cycle_low_shift_email);
    EditState(config.states, slot, [&](StateDefinition& d) {
        // Tests the limit as it stands when the line is read, so a limit set later does not bring
        // back a selection cleared here.
        if (d.timeout != 0)
            change(d.timeout_shift_email);
        else
            d.timeout_shift_email = {};
    });
}

// "TO:": minutes for terminating states 0-7, setup, then standard states 0-15.
StateSlot TimeoutSlot(std::size_t position)
{
    // Position 8 is the setup state, 9 is standard state 0 and 24 is standard state 15.
    if (position < 8)
        return {StateSlot::terminating, position};
    if (position == 8)
        return {StateSlot::setup};
    return {StateSlot::standard, position - 9};
}
// The limit of 25 entries is what keeps the standard index from passing 15.
constexpr std::size_t kTimeoutSlots = 8 + 1 + 16;

// "SE:" as a list: per shift the terminating states, then per shift five
// entries, then per shift the standard states.
struct ShiftSlot {
    StateSlot slot;
    unsigned shift;
};
// 24 + 15 + 48 = 87 entries. The last position, 86, gives standard state 15 in shift 2.
constexpr std::size_t kShiftSlots = 3 * 8 + 3 * 5 + 3 * 16;
ShiftSlot ShiftSelectionSlot(std::size_t position)
{
    // In each group the remainder picks the entry and the quotient the shift. Position 10 is
    // terminating state 2 in shift 1, and position 30 has j = 6, which is cycle off in shift 1.
    if (position < 24)
        return {{StateSlot::terminating, position % 8}, static_cast<unsigned>(position / 8)};
    if (position < 39) {
        constexpr std::array<StateSlot::Kind, 5> kFive = {StateSlot::setup, StateSlot::cycle_off, StateSlot::no_board,
                                                          StateSlot::cycle_on, StateSlot::cycle_low};
        const std::size_t j = position - 24;
        return {{kFive[j % 5]}, static_cast<unsigned>(j / 5)};
    }
    // Position 60 has j = 21, which is standard state 5 in shift 1.
    const std::size_t j = position - 39;
    return {{StateSlot::standard, j % 16}, static_cast<unsigned>(j / 16)};
}

// "SE:" as flags: positions 1-8 terminating states 0-7, then setup, cycle
// off, the board-lost e-mail, cycle on and the low-cycle e-mail.
StateSlot FlagSlot(std::size_t position)
{
    // `position` counts from 0 here, so 8 is setup and 12 the low-cycle e-mail. Anything from 13
    // up would run past the array; kFlagSlots bounds the caller's loop.
    if (position < 8)
        return {StateSlot::terminating, position};
    constexpr std::array<StateSlot::Kind, 5> kFive = {StateSlot::setup, StateSlot::cycle_off, StateSlot::no_board,
                                                      StateSlot::cycle_on, StateSlot::cycle_low};
    return {kFive[position - 8]};
}
constexpr std::size_t kFlagSlots = 8 + 5;

// A comma-separated list of numbers read from the left; it may end early,
// and values past `limit` are ignored.
template <typename Apply>
void ForEachListNumber(std::string_view value, std::size_t limit, Apply apply)
{
    // An empty entry keeps its place and reads as 0: "5,,10" calls apply with 5, 0 and 10. Even an
    // empty value makes one call, with index 0 and number 0.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < limit; ++i) {
        apply(i, Number(value.substr(pos)));
        const std::size_t comma = value.find(',', pos);
        if (comma == std::string_view::npos)
            return;
        pos = comma + 1;
    }
}

void ApplyTimeouts(TagLine& t)
{
    // States beyond the end of the list keep their limits. For the others the recipients are
    // emptied along with the new limit.
    ForEachListNumber(t.value, kTimeoutSlots, [&](std::size_t i, std::int32_t minutes) {
        EditState(t.States(), TimeoutSlot(i), [&](StateDefinition& d) { d = WithTimeout(std::move(d), minutes); });
    });
}

void ApplyShiftEmails(TagLine& t)
{
    // The presence of a comma decides the form, so a lone number such as "10" is read as two flags
    // and not as a list entry.
    if (t.value.find(',') != std::string_view::npos) {
        ForEachListNumber(t.value, kShiftSlots, [&](std::size_t i, std::int32_t list) {
            const ShiftSlot s = ShiftSelectionSlot(i);
            EditRecipients(t.config, s.slot, [&](ShiftEmailRecipients& r) {
                r.Set(s.shift, static_cast<std::uint32_t>(list));
            });
        });
        return;
    }
    // Stops at the shorter of the two lengths. Characters other than '1' are passed over, so in
    // this form a '0' does not clear an earlier selection.
    for (std::size_t i = 0; i < kFlagSlots && i < t.value.size(); ++i) {
        // A flag has no shift of its own and selects list 1 for all three.
        if (t.value[i] == '1')
            EditRecipients(t.config, FlagSlot(i), [](ShiftEmailRecipients& r) { r.lists = {1, 1, 1}; });
    }
}

// A legacy state text; '#' makes the state the one that starts a run, '$' the
// one that starts production.
void ApplyStateText(MonitoringConfiguration& config, StateId id, std::string_view text)
{
    // Both marks may stand anywhere in the text, and one text may carry both. If several states
    // carry the same mark, the last one read wins; a text without it leaves the earlier choice.
    config.states.ApplyLegacyStateText(id, text);
    if (text.find('#') != std::string_view::npos)
        config.starting_event = id;
    if (text.find('$') != std::string_view::npos)
        config.production_starting_event = id;
}

// The value and the next seven lines, one per terminating state; the end of
// the file ends the block.
template <typename Apply>
void ForTerminatingBlock(TagLine& t, Apply apply)
{
    // The following lines are taken as they come, whatever they look like: an empty line within
    // the block is an empty text for its state and not the start of a new section.
    apply(std::size_t{0}, t.value);
    for (std::size_t k = 1; k < kTerminatingLines; ++k) {
        const std::optional<std::string_view> line = t.lines.Next();
        // States that the file no longer reaches keep what they have.
        if (!line)
            return;
        apply(k, *line);
    }
}

void ApplyLegacyStateTexts(TagLine& t)
{
    ForTerminatingBlock(t, [&](std::size_t k, std::string_view text) {
        ApplyStateText(t.config, StateId(static_cast<std::uint16_t>(k), StateKind::Terminating), text);
    });
    // The ninth line may already be the next tag, and it has to be read before that can be told.
    const std::optional<std::string_view> line = t.lines.Next();
    if (!line)
        return;
    // The setup state's text is optional. The original compared a signed
    // char, so bytes from 0x80 up count as at most '9' like digits do.
    const int first = line->empty() ? 0 : static_cast<signed char>(line->front());
    // Tag lines start with a letter or '_', whose codes lie above '9', so they go back to the
    // cursor to be read as tags. An empty line reads as 0 and is taken as the setup state's text.
    if (first <= '9')
        ApplyStateText(t.config, kSetupState, *line);
    else
        t.lines.GiveBack();
}

void ApplyProductionTerminations(TagLine& t)
{
    // The value behind the tag itself is not used; the flags start on the next line, one for each
    // standard state, and nonzero lets production end that state.
    for (std::size_t k = 0; k < t.States().StandardCount(); ++k) {
        const std::optional<std::string_view> line = t.lines.Next();
        if (!line)
            return;
        t.States().SetTerminatedByMember(StateId(static_cast<std::uint16_t>(k), StateKind::Standard),
                                         kProductionState, Number(*line) != 0);
    }
}

// Shared by the three block tags. `change` gets a copy of each terminating state's definition and
// the line that belongs to it.
template <typename Change>
void ApplyTerminatingTexts(TagLine& t, Change change)
{
    ForTerminatingBlock(t, [&](std::size_t k, std::string_view text) {
        EditState(t.States(), {StateSlot::terminating, k}, [&](StateDefinition& d) { change(d, text); });
    });
}

// The file has one text for both, so the two members start out equal.
void SetNameAndDefinition(StateDefinition& d, std::string_view text)
{
    d.name = text;
    d.definition = text;
}

void ApplyOverrideInputs(TagLine& t)
{
    OverrideInput& feed = t.config.feed_override_input;
    const std::size_t comma = t.value.find(',');
    // "50,120;90" gives feed 50 to 120 and a spindle maximum of 90, since reading a number stops
    // at ',' and ';'. "120" alone gives feed 0 to 120.
    if (comma != std::string_view::npos) {
        feed.SetMin(t.N());
        feed.SetMax(Number(t.value.substr(comma + 1)));
    } else {
        feed.SetMin(0);
        feed.SetMax(t.N());
    }
    // Each "FO:" line puts the rapid input back to its defaults, while the spindle input changes
    // only if a ';' is present.
    t.config.rapid_override_input = OverrideInput{};
    const std::size_t semicolon = t.value.find(';');
    if (semicolon != std::string_view::npos)
        t.config.spindle_override_input.SetMax(Number(t.value.substr(semicolon + 1)));
}

using TagHandler = void (*)(TagLine&);
// The handler is a plain function pointer, so that the table can be a compile-time constant.
// Handlers must not capture anything and get all they need from the TagLine.
struct TagRule {
    std::string_view tag;
    TagHandler apply;
};

// In the order the reader tries them; the first match wins.
constexpr std::array kTagRules = {
    TagRule{"ON:", [](TagLine& t) {
                // Other values change nothing, so this tag can switch the sources off but not back
                // on.
                if (t.FirstIs('0'))
                    t.config.SetSources(SourceSelectors::kNone);
            }},
    TagRule{"DS:", [](TagLine& t) { t.config.download_starts_setup = !t.FirstIs('0'); }},
    TagRule{"NM:",
            [](TagLine& t) {
                // Four switches packed into one digit, with bit 2 inverted. '5' has bits 0 and 2:
                // long cycles are ok, the count is not reset on setup, and the other two resets
                // are off. An empty value has all four bits clear, which leaves the reset on setup
                // turned on.
                t.work.standard.long_cycles_ok = t.DigitBit(0) ? 1 : 0;
                t.config.part_count_flags.reset_part_count_at_shift_end = t.DigitBit(1);
                t.config.part_count_flags.reset_part_count_on_setup = !t.DigitBit(2);
                t.config.part_count_flags.reset_part_count_on_part_change = t.DigitBit(3);
            }},
    TagRule{"OS:",
            [](TagLine& t) {
                // Bit 1 of the digit is not used, so '1' sets the first switch, '4' the second and
                // '5' both.
                t.config.cycle_count_setup_only = t.DigitBit(0);
                t.config.filename_is_command = t.DigitBit(2);
            }},
    TagRule{"SC:", [](TagLine& t) { t.config.setup_credit = !t.FirstIs('0'); }},
    TagRule{"LT:", [](TagLine& t) { t.work.standard.loading = t.N() <= 0 ? 0 : Seconds(t.N()); }},
    TagRule{"HS:", [](TagLine& t) { t.config.handshake = (t.First() & 1) != 0; }},
    TagRule{"ID:",
            [](TagLine& t) {
                // One number feeds two settings. "RO:" writes the second one as well, so whichever
                // of the two lines comes last decides it.
                t.States().SetCycleOff(WithTimeout(t.States().Builtin(BuiltinState::CycleOff), t.N()));
                t.config.cycle_start_disable_timeout = Minutes(t.N());
            }},
    TagRule{"NT:",
            [](TagLine& t) { t.States().SetCycleOn(WithTimeout(t.States().Builtin(BuiltinState::CycleOn), t.N())); }},
    TagRule{"RO:", [](TagLine& t) { t.config.cycle_start_disable_timeout = Minutes(t.N()); }},
    TagRule{"PN:", [](TagLine& t) { t.config.part_program_command = t.Raw(); }},
    TagRule{"N2:", [](TagLine& t) { t.config.call_program_command = t.Raw(); }},
    TagRule{"DO:", [](TagLine& t) { t.config.dprint_operator_command = t.Caret(); }},
    TagRule{"JN:", [](TagLine& t) { t.config.dprint_job_number_command = t.Caret(); }},
    TagRule{"DD:",
            [](TagLine& t) {
                // The command is caret-decoded but the file name is stored as it stands. Without a
                // comma the file name keeps its earlier value.
                const auto [command, file] = SplitAtComma(t.value);
                t.config.dprint_production_command = DecodeCaretText(command);
                if (file)
                    t.config.dprint_filename = *file;
            }},
    TagRule{"DM:",
            [](TagLine& t) {
                t.config.dprint_email_command = SplitAtComma(t.value).first;
                // Starting at 0 makes the first search find the comma that ended the command.
                // "X,2,,7" gives the shifts 2, 0 and 7, and "X,2" leaves the last two shifts
                // unchanged.
                std::size_t pos = 0;
                for (unsigned shift = 0; shift < 3; ++shift) {
                    const std::optional<std::int32_t> list = NumberAfterComma(t.value, pos);
                    if (!list)
                        break;
                    t.config.dprint_shift_email.Set(shift, static_cast<std::uint32_t>(*list));
                }
            }},
    TagRule{"DT:", [](TagLine& t) { t.config.dprint_termination = t.Caret(); }},
    TagRule{"N1:", [](TagLine& t) { t.config.heads.part_number_command = t.Caret(); }},
    TagRule{"PT:", [](TagLine& t) { t.config.part_number_termination = t.Raw(); }},
    TagRule{"HI:", [](TagLine& t) { t.config.part_number_head_command = t.Raw(); }},
    TagRule{"MC:", [](TagLine& t) { t.config.min_cycle_off = Seconds(t.N()); }},
    TagRule{"MO:", [](TagLine& t) { t.work.ignore_below = t.N(); }},
    TagRule{"EC:", [](TagLine& t) { t.config.extra_cycle_on = Seconds(t.N()); }},
    TagRule{"WU:", [](TagLine& t) { t.config.warmup = Minutes(t.N()); }},
    TagRule{"FO:", ApplyOverrideInputs},
    TagRule{"FH:", [](TagLine& t) { t.config.feed_override_input.SetHex(t.N()); }},
    TagRule{"XT:", [](TagLine& t) { t.work.standards_terminate = t.FirstIs('1'); }},
    TagRule{"RG:", [](TagLine& t) { t.config.required_good_parts = t.N(); }},
    TagRule{"DP:",
            [](TagLine& t) {
                // The board becomes the default only while none has been chosen; an existing
                // choice stays.
                if (t.DigitBit(0) && t.config.sources.default_source == SourceSelectors::kUnset)
                    t.config.SetDefaultSource(SourceSelectors::kBoard);
                t.config.heads.enabled_for_cycle_count = t.DigitBit(2);
            }},
    TagRule{"PS:", [](TagLine& t) { t.config.heads.on_command = t.Caret(); }},
    TagRule{"DE:",
            [](TagLine& t) {
                // The flag has to be set first, because the next line uses it to cut the '_' off
                // before decoding. "_AB" gives off only and the command "AB".
                t.config.heads.off_only = t.FirstIs('_');
                t.config.heads.off_command = DecodeCaretText(t.value.substr(t.config.heads.off_only ? 1 : 0));
            }},
    TagRule{"IC:",
            [](TagLine& t) {
                // Holds for '0', an empty value and any other character not tested below.
                CycleStandardType type = CycleStandardType::MinMax;
                if (t.FirstIs('1'))
                    type = CycleStandardType::Ideal;
                else if (t.FirstIs('2'))
                    type = CycleStandardType::CycleCount;
                else if (t.FirstIs('3'))
                    type = CycleStandardType::CycleRate;
                t.work.standard.SetMode(type);
            }},
    TagRule{"X2:",
            [](TagLine& t) {
                // Bit 0 is the board and all higher bits together are the event: '1' gives the
                // board, '2' or '4' the event, '3' both.
                const int d = t.First() - '0';
                t.config.tavrel2_mon_board = (d & 1) != 0;
                t.config.tavrel2_mon_event = (d & ~1) != 0;
            }},
    TagRule{"MI:", [](TagLine& t) { t.work.standard.minutes = t.FirstIs('1') ? 1 : 0; }},
    TagRule{"MU:", [](TagLine& t) { t.work.standard.SetMultiplier(t.N()); }},
    TagRule{"CI:",
            [](TagLine& t) {
                // Hands the current type and secondary limit back in, so that this tag supplies
                // the primary limit alone. "CA:" does the reverse.
                CycleStandard& s = t.work.standard;
                s.SetLimits(s.type, t.N(), s.secondary);
            }},
    TagRule{"CA:",
            [](TagLine& t) {
                CycleStandard& s = t.work.standard;
                s.SetLimits(s.type, s.primary, t.N());
            }},
    TagRule{"SR:", [](TagLine& t) { t.config.status_command = t.Raw(); }},
    TagRule{"SA:", [](TagLine& t) { t.config.status_acknowledgement = t.Raw(); }},
    TagRule{"PR:",
            [](TagLine& t) {
                // Starts from the whole cycle-off definition so that the acknowledgement held
                // there is passed along with the new command. "PA:" likewise passes the command
                // along.
                StateDefinition d = t.States().Builtin(BuiltinState::CycleOff);
                d.command = t.Raw();
                t.States().SetProductionTexts(std::move(d));
            }},
    TagRule{"PA:",
            [](TagLine& t) {
                StateDefinition d = t.States().Builtin(BuiltinState::CycleOff);
                d.acknowledgement = t.Raw();
                t.States().SetProductionTexts(std::move(d));
            }},
    TagRule{"TR:",
            [](TagLine& t) { EditState(t.States(), {StateSlot::setup}, [&](StateDefinition& d) { d.command = t.Raw(); }); }},
    TagRule{"TA:",
            [](TagLine& t) {
                EditState(t.States(), {StateSlot::setup}, [&](StateDefinition& d) { d.acknowledgement = t.Raw(); });
            }},
    TagRule{"NR:",
            [](TagLine& t) {
                // "A,B" sets both commands, "A" leaves the part number command alone, and "A,"
                // empties it. "NA:" follows the same pattern.
                const auto [count, number] = SplitAtComma(t.value);
                t.config.part_count_command = count;
                if (number)
                    t.config.part_number_command = *number;
            }},
    TagRule{"NA:",
            [](TagLine& t) {
                const auto [count, number] = SplitAtComma(t.value);
                t.config.part_count_acknowledgement = count;
                if (number)
                    t.config.part_number_acknowledgement = *number;
            }},
    TagRule{"OR:",
            [](TagLine& t) {
                const auto [command, rest] = SplitAtComma(t.value);
                t.config.op_id_command = command;
                // Can turn the reset on but never off: without a '1' right after the comma the
                // earlier setting stays.
                if (rest && !rest->empty() && rest->front() == '1')
                    t.config.op_id_reset = true;
            }},
    TagRule{"OA:", [](TagLine& t) { t.config.op_id_acknowledgement = t.Raw(); }},
    TagRule{"IR:", [](TagLine& t) { t.config.sources.cycle_start_disable_enabled = static_cast<std::uint8_t>(t.N()); }},
    TagRule{"MW:", [](TagLine& t) { t.config.mazak_work_number = !t.FirstIs('0'); }},
    TagRule{"MP:", [](TagLine& t) { t.config.mazak_program_name = !t.FirstIs('0'); }},
    TagRule{"DA:", [](TagLine& t) { t.config.department.name = t.Raw(); }},
    TagRule{"TO:", ApplyTimeouts},
    TagRule{"SE:", ApplyShiftEmails},
    TagRule{"TM:", ApplyLegacyStateTexts},
    TagRule{"T2:", ApplyProductionTerminations},
    TagRule{"DF:", [](TagLine& t) { ApplyTerminatingTexts(t, SetNameAndDefinition); }},
    TagRule{"CM:",
            [](TagLine& t) {
                ApplyTerminatingTexts(t, [](StateDefinition& d, std::string_view text) { d.command = text; });
            }},
    TagRule{"AC:",
            [](TagLine& t) {
                ApplyTerminatingTexts(t, [](StateDefinition& d, std::string_view text) { d.acknowledgement = text; });
            }},
};

// "DF05:", "CM05:", "AC05:": one standard state's texts.
bool ApplyNumberedStandardTag(MonitoringConfiguration& config, std::string_view line)
{
    // Returns true if the line belongs to this form, even when it has no effect. "DF:" with no
    // number never gets here, as the rule table catches it first.
    if (line.size() < 5 || line[4] != ':')
        return false;
    const std::string_view tag = line.substr(0, 2);
    if (tag != "DF" && tag != "CM" && tag != "AC")
        return false;
    // Both characters are read as a number, so "05" gives 5 and two characters that are no digits
    // give 0.
    const std::int32_t index = Number(line.substr(2, 2));
    // Numbers such as 16 are recognized but have no state to go to, so the line is dropped without
    // a report.
    if (index < 0 || index >= 16)
        return true;
    const std::string_view value = line.substr(5);
    EditState(config.states, {StateSlot::standard, static_cast<std::size_t>(index)}, [&](StateDefinition& d) {
        if (tag == "DF")
            SetNameAndDefinition(d, value);
        else if (tag == "CM")
            d.command = value;
        else
            d.acknowledgement = value;
    });
    return true;
}

void ApplyTagLine(MonitoringConfiguration& config, WorkingValues& work, std::string_view line, LineCursor& lines)
{
    // The cursor already stands behind this line, so a handler that calls Next gets the line that
    // follows its tag.
    for (const TagRule& rule : kTagRules) {
        if (line.starts_with(rule.tag)) {
            TagLine t{config, work, line.substr(rule.tag.size()), lines};
            rule.apply(t);
            return;
        }
    }
    // Comes after the table because these tags have a number where the table's tags have their
    // colon, so neither can match the other's lines.
    if (ApplyNumberedStandardTag(config, line))
        return;
    if (line.starts_with("__:"))
        config.installation_notes = DecodeCaretText(line.substr(3));
    // Any other line, unknown tags included, is skipped.
}

// "G,C" as strtol reads each part; nullopt unless G is 1-16 and C 1-8.
std::optional<MachineSpecifier> ParseSectionHeader(std::string_view header, std::uint16_t server_index)
{
    const std::size_t comma = header.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    // The whole header can be passed because reading stops at the comma. Text after the channel is
    // ignored as well.
    const std::int32_t group = Number(header);
    const std::int32_t channel = Number(header.substr(comma + 1));
    if (group < 1 || group > MachineSpecifier::kGroupCount || channel < 1 || channel > MachineSpecifier::kChannelCount)
        return std::nullopt;
    // The file counts from 1 and the specifier from 0: "3,2" becomes group 2, channel 1.
    return MachineSpecifier(server_index, static_cast<unsigned>(group - 1), static_cast<unsigned>(channel - 1));
}

// Expects a group and channel counted from 0; with eight channels, group 2 and channel 1 give slot
// 17. The server is left out, since the working values cover one server.
std::size_t SlotOf(const MachineSpecifier& machine)
{
    return std::size_t{machine.Group()} * MachineSpecifier::kChannelCount + machine.Channel();
}

// A machine gets its built-up standard and the terminations that "XT:"
// decides.
void FinishMachine(MonitoringConfiguration& config, WorkingValues& w)
{
    // Applied at the very end because the type may still change after the "MO:" line, and a
    // standard of type CycleCount does not take this limit.
    if (w.ignore_below != 0 && w.standard.type != CycleStandardType::CycleCount)
        w.standard.SetLimits(w.standard.type, w.standard.primary, w.standard.secondary, w.ignore_below);
    config.cycle_standard = w.standard;

    MachineStateTable& states = config.states;
    // Sets every pair of a terminating or setup state with a standard state, replacing whatever
    // those pairs held. What "T2:" set concerns standard states ended by production, so it is not
    // affected.
    for (std::size_t k = 0; k < states.StandardCount(); ++k) {
        const StateId standard(static_cast<std::uint16_t>(k), StateKind::Standard);
        for (std::size_t t = 0; t < states.TerminatingCount(); ++t)
            states.SetTerminatedByMember(StateId(static_cast<std::uint16_t>(t), StateKind::Terminating), standard,
                                         w.standards_terminate);
        states.SetTerminatedByMember(kSetupState, standard, w.standards_terminate);
    }
}

}  // namespace

MonitoringConfigurationSet ReadLegacyMonSetup(const std::filesystem::path& path, std::uint16_t server_index,
                                              bool* ok)
{
    return ReadLegacyMonSetup(path, server_index, ok, *GetLogger());
}

MonitoringConfigurationSet ReadLegacyMonSetup(const std::filesystem::path& path, std::uint16_t server_index,
                                              bool* ok, ILogger& log)
{
    const std::optional<std::string> content = ReadServerFileBytes(path);
    // Set before the early return, so the caller can tell an unreadable file, which gives no
    // machines at all, from an empty one, which gives every machine with defaults.
    if (ok)
        *ok = content.has_value();
    if (!content)
        return {};
    return ReadLegacyMonSetupContent(*content, server_index, log, path.string());
}

MonitoringConfigurationSet ReadLegacyMonSetupContent(std::string_view content, std::uint16_t server_index,
                                                     ILogger& log, std::string_view source)
{
    MonitoringConfigurationSet set = ReadLegacyMonSetupSections(content, server_index, log, source);
    // The final pass runs for every machine of the server, named or not.
    for (MachineSpecifier machine(server_index, 0, 0); machine.IsValid(); machine.Next()) {
        // Machines with lines were finished when their sections were read. Finishing them again
        // with fresh working values would wipe out their standards. The lookup below creates the
        // missing entry.
        if (!set.machines.contains(machine)) {
            WorkingValues defaults;
            FinishMachine(set[machine], defaults);
        }
    }
    return set;
}

MonitoringConfigurationSet ReadLegacyMonSetupSections(std::string_view content, std::uint16_t server_index,
                                                      ILogger& log, std::string_view source)
{
    MonitoringConfigurationSet set;
    // One entry per machine, kept for the whole file, so a machine whose section appears twice
    // goes on with the values it has collected so far.
    auto work = std::make_unique<std::array<WorkingValues, MachineSpecifier::kMachinesPerServer>>();
    LineCursor lines(SplitTextLines(ServerFileText(content)));
    // Lines before the first header belong to group 1, channel 1.
    MachineSpecifier current(server_index, 0, 0);

    std::optional<std::string_view> line = lines.Next();
    while (line) {
        // An empty line announces a header, and the line after it must be one. Two empty lines in
        // a row therefore end the reading, because the second has no comma.
        if (line->empty()) {
            const std::optional<std::string_view> header = lines.Next();
            if (!header)
                break;
            const std::optional<MachineSpecifier> section = ParseSectionHeader(*header, server_index);
            if (!section) {
                // The format ends quietly at a damaged header; a stop that
                // leaves settings unread is worth a line in the error log.
                if (lines.AnyNonEmptyLeft())
                    log.LogError(fmt::format("Reading \"{}\" stopped at line {}: \"{}\" is no section header of a "
                                             "group 1-16 and a channel 1-8; the lines after it were not read",
                                             source, lines.Number(), *header));
                break;
            }
            current = *section;
            line = lines.Next();
            // A header that is the last line creates no machine, since the entry is made only when
            // a line is applied to it.
            if (!line)
                break;
        }
        // The lookup creates the machine with its first line, even if the tag turns out to be
        // unknown.
        ApplyTagLine(set[current], (*work)[SlotOf(current)], *line, lines);
        line = lines.Next();
    }

    // Runs after the last line, when no later section can change a machine's working values any
    // more.
    for (auto& [machine, config] : set.machines)
        FinishMachine(config, (*work)[SlotOf(machine)]);
    return set;
}

}  // namespace ovra

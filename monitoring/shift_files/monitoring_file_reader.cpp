#include "monitoring/shift_files/monitoring_file_reader.h"

#include "foundation/calendar.h"
#include "foundation/checked_parse.h"
#include "foundation/time_format.h"
#include "machines/history/machine_history.h"
#include "machines/production/override_input.h"
#include "machines/states/machine_state_table.h"
#include "monitoring/shift_files/monitoring_line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovra {
namespace {

using I64 = std::int64_t;

enum class Keyword {
    state,  // any other keyword: a state name
    operator_text,
    job_number,
    operation_sequence,
    part_number,
    shift_start,
    shift_end,
    cycle_count,
    cycle_on,
};

Keyword KeywordOf(std::string_view word)
{
    if (word == "_CON")
        return Keyword::cycle_on;
    if (word == "_CYCOUNT")
        return Keyword::cycle_count;
    if (word == "_PARTNO")
        return Keyword::part_number;
    if (word == "_OPERATOR" || word == "_EMPLOYEE")
        return Keyword::operator_text;
    if (word == "_JOBNUMBER")
        return Keyword::job_number;
    if (word == "_OPSEQ")
        return Keyword::operation_sequence;
    if (word == "_SH_START")
        return Keyword::shift_start;
    if (word == "_SH_END")
        return Keyword::shift_end;
    return Keyword::state;
}

std::string_view FieldAt(std::span<const std::string_view> fields, std::size_t i)
{
    return i < fields.size() ? fields[i] : std::string_view{};
}

// An integer field as a 32-bit strtol reads it (blanks and a sign first;
// saturating; 0 without digits).
std::int32_t IntOf(std::string_view text)
{
    return ParseInt32(text, NumberLead::blanks_and_sign).value;
}

std::int32_t Clamp32(I64 value)
{
    return static_cast<std::int32_t>(
        std::clamp<I64>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The times of a file's lines. mktime costs a microsecond or more (glibc
// checks the zone file on every call), which would dominate a replay, while
// consecutive lines nearly always share their minute: so the start of the
// last minute is kept and the seconds are added to it. Equal to
// FromLocalDateAndTime wherever the zone's offset does not change inside a
// minute, which holds for every zone's changes since 1972.
class LineClock {
public:
    Ticks TimeOf(std::string_view date_text, std::string_view time_text)
    {
        const DateAndTimeOfDay local = ParseDateTime(date_text, time_text);
        const I64 minute = local.time_of_day / kTicksPerMinute;  // the time of day is never negative
        if (local.date != date_ || minute != minute_) {
            date_ = local.date;
            minute_ = minute;
            minute_start_ = FromLocalDateAndTime(local.date, minute * kTicksPerMinute);
        }
        const Ticks into_minute = local.time_of_day - minute * kTicksPerMinute;
        return minute_start_ > std::numeric_limits<Ticks>::max() - into_minute ? std::numeric_limits<Ticks>::max()
                                                                               : minute_start_ + into_minute;
    }

private:
    CalendarDate date_;
    I64 minute_ = -1;
    Ticks minute_start_ = 0;
};

// "_PARTNO:number,first limit,second limit,mode;multiplier;source;count;count"
void ApplyPartNumber(std::span<const std::string_view> fields, std::string_view value, Ticks t,
                     MachineHistory& history)
{
    CycleStandard s = history.CurrentCycleStandard();
    s.SetPartNumber(value);
    std::int32_t rejected = 0;
    std::int32_t extra = 0;
    if (fields.size() >= 6) {
        const std::int32_t first = IntOf(fields[3]);
        std::int32_t second = IntOf(fields[4]);
        const std::string_view settings = fields[5];
        const std::size_t semicolon = settings.find(';');
        const std::string_view mode_word = settings.substr(0, semicolon);
        s.long_cycles_ok = mode_word == "_MIN_ONLY" ? 1 : 0;
        if (mode_word == "_CYCRATE" || mode_word == "_CYCOUNT") {
            s.SetMode(mode_word == "_CYCRATE" ? CycleStandardType::CycleRate : CycleStandardType::CycleCount);
            s.primary = 0;
            s.secondary = 0;
        } else if (s.type == CycleStandardType::CycleCount || s.type == CycleStandardType::CycleRate) {
            // Mode 0 with both limits 0 and the ignore limits as they stood:
            // passing them back undoes SetMode's percent-to-seconds conversion.
            s.SetMinMaxLimits(0, 0, s.ignore_below, s.ignore_above);
        }
        if (second == 1)
            second = s.UpperLimitSeconds();
        s.SetFromMinMax(first, second);

        // The items after the mode word, each applied only when present; the
        // source flag is cleared when its item is missing.
        std::int32_t items[4] = {0, 0, 0, 0};
        std::size_t present = 0;
        std::size_t at = semicolon;
        while (at != std::string_view::npos && present < 4) {
            const std::size_t next = settings.find(';', at + 1);
            items[present++] = IntOf(settings.substr(at + 1, next == std::string_view::npos ? next : next - at - 1));
            at = next;
        }
        if (present >= 1)
            s.SetMultiplier(items[0]);
        s.source = present >= 2 && items[1] != 0 ? CycleStandardSource::Sql : CycleStandardSource::User;
        if (present >= 3)
            rejected = items[2];
        if (present >= 4)
            extra = items[3];
    }
    history.AddCycleStandard(s, t);
    history.AddPartCounts(rejected, extra);
}

// "_CYCOUNT,cycles[,first limit,second limit[,comment]]": counts for a running
// production cycle; returns the comment of the "_CON" state change that follows.
std::string_view ApplyCycleCount(std::span<const std::string_view> fields, Ticks t, Ticks& last_cycle_time,
                                 MachineHistory& history)
{
    CycleStandard s = history.CurrentCycleStandard();
    const MachineStatus current = history.CurrentStatus();
    if (current.state == kProductionState && current.cycle == kCycleOn) {
        if (history.HasPartsInCurrentCycle())
            history.AddCycleCount(0, last_cycle_time, true);
        last_cycle_time = t;
        history.AddCycleCount(Clamp32(I64{IntOf(FieldAt(fields, 3))} * s.multiplier), t, false);
    }
    if (fields.size() < 6)
        return FieldAt(fields, 3);
    if (s.type != CycleStandardType::CycleCount)
        s.SetCycleCountLimits(0, 0);
    s.SetFromMinMax(IntOf(fields[4]), IntOf(fields[5]));
    history.AddCycleStandard(s, t);
    return FieldAt(fields, 6);
}

// "_CON[:feed],spindle,,comment" or "_CON,_CYCOUNT,comment": the overrides
// reported with a cycle start; returns the comment of its state change.
std::string_view ApplyCycleOn(std::span<const std::string_view> fields, std::string_view value,
                              const OverrideInput& feed_input, Ticks t, MachineHistory& history)
{
    if (FieldAt(fields, 3) == "_CYCOUNT")
        return FieldAt(fields, 4);
    if (value.empty())
        return FieldAt(fields, 3);

    OverrideValues o = history.CurrentOverrides();
    I64 feed = 0;
    if (value.size() >= 2 && IsAsciiDigit(value[1])) {
        feed = IntOf(value.substr(1));
    } else if (feed_input.hex != 0) {
        // A letter on the board's scale: 'C' is the minimum, each letter
        // above it one hex-th of the range more. The file comes from a
        // Windows server, where char is signed.
        const I64 steps = I64{static_cast<signed char>(value[0])} - 'C';
        feed = (I64{feed_input.max} - feed_input.min) * steps / feed_input.hex;
    }
    o.feed_override = static_cast<std::int32_t>(std::clamp<I64>(feed, 0, OverrideValues::kMaxFeedOverride));
    if (fields.size() >= 4) {
        const std::int32_t spindle = IntOf(fields[3]);
        o.spindle_override = spindle >= 0 ? std::optional<std::int32_t>(spindle) : std::nullopt;
    }
    history.AddOverrides(o, t);
    return FieldAt(fields, 5);
}

bool ApplyLine(std::span<const std::string_view> fields, const OverrideInputs& inputs, MachineStateTable& table,
               Ticks& last_cycle_time, MachineHistory& history, LineClock& clock)
{
    if (fields.size() < 3)
        return true;
    const Ticks t = clock.TimeOf(fields[0], fields[1]);
    const std::string_view word = fields[2];
    const std::size_t colon = word.find(':');
    const std::string_view keyword = word.substr(0, colon);
    const std::string_view value = colon == std::string_view::npos ? std::string_view{} : word.substr(colon + 1);

    std::string_view name = keyword;
    std::string_view comment = FieldAt(fields, 3);
    switch (KeywordOf(keyword)) {
    case Keyword::operator_text:
        history.AddOperator(value, t);
        return true;
    case Keyword::job_number:
        history.AddJobNumber(value, t);
        return true;
    case Keyword::operation_sequence:
        history.AddOperationSequence(value, t);
        return true;
    case Keyword::part_number:
        ApplyPartNumber(fields, value, t, history);
        return true;
    case Keyword::shift_end:
        history.AddStatus(MachineStatus{}, t);
        return false;
    case Keyword::shift_start:
        history.StartShift(t);
        return true;
    case Keyword::cycle_count:
        name = "_CON";
        comment = ApplyCycleCount(fields, t, last_cycle_time, history);
        break;
    case Keyword::cycle_on:
        comment = ApplyCycleOn(fields, value, inputs.feed, t, history);
        break;
    case Keyword::state:
        break;
    }
    ApplyStateKeyword(t, name, comment, table, history);
    return true;
}

void Replay(MonitoringLineReader& reader, const OverrideInputs& inputs, MachineStateTable& table,
            MachineHistory& history)
{
    std::vector<std::string_view> fields;
    Ticks last_cycle_time = 0;
    LineClock clock;
    while (reader.Next(fields))
        if (!ApplyLine(fields, inputs, table, last_cycle_time, history, clock))
            return;
}

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

bool ApplyMonitoringLine(std::span<const std::string_view> fields, const OverrideInputs& inputs,
                         MachineStateTable& table, Ticks& last_cycle_time, MachineHistory& history)
{
    LineClock clock;
    return ApplyLine(fields, inputs, table, last_cycle_time, history, clock);
}

void ApplyStateKeyword(Ticks time, std::string_view name, std::string_view comment, MachineStateTable& table,
                       MachineHistory& history)
{
    const MachineStatus found = FindStateIdByName(table, name);
    const bool production = found.state.kind == StateKind::Production;
    MachineStatus next = history.CurrentStatus();
    next.state = found.state;
    next.cycle = found.cycle;
    if (!production)
        next.dprint = 0;

    constexpr auto npos = std::string_view::npos;
    const std::size_t spindle_on = comment.find("SPINDLE_ON");
    const std::size_t spindle_off = comment.find("SPINDLE_OFF");
    const std::size_t locked = comment.find(" - LOCKED");
    const std::size_t unlocked = comment.find(" - UNLOCKED");
    if (name == "SPINDLE ON" || spindle_on != npos)
        next.spindle = 1;
    else if (spindle_off != npos)
        next.spindle = 0;
    if (locked != npos)
        next.locked = 1;
    else if (unlocked != npos)
        next.locked = 0;
    if (found.state.kind == StateKind::None || found.state.kind == StateKind::NoMonitor) {
        next.cycle = kCycleOff;
        next.locked = 0;
        next.spindle = 0;
    }

    // The comment ends before the first marker, and before a " - " that
    // leads up to it.
    std::size_t cut = std::min({spindle_on, spindle_off, locked, unlocked, comment.size()});
    if (cut >= 3 && comment.substr(cut - 3, 3) == " - ")
        cut -= 3;
    std::string_view text = comment.substr(0, cut);
    constexpr std::string_view kDprint = "_DPRINT_";
    if (text.starts_with(kDprint)) {
        text.remove_prefix(kDprint.size());
        next.dprint = production && next.cycle == kCycleOn ? 1 : 0;
    }
    if (time >= history.LastStatusTime())
        history.AddStatus(next, time, text);
}

bool ReadMonitoringFile(const std::filesystem::path& path, const OverrideInputs& inputs, MachineStateTable& table,
                        MachineHistory& history)
{
    // Non-blocking, so that opening a FIFO cannot wait for a writer; anything
    // but a regular file is refused before a byte is read.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    const FileDescriptor file(fd);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    MonitoringLineReader reader(fd);
    Replay(reader, inputs, table, history);
    return true;
}

void ReplayMonitoringText(std::string_view text, const OverrideInputs& inputs, MachineStateTable& table,
                          MachineHistory& history)
{
    MonitoringLineReader reader(text);
    Replay(reader, inputs, table, history);
}

}  // namespace ovra

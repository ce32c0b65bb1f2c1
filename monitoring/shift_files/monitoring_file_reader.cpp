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
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // By length first: most lines name a state, and are told apart here
    // without a single comparison.
    if (word.size() < 4 || word[0] != '_')
        return Keyword::state;
    switch (word.size()) {
    case 4:
        return word == "_CON" ? Keyword::cycle_on : Keyword::state;
    case 6:
        return word == "_OPSEQ" ? Keyword::operation_sequence : Keyword::state;
    case 7:
        if (word == "_PARTNO")
            return Keyword::part_number;
        return word == "_SH_END" ? Keyword::shift_end : Keyword::state;
    case 8:
        return word == "_CYCOUNT" ? Keyword::cycle_count : Keyword::state;
    case 9:
        if (word == "_OPERATOR" || word == "_EMPLOYEE")
            return Keyword::operator_text;
        return word == "_SH_START" ? Keyword::shift_start : Keyword::state;
    case 10:
        return word == "_JOBNUMBER" ? Keyword::job_number : Keyword::state;
    default:
        return Keyword::state;
    }
}

// a == b without a call to memcmp for texts of 4 to 16 bytes, as dates and
// state names are: each line compares a few of them, and the call cost more
// than the comparison. Two loads from either end, which may overlap.
bool SameText(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size();
    if (n != b.size())
        return false;
    const auto same = [&]<typename Word>(Word) {
        Word a_first, a_last, b_first, b_last;
        std::memcpy(&a_first, a.data(), sizeof(Word));
        std::memcpy(&a_last, a.data() + n - sizeof(Word), sizeof(Word));
        std::memcpy(&b_first, b.data(), sizeof(Word));
        std::memcpy(&b_last, b.data() + n - sizeof(Word), sizeof(Word));
        return a_first == b_first && a_last == b_last;
    };
    if (n >= 8 && n <= 16)
        return same(std::uint64_t{});
    if (n >= 4 && n < 8)
        return same(std::uint32_t{});
    return a == b;
}

std::string_view FieldAt(std::span<const std::string_view> fields, std::size_t i)
{
    return i < fields.size() ? fields[i] : std::string_view{};
}

// An integer field as a 32-bit strtol reads it (blanks and a sign first;
// saturating; 0 without digits).
std::int32_t IntOf(std::string_view text)
{
    // Plain digits that cannot overflow, as the servers write them, are summed
    // here: the general reader costs more than the rest of a "_CON" line.
    if (!text.empty() && text.size() <= 9) {
        std::int32_t value = 0;
        for (const char c : text) {
            if (!IsAsciiDigit(c))
                return ParseInt32(text, NumberLead::blanks_and_sign).value;
            value = value * 10 + (c - '0');
        }
        return value;
    }
    return ParseInt32(text, NumberLead::blanks_and_sign).value;
}

std::int32_t Clamp32(I64 value)
{
    return static_cast<std::int32_t>(
        std::clamp<I64>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The times of a file's lines. Parsing a date and mktime cost more than all
// else a line needs (glibc's mktime reads the zone file's status on every
// call), while consecutive lines share their date text and nearly always
// their minute or one soon after it. So the last date text is kept with the
// start of the last minute, a later minute of that date is predicted from it
// and confirmed with localtime_r (which keeps the zone it has), and a time
// written the servers' way ("06:05:09") is read directly. Only a minute that
// the prediction misses (a daylight-saving change lies between) goes through
// FromLocalDateAndTime. The result is FromLocalDateAndTime's wherever a local
// time is unambiguous; in the repeated hour of a change back to standard
// time, where mktime may take either instant, the one that follows on from
// the previous line is taken.
class LineClock {
public:
    Ticks TimeOf(std::string_view date_text, std::string_view time_text)
    {
        if (!date_kept_ || !SameText(date_text, date_text_)) {
            date_ = ParseDateMDY(date_text);
            date_kept_ = date_text.size() <= kMaxKeptDate;  // a longer one is parsed every time
            if (date_kept_)
                date_text_.assign(date_text);
            minute_ = -1;
        }
        const Ticks time_of_day = TimeOfDay(time_text);
        const I64 minute = time_of_day / kTicksPerMinute;  // never negative
        if (minute != minute_) {
            minute_start_ = MinuteStart(minute);
            minute_ = minute;
        }
        const Ticks into_minute = time_of_day - minute * kTicksPerMinute;
        return minute_start_ > std::numeric_limits<Ticks>::max() - into_minute ? std::numeric_limits<Ticks>::max()
                                                                               : minute_start_ + into_minute;
    }

private:
    static constexpr std::size_t kMaxKeptDate = 32;

    static Ticks TimeOfDay(std::string_view text)
    {
        const auto digit = [&](std::size_t i) { return IsAsciiDigit(text[i]); };
        if (text.size() == 8 && text[2] == ':' && text[5] == ':' && digit(0) && digit(1) && digit(3) && digit(4) &&
            digit(6) && digit(7)) {
            const auto two = [&](std::size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
            return ((two(0) * 60LL + two(3)) * 60 + two(6)) * kTicksPerSecond;
        }
        return ParseDateTime({}, text).time_of_day;
    }

    Ticks MinuteStart(I64 minute) const
    {
        // A minute of the same day after the last one, by whole seconds from it.
        constexpr I64 kMinutesPerDay = 24 * 60;
        if (minute_ >= 0 && minute > minute_ && minute < kMinutesPerDay && date_.Year() >= 1970) {
            const Ticks predicted = minute_start_ + (minute - minute_) * kTicksPerMinute;
            const std::time_t seconds = static_cast<std::time_t>(predicted / kTicksPerSecond);
            std::tm local{};
            if (predicted % kTicksPerSecond == 0 && localtime_r(&seconds, &local) != nullptr &&
                local.tm_year + 1900 == date_.Year() && local.tm_mon + 1 == date_.Month() &&
                local.tm_mday == date_.Day() && local.tm_hour == minute / 60 && local.tm_min == minute % 60 &&
                local.tm_sec == 0)
                return predicted;
        }
        return FromLocalDateAndTime(date_, minute * kTicksPerMinute);
    }

    std::string date_text_;
    bool date_kept_ = false;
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
    const MachineStatus current = history.CurrentStatus();
    if (current.state == kProductionState && current.cycle == kCycleOn) {
        // The multiplier alone: most counts carry no limits, and a copy of the
        // standard would copy its part number on each of them.
        const std::int32_t multiplier =
            history.standards.empty() ? CycleStandard().multiplier : history.standards.back().standard.multiplier;
        if (history.HasPartsInCurrentCycle())
            history.AddCycleCount(0, last_cycle_time, true);
        last_cycle_time = t;
        history.AddCycleCount(Clamp32(I64{IntOf(FieldAt(fields, 3))} * multiplier), t, false);
    }
    if (fields.size() < 6)
        return FieldAt(fields, 3);
    CycleStandard s = history.CurrentCycleStandard();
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

// The first place of each marker a state line's comment may carry; npos
// where it has none.
struct CommentMarkers {
    std::size_t spindle_on = std::string_view::npos;   // "SPINDLE_ON"
    std::size_t spindle_off = std::string_view::npos;  // "SPINDLE_OFF"
    std::size_t locked = std::string_view::npos;       // " - LOCKED"
    std::size_t unlocked = std::string_view::npos;     // " - UNLOCKED"
};

// The first '_' or '-' from `from` on, or the comment's end. Sixteen bytes at
// a time where SSE2 is there: most comments hold neither.
std::size_t NextMarkerByte(std::string_view comment, std::size_t from)
{
#if defined(__SSE2__)
    for (; comment.size() - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(comment.data() + from));
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'))));
        if (mask != 0)
            return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
    if (from < comment.size() && comment.size() >= 16) {
        // The last 16 bytes of the comment, without those before `from`.
        const std::size_t last = comment.size() - 16;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(comment.data() + last));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'))))) >>
                              (from - last);
        return mask != 0 ? from + static_cast<std::size_t>(__builtin_ctz(mask)) : comment.size();
    }
#endif
    while (from < comment.size() && comment[from] != '_' && comment[from] != '-')
        ++from;
    return from;
}

// One pass over the comment, stopping at the '_' and '-' in the middle of the
// markers, in place of four searches of every comment.
CommentMarkers FindCommentMarkers(std::string_view comment)
{
    constexpr std::string_view kSpindle = "SPINDLE_";
    CommentMarkers found;
    for (std::size_t i = NextMarkerByte(comment, 0); i < comment.size(); i = NextMarkerByte(comment, i + 1)) {
        const char c = comment[i];
        if (c == '_' && i + 1 >= kSpindle.size() && comment.substr(i + 1 - kSpindle.size(), kSpindle.size()) == kSpindle) {
            const std::size_t at = i + 1 - kSpindle.size();
            const std::string_view after = comment.substr(i + 1);
            if (after.starts_with("ON") && found.spindle_on == std::string_view::npos)
                found.spindle_on = at;
            else if (after.starts_with("OFF") && found.spindle_off == std::string_view::npos)
                found.spindle_off = at;
        } else if (c == '-' && i >= 1 && comment[i - 1] == ' ') {
            const std::string_view after = comment.substr(i + 1);
            if (after.starts_with(" LOCKED") && found.locked == std::string_view::npos)
                found.locked = i - 1;
            else if (after.starts_with(" UNLOCKED") && found.unlocked == std::string_view::npos)
                found.unlocked = i - 1;
        }
    }
    return found;
}

// The states of a file's names, each looked up in the table once: the table
// compares a name with up to forty definitions, and a file names a handful
// of states over and over. An answer cannot change while a file is read (the
// table only gains the unmatched names looked up here).
class StateNames {
public:
    MachineStatus Find(MachineStateTable& table, std::string_view name)
    {
        for (const auto& [known, status] : known_)
            if (SameText(known, name))
                return status;
        const MachineStatus status = FindStateIdByName(table, name);
        if (known_.size() < kMaxKept)
            known_.emplace_back(std::string(name), status);
        return status;
    }

private:
    static constexpr std::size_t kMaxKept = 16;
    std::vector<std::pair<std::string, MachineStatus>> known_;
};

// What a replay carries from line to line.
struct ReplayState {
    Ticks last_cycle_time = 0;  // start of the latest counted cycle
    LineClock clock;
    StateNames names;
};

// ApplyStateKeyword with the state the name denotes already found.
void ApplyStateChange(Ticks time, std::string_view name, std::string_view comment, MachineStatus found,
                      MachineHistory& history)
{
    const bool production = found.state.kind == StateKind::Production;
    MachineStatus next = history.CurrentStatus();
    next.state = found.state;
    next.cycle = found.cycle;
    if (!production)
        next.dprint = 0;

    const CommentMarkers markers = FindCommentMarkers(comment);
    constexpr auto npos = std::string_view::npos;
    if (name == "SPINDLE ON" || markers.spindle_on != npos)
        next.spindle = 1;
    else if (markers.spindle_off != npos)
        next.spindle = 0;
    if (markers.locked != npos)
        next.locked = 1;
    else if (markers.unlocked != npos)
        next.locked = 0;
    if (found.state.kind == StateKind::None || found.state.kind == StateKind::NoMonitor) {
        next.cycle = kCycleOff;
        next.locked = 0;
        next.spindle = 0;
    }

    // The comment ends before the first marker, and before a " - " that
    // leads up to it.
    std::size_t cut = std::min({markers.spindle_on, markers.spindle_off, markers.locked, markers.unlocked,
                                comment.size()});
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

bool ApplyLine(std::span<const std::string_view> fields, const OverrideInputs& inputs, MachineStateTable& table,
               MachineHistory& history, ReplayState& replay)
{
    if (fields.size() < 3)
        return true;
    const Ticks t = replay.clock.TimeOf(fields[0], fields[1]);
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
        comment = ApplyCycleCount(fields, t, replay.last_cycle_time, history);
        break;
    case Keyword::cycle_on:
        comment = ApplyCycleOn(fields, value, inputs.feed, t, history);
        break;
    case Keyword::state:
        break;
    }
    ApplyStateChange(t, name, comment, replay.names.Find(table, name), history);
    return true;
}

// Room for the records a file of `bytes` is likely to add, so that the two
// long series are not regrown while it is read. Regrowing them copied every
// record again and again, and the copies landed on fresh pages each time the
// file was read: on a 100,000-line shift that cost a third of the replay. A
// busy shift adds a status per 150 bytes and an override entry per 250; the
// room given is about twice that, and capped at 256 Ki entries a series
// (15 MB of statuses, a file of 16 MB), so that a huge or hostile file
// reserves no more ahead; past that the series grow as usual. Pages of the
// room that stay unused are never touched.
void ReserveFor(std::uint64_t bytes, MachineHistory& history)
{
    constexpr std::uint64_t kBytesPerStatus = 64;
    constexpr std::uint64_t kBytesPerOverride = 128;
    constexpr std::uint64_t kMaxReserved = 256 * 1024;  // records of either series
    const auto reserve = [&](auto& series, std::uint64_t per_entry) {
        series.reserve(series.size() + static_cast<std::size_t>(std::min(bytes / per_entry, kMaxReserved)));
    };
    reserve(history.statuses, kBytesPerStatus);
    reserve(history.overrides, kBytesPerOverride);
}

void Replay(MonitoringLineReader& reader, const OverrideInputs& inputs, MachineStateTable& table,
            MachineHistory& history)
{
    std::vector<std::string_view> fields;
    ReplayState replay;
    while (reader.Next(fields))
        if (!ApplyLine(fields, inputs, table, history, replay))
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
    ReplayState replay;
    replay.last_cycle_time = last_cycle_time;
    const bool go_on = ApplyLine(fields, inputs, table, history, replay);
    last_cycle_time = replay.last_cycle_time;
    return go_on;
}

void ApplyStateKeyword(Ticks time, std::string_view name, std::string_view comment, MachineStateTable& table,
                       MachineHistory& history)
{
    ApplyStateChange(time, name, comment, FindStateIdByName(table, name), history);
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
    ReserveFor(static_cast<std::uint64_t>(info.st_size), history);
    Replay(reader, inputs, table, history);
    return true;
}

void ReplayMonitoringText(std::string_view text, const OverrideInputs& inputs, MachineStateTable& table,
                          MachineHistory& history)
{
    MonitoringLineReader reader(text);
    ReserveFor(text.size(), history);
    Replay(reader, inputs, table, history);
}

}  // namespace ovra

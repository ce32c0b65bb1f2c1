/*
 * Turns durations, clock times and dates into short texts and reads them back. The duration and
 * date readers move a cursor through the text: a field reader reports a value and how far it read,
 * a skip function passes the separators, and the next field starts there. Bad input becomes 0 or a
 * default on the way, and dates get a range check at the end. FormatTm follows the current C
 * locale, while the English functions take names from fixed tables and so give the same text
 * everywhere.
 */
#include "foundation/time_format.h"

#include "foundation/checked_parse.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <locale.h>

namespace ovra {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// A number of the duration and date texts: one that does not fit is read to
// its end but counts as 0; one without digits consumes nothing.
struct FieldNumber {
    std::int64_t value = 0;
    std::size_t length = 0;
};

FieldNumber ReadUnsignedField(std::string_view text)
{
    // The length is kept even when the value is dropped, so the caller's cursor still moves past
    // an oversized number.
    const auto r = ParseUInt32(text, NumberLead::none);
    return {r.Ok() ? static_cast<std::int64_t>(r.value) : 0, r.length};
}

FieldNumber ReadSignedField(std::string_view text)
{
    const auto r = ParseInt32(text, NumberLead::minus);
    return {r.Ok() ? static_cast<std::int64_t>(r.value) : 0, r.length};
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && IsCSpace(text[pos]))
        ++pos;
    return pos;
}

// A run counts as one separator, so "1::30" gives the fields 1 and 30, and an empty field cannot
// be written.
std::size_t SkipAnyOf(std::string_view text, std::size_t pos, std::string_view set)
{
    while (pos < text.size() && set.find(text[pos]) != std::string_view::npos)
        ++pos;
    return pos;
}

// The C locale, so that a decimal-comma user locale never changes how a
// number in a text field or file reads.
locale_t CLocale()
{
    // Created once, on first use, and never freed. It is null if newlocale failed;
    // ParseDecimalMinutes then falls back to the current locale.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

std::int32_t TruncateToInt32(double value)
{
    // Tested first because the comparisons below are false for NaN, and the final cast is
    // undefined for NaN and for values outside 32 bits.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<std::int32_t>(value);
}

// A decimal number as C strtod reads it in the C locale; 0 when none.
double ParseDecimalMinutes(std::string_view text)
{
    const std::string terminated(text);
    const locale_t c_locale = CLocale();
    return c_locale != nullptr ? strtod_l(terminated.c_str(), nullptr, c_locale) : std::strtod(terminated.c_str(), nullptr);
}

}  // namespace

// Exactly 86400 still gives "24:00:00". 3725 splits into 1 hour, 125 / 60 = 2 minutes and 5
// seconds: "1:02:05".
std::string FormatDuration(std::int64_t seconds)
{
    if (seconds > kSecondsPerDay)
        return "--:--:--";
    if (seconds >= 3600)
        return fmt::format("{}:{:02}:{:02}", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

std::string FormatClockTime(std::int64_t seconds, char separator)
{
    if (seconds > kSecondsPerDay)
        return fmt::format("--{0}--{0}--", separator);
    return fmt::format("{1:02}{0}{2:02}{0}{3:02}", separator, seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

// Minutes have no upper limit here and do not roll over into hours: 3725 gives "62:05" with ':'.
std::string FormatMinutesSeconds(std::int32_t seconds, char separator)
{
    return fmt::format("{1}{0}{2:02}", separator, seconds / 60, seconds % 60);
}

std::string FormatMinutesSeconds02(std::int32_t seconds, char separator)
{
    return fmt::format("{1:02}{0}{2:02}", separator, seconds / 60, seconds % 60);
}

std::int64_t ParseDuration(std::string_view text)
{
    constexpr std::string_view kSeparators = "-.:";
    std::int64_t fields[3] = {0, 0, 0};
    std::size_t pos = SkipBlanks(text, 0);
    int i = 0;
    // For "90s" the first field is 90 and the cursor stops at the 's'. The next two fields read no
    // digits there and stay 0, then the third increment of i ends the loop with 90 * 3600 =
    // 324000. That limit also keeps the loop finite when the cursor is stuck.
    for (;;) {
        const FieldNumber number = ReadUnsignedField(text.substr(pos));
        fields[i] = number.value;
        pos = SkipAnyOf(text, pos + number.length, kSeparators);
        if (pos == text.size())
            break;
        // Something other than a separator follows: it closes this field,
        // and the next field starts there (reading no digits if it is not one).
        if (++i == 3)
            return (fields[0] * 60 + fields[1]) * 60 + fields[2];
    }
    // i is the index of the last field read, which decides the unit of the first: "1:30" ends with
    // i = 1 and gives 90. A trailing separator opens no field, so "5:" is 5 seconds.
    switch (i) {
    case 0: return fields[0];
    case 1: return fields[0] * 60 + fields[1];
    default: return (fields[0] * 60 + fields[1]) * 60 + fields[2];
    }
}

std::int64_t ParseHoursMinutes(std::string_view text, char separator)
{
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos)
        return 0;
    const auto hours = ParseUInt32(text.substr(0, at), NumberLead::none);
    const auto minutes = ParseUInt32(text.substr(at + 1), NumberLead::none);
    if (!hours.Ok() || !minutes.Ok())
        return 0;
    // Widened before multiplying, because a large 32-bit hour count would wrap around. "2:30"
    // gives (120 + 30) * 60 = 9000.
    return (static_cast<std::int64_t>(hours.value) * 60 + minutes.value) * 60;
}

std::string FormatTimeValue(std::int64_t seconds, bool minutes)
{
    if (minutes)
        return fmt::format("{:.2f}", static_cast<double>(seconds) / 60.0);
    return fmt::format("{}", seconds);
}

std::int64_t ParseTimeValue(std::string_view text, bool minutes)
{
    if (!minutes)
        return ParseInt32(text).value;
    return TruncateToInt32(ParseDecimalMinutes(text) * 60.0);
}

std::int64_t ParseTimeValueRounded(std::string_view text, bool minutes)
{
    if (!minutes)
        return ParseInt32(text).value;
    // Rounding comes before the clamp, and halves go away from zero: 0.125 minutes are 7.5 seconds
    // and give 8. NaN passes through round and still ends as 0.
    return TruncateToInt32(std::round(ParseDecimalMinutes(text) * 60.0));
}

std::string FormatDateMDY(CalendarDate date, char separator)
{
    return fmt::format("{1:02}{0}{2:02}{0}{3}", separator, date.Month(), date.Day(), date.Year());
}

std::string FormatDateMDYShort(CalendarDate date, char separator)
{
    return fmt::format("{1:02}{0}{2:02}{0}{3}", separator, date.Month(), date.Day(), date.Year() % 100);
}

std::string FormatDateIso(CalendarDate date)
{
    return fmt::format("{1}{0}{2:02}{0}{3:02}", '-', date.Year(), date.Month(), date.Day());
}

CalendarDate ParseDateMDY(std::string_view text)
{
    constexpr std::string_view kSeparators = "/-.";
    std::size_t pos = SkipBlanks(text, 0);
    if (pos == text.size())
        return {};
    const FieldNumber month = ReadSignedField(text.substr(pos));
    pos = SkipAnyOf(text, pos + month.length, kSeparators);
    // These defaults stand when the text ends early: "3/5" is March 5, 2000, but "3" alone keeps
    // day 0 and fails the range check below.
    std::int64_t day = 0;
    std::int64_t year = 2000;
    if (pos < text.size()) {
        const FieldNumber day_field = ReadSignedField(text.substr(pos));
        day = day_field.value;
        pos = SkipAnyOf(text, pos + day_field.length, kSeparators);
        if (pos < text.size())
            year = ReadSignedField(text.substr(pos)).value;
    }
    if (year < 100)
        year += 2000;
    // A three-digit year is not expanded above, so "3/5/150" ends here as no date.
    if (month.value < 1 || month.value > 12 || day < 1 || day > 31 || year < 1970 || year > 9999)
        return {};
    return CalendarDate(static_cast<int>(year), static_cast<int>(month.value), static_cast<int>(day));
}

DateAndTimeOfDay ParseDateTime(std::string_view date_text, std::string_view time_text)
{
    // Three 32-bit fields reach 1.6e13 s, more than the tick range holds.
    constexpr std::int64_t kMaxSeconds = std::numeric_limits<Ticks>::max() / kTicksPerSecond;
    // Capped before the multiplication, which would otherwise overflow. The time is kept even when
    // the date cannot be read.
    const std::int64_t seconds = std::min(ParseDuration(time_text), kMaxSeconds);
    return {ParseDateMDY(date_text), seconds * kTicksPerSecond};
}

std::string FormatTm(const char* format, const std::tm& time)
{
    if (format == nullptr || *format == '\0')
        return {};
    char first[256];
    std::size_t length = std::strftime(first, sizeof first, format, &time);
    if (length != 0)
        return std::string(first, length);
    // strftime answers 0 both for "too small" and for an empty expansion, so
    // growth is bounded: past the cap the expansion is taken as empty.
    constexpr std::size_t kMaxBuffer = std::size_t{1} << 20;
    std::string buffer;
    // The buffer grows by half on each try: a 10-character format starts at 266, then 399, then
    // 598. Clamping to the cap makes the last try use exactly kMaxBuffer, which the test at the
    // end relies on to stop.
    for (std::size_t size = std::strlen(format) + 256;; size += size / 2) {
        size = std::min(size, kMaxBuffer);
        buffer.resize(size);
        length = std::strftime(buffer.data(), size, format, &time);
        if (length != 0) {
            buffer.resize(length);
            return buffer;
        }
        if (size == kMaxBuffer)
            return {};
    }
}

std::string FormatTimeT(const char* format, std::time_t time, bool utc)
{
    return FormatTm(format, ToTm(time, utc));
}

namespace {

constexpr std::array<std::string_view, 12> kEnglishMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> kEnglishWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// A number of at least `width` digits, or without padding when `trim`.
void AppendNumber(std::string& out, long long value, int width, bool trim)
{
    // The width is itself an argument and counts a minus sign: at width 2, 5 gives "05" and -5
    // gives "-5".
    if (trim)
        fmt::format_to(std::back_inserter(out), "{}", value);
    else
        fmt::format_to(std::back_inserter(out), "{:0{}}", value, width);
}

}  // namespace

std::string_view EnglishMonthAbbreviation(int month)
{
    // The check must precede the cast: month 0 would otherwise become a huge index.
    return month >= 1 && month <= 12 ? kEnglishMonths[static_cast<std::size_t>(month - 1)] : std::string_view{};
}

std::string_view EnglishWeekdayAbbreviation(int weekday)
{
    return weekday >= 0 && weekday <= 6 ? kEnglishWeekdays[static_cast<std::size_t>(weekday)] : std::string_view{};
}

std::string FormatEnglishTm(std::string_view format, const std::tm& time)
{
    std::string out;
    out.reserve(format.size() + 16);
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        // Remembers the '%' so that an unknown conversion can be copied whole, its '#' included.
        const std::size_t start = i;
        const bool trim = format[i + 1] == '#';
        if (trim && i + 2 == format.size()) {
            out += format.substr(start);
            break;
        }
        // Moves i onto the conversion letter; the loop's own increment then steps past it.
        i += trim ? 2 : 1;
        // Hours 0 and 12 both read as 12, and 13 reads as 1.
        const int hour12 = time.tm_hour % 12 == 0 ? 12 : time.tm_hour % 12;
        switch (format[i]) {
        case 'a': out += EnglishWeekdayAbbreviation(time.tm_wday); break;
        case 'b': out += EnglishMonthAbbreviation(time.tm_mon + 1); break;
        case 'd': AppendNumber(out, time.tm_mday, 2, trim); break;
        case 'H': AppendNumber(out, time.tm_hour, 2, trim); break;
        case 'I': AppendNumber(out, hour12, 2, trim); break;
        case 'm': AppendNumber(out, time.tm_mon + 1LL, 2, trim); break;
        case 'M': AppendNumber(out, time.tm_min, 2, trim); break;
        case 'p': out += time.tm_hour < 12 ? "AM" : "PM"; break;
        case 'S': AppendNumber(out, time.tm_sec, 2, trim); break;
        // The second modulo keeps years before 0 in range: year -1 gives -1, then 99.
        case 'y': AppendNumber(out, ((time.tm_year + 1900LL) % 100 + 100) % 100, 2, trim); break;
        case 'Y': AppendNumber(out, time.tm_year + 1900LL, 1, trim); break;
        case '%': out += '%'; break;
        default: out += format.substr(start, i + 1 - start); break;
        }
    }
    return out;
}

std::string FormatMonthDay(CalendarDate date)
{
    return fmt::format("{}{:02}", EnglishMonthAbbreviation(date.Month()), date.Day());
}

}  // namespace ovra

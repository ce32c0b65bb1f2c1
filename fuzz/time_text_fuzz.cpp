// Feeds arbitrary bytes to every reader of time and date texts and to the
// integer parser; any crash, hang or sanitizer report is a fault.
#include "foundation/checked_parse.h"
#include "foundation/time_format.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)ovra::ParseInt32(text);
    (void)ovra::ParseUInt32(text, ovra::NumberLead::minus);
    (void)ovra::ParseInt64(text, ovra::NumberLead::none);
    (void)ovra::ParseDuration(text);
    (void)ovra::ParseHoursMinutes(text, ':');
    (void)ovra::ParseTimeValue(text, true);
    (void)ovra::ParseTimeValue(text, false);
    const ovra::DateAndTimeOfDay parsed = ovra::ParseDateTime(text, text);
    (void)ovra::FormatDateMDY(parsed.date, '/');
    (void)ovra::FromUtcDateAndTime(parsed);
    return 0;
}

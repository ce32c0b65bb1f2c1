#pragma once

#include <optional>
#include <string>

namespace ovra::test {

// Sets the process's local time zone (TZ + tzset) for the lifetime of the
// object and restores the previous one. Use POSIX rule strings such as
// "CET-1CEST,M3.5.0,M10.5.0/3" so that tests do not depend on the zone files
// installed. Not thread-safe: set it before threads that read local time start.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& tz);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous_;
};

// Central European time with its daylight-saving rule: UTC+1, UTC+2 from the
// last Sunday of March 02:00 to the last Sunday of October 03:00.
inline constexpr const char* kCentralEuropeTz = "CET-1CEST,M3.5.0,M10.5.0/3";
// US Eastern time: UTC-5, UTC-4 from the second Sunday of March to the first Sunday of November.
inline constexpr const char* kUsEasternTz = "EST5EDT,M3.2.0,M11.1.0";

}  // namespace ovra::test

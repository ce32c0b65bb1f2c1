/*
 * Converts file times to ticks of 100 nanoseconds, 10,000,000 to the second, counted from the
 * system clock's epoch.
 */
#include "activity/transfers/file_time_ticks.h"

#include <chrono>
#include <ratio>

namespace ovra {

Ticks FileTimeToTicks(std::filesystem::file_time_type time)
{
    using TickDuration = std::chrono::duration<Ticks, std::ratio<1, 10'000'000>>;
    // The file clock may have another epoch, so the time is moved to the system clock before
    // counting.
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<TickDuration>(system.time_since_epoch()).count();
}

std::optional<Ticks> LastWriteTicks(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec)
        return std::nullopt;
    return FileTimeToTicks(time);
}

}  // namespace ovra

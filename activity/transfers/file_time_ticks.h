#pragma once

#include "foundation/time_ticks.h"

#include <filesystem>
#include <optional>

namespace ovra {

// A file's last write time in ticks; none when it cannot be read.
std::optional<Ticks> LastWriteTicks(const std::filesystem::path& path);

Ticks FileTimeToTicks(std::filesystem::file_time_type time);

}  // namespace ovra

/*
 * Saves and restores a window rectangle as four lines of text and turns a saved one into a usable
 * placement. The file and string readers share ReadFrom, whose order of numbers must match
 * FormatMachineDisplayPosition.
 */
#include "monitoring/all_machines/machine_display_position.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

namespace ovra {

namespace {

std::optional<MachineDisplayRect> ReadFrom(std::istream& in)
{
    int values[4] = {};
    for (int& value : values) {
        // Read wider than int, so that 3000000000 is extracted and then rejected by the range
        // check.
        long long read = 0;
        if (!(in >> read) || read < std::numeric_limits<int>::min() || read > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        value = static_cast<int>(read);
    }
    return MachineDisplayRect{values[0], values[1], values[2], values[3]};
}

}  // namespace

std::optional<MachineDisplayRect> ReadMachineDisplayPosition(const std::filesystem::path& path)
{
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    return ReadFrom(in);
}

std::optional<MachineDisplayRect> ParseMachineDisplayPosition(std::string_view text)
{
    std::istringstream in{std::string(text)};
    return ReadFrom(in);
}

void WriteMachineDisplayPosition(const std::filesystem::path& path, const MachineDisplayRect& rect)
{
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    out << FormatMachineDisplayPosition(rect);
}

std::string FormatMachineDisplayPosition(const MachineDisplayRect& rect)
{
    std::ostringstream out;
    out << rect.left << '\n' << rect.right << '\n' << rect.top << '\n' << rect.bottom << '\n';
    return out.str();
}

std::optional<MachineDisplayPlacement> PlacementFromSaved(const MachineDisplayRect& rect)
{
    // 64-bit arithmetic avoids int overflow: right 2147483647 and left -1 give 2147483648, which
    // is capped to the int maximum below.
    const std::int64_t width = std::int64_t{rect.right} - rect.left;
    const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    // The size comes from the unmoved edges: left -20 and right 780 give x 0 and width 800.
    return MachineDisplayPlacement{std::max(rect.left, 0), std::max(rect.top, 0),
                                   static_cast<int>(std::min(width, kMax)), static_cast<int>(std::min(height, kMax))};
}

}  // namespace ovra

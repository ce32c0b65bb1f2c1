#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ovra {

// A table dashboard's position file ("mdpos.sys" and its twins in "_TMP"):
// eight decimal integers, one a line. The rectangle is the window's outer
// frame in screen coordinates.
struct DashboardPosition {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int font_multiplier = 100;  // percent
    int item_count = 0;         // rows that fill the window; 0 shows all
    int scroll_position = 0;    // written, read, never used
    int maximized = 0;          // 1: the window was maximised
};

// What reading gave: the values read replace the defaults in order; a value
// that is not a decimal int (letters, 2^40) reads as 0 and ends the reading.
struct DashboardPositionRead {
    DashboardPosition position;
    bool complete = false;  // all eight read: the window takes the rectangle
};

DashboardPositionRead ReadDashboardPosition(const std::filesystem::path& file);
// The same from the file's text.
DashboardPositionRead ParseDashboardPosition(std::string_view text);
// The text WriteDashboardPosition writes.
std::string FormatDashboardPosition(const DashboardPosition& position);

// Creates or empties the file and writes the eight values, each ended by LF.
// A failed write is not reported: the window keeps working without it.
void WriteDashboardPosition(const std::filesystem::path& file, const DashboardPosition& position);

}  // namespace ovra

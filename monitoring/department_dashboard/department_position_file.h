#pragma once

#include <filesystem>

namespace ovra {

// "mddpos.sys" in "_TMP": nine decimal integers, one a line. The rectangle is
// the window's outer frame in screen coordinates.
struct DepartmentPosition {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int font_multiplier = 100;  // percent
    int item_count = 0;         // rows that fill the window; 0 shows all
    int scroll_position = 0;    // written, read, never used
    int maximized = 0;          // 1: the window was maximised
    int department = 0;         // the selected department's index
};

inline constexpr const char* kDepartmentPositionFileName = "mddpos.sys";

// The values read replace the defaults in order; a value that is not a
// decimal int (letters, 2^40) reads as 0 and ends the reading.
struct DepartmentPositionRead {
    DepartmentPosition position;
    bool placed = false;  // the first eight were read: the window takes the rectangle
};

DepartmentPositionRead ReadDepartmentPosition(const std::filesystem::path& file);

// Creates or empties the file and writes the nine values, each ended by LF.
// A failed write is not reported: the window keeps working without it.
void WriteDepartmentPosition(const std::filesystem::path& file, const DepartmentPosition& position);

}  // namespace ovra

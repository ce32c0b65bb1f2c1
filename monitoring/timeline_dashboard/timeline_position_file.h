#pragma once

#include <filesystem>
#include <optional>

namespace ovra {

// "mtpos.SYS" in "_TMP": seven decimal integers, one a line: the window's
// outer frame left, top, right, bottom in screen coordinates, the maximised
// flag, the font multiplier (percent) and the item count.
struct TimelinePosition {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int maximized = 0;
    int font_multiplier = 100;
    int item_count = 0;
};

// What reading gave: the values in file order up to the first that is
// missing or not a decimal int.
struct TimelinePositionRead {
    TimelinePosition position;  // unread values keep their defaults
    bool complete = false;      // all seven read: the window takes the rectangle
    std::optional<int> maximized;  // read: applies even when the rest is missing
};

TimelinePositionRead ReadTimelinePosition(const std::filesystem::path& file);

// Creates or empties the file and writes the seven values, each ended by LF.
// A failed write is not reported.
void WriteTimelinePosition(const std::filesystem::path& file, const TimelinePosition& position);

}  // namespace ovra

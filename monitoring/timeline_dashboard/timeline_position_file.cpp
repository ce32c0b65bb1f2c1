/*
 * Maps the seven numbers of the position file to the fields of a TimelinePosition and back. The
 * pointer table in the reader and the list in the writer must keep the same order, or saved values
 * load into the wrong fields.
 */
#include "monitoring/timeline_dashboard/timeline_position_file.h"

#include "monitoring/dashboards/position_numbers.h"

#include <array>

namespace ovra {

TimelinePositionRead ReadTimelinePosition(const std::filesystem::path& file)
{
    TimelinePositionRead read;
    TimelinePosition& p = read.position;
    const std::array<int*, 7> fields = {&p.left, &p.top, &p.right, &p.bottom,
                                        &p.maximized, &p.font_multiplier, &p.item_count};
    const PositionNumbers numbers = ReadPositionNumbers(file, fields.size());
    // Indexes the table by the count of values read, so ReadPositionNumbers must give at most the
    // seven asked for.
    for (std::size_t i = 0; i < numbers.values.size(); ++i) {
        *fields[i] = numbers.values[i];
        if (fields[i] == &p.maximized) {
            read.maximized = numbers.values[i];
        }
    }
    // Six numbers fill left to font_multiplier, then the multiplier goes back to 100 and complete
    // stays false.
    if (numbers.values.size() < fields.size()) {
        // The rest is not ours to trust: the defaults stand for it.
        p.font_multiplier = 100;
        return read;
    }
    read.complete = true;
    return read;
}

void WriteTimelinePosition(const std::filesystem::path& file, const TimelinePosition& position)
{
    const TimelinePosition& p = position;
    WritePositionNumbers(file, {p.left, p.top, p.right, p.bottom, p.maximized, p.font_multiplier, p.item_count});
}

}  // namespace ovra

/*
 * Turns short literal tables into the status history and cycle standards that scenarios query.
 * HistoryFromTimeline passes the words of each row to StatusOf, which starts from a production
 * status and lets the words change it from left to right, and stores the results in the order
 * given. MinMaxStandard and CountStandard build values for the second table. Calls share no state.
 */
#include "tests/machines/history_timeline.h"

#include <gtest/gtest.h>

#include <charconv>

namespace ovra::test {

MachineStatus StatusOf(std::string_view words)
{
    MachineStatus status;
    status.state = kProductionState;
    while (!words.empty()) {
        // Cuts one word per pass: "setup cycle" gives "setup" and leaves "cycle". With no blank
        // left, substr takes the rest and words becomes empty, which ends the loop.
        const std::size_t space = words.find(' ');
        const std::string_view word = words.substr(0, space);
        words = space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
        // Two blanks in a row give an empty word, which is skipped here instead of failing the
        // test below.
        if (word.empty() || word == "idle")
            continue;
        if (word == "cycle")
            status.cycle = kCycleOn;
        else if (word == "loading")
            status.cycle = kCycleLoading;
        else if (word == "dprint")
            status.dprint = 1;
        else if (word == "locked")
            status.locked = 1;
        else if (word == "spindle")
            status.spindle = 1;
        else if (word == "setup")
            status.state = kSetupState;
        else if (word == "alarm")
            status.state = kAlarmState;
        else if (word == "feedhold")
            status.state = kFeedHoldState;
        else if (word == "nomonitor")
            status.state = kNoMonitorState;
        else if (word == "none")
            status.state = StateId();
        else if (word.starts_with("standard")) {
            // from_chars leaves index alone when it finds no digits or a number above 65535, so a
            // bare "standard" gives index 0. The 8 is the length of "standard".
            std::uint16_t index = 0;
            std::from_chars(word.data() + 8, word.data() + word.size(), index);
            status.state = StateId(index, StateKind::Standard);
        } else
            ADD_FAILURE() << "unknown status word '" << word << "'";
    }
    return status;
}

MachineHistory HistoryFromTimeline(std::initializer_list<TimelineRow> rows,
                                   std::initializer_list<TimelineStandard> standards)
{
    MachineHistory history;
    // Rows are not sorted here, so a scenario must list them in the order its queries need.
    for (const TimelineRow& row : rows)
        history.statuses.push_back({Sec(row.seconds), StatusOf(row.status), row.count, {}});
    for (const TimelineStandard& entry : standards)
        history.standards.push_back({Sec(entry.seconds), entry.standard, entry.rejected, 0});
    return history;
}

CycleStandard MinMaxStandard(std::int32_t minimum, std::int32_t maximum, std::int32_t multiplier,
                             std::string_view part)
{
    CycleStandard standard;
    standard.SetPartNumber(part);
    standard.SetMinMaxLimits(minimum, maximum);
    standard.SetMultiplier(multiplier);
    return standard;
}

CycleStandard CountStandard(std::int32_t rate, std::int32_t tolerance, std::int32_t multiplier,
                            std::string_view part)
{
    CycleStandard standard;
    standard.SetPartNumber(part);
    standard.SetCycleCountLimits(rate, tolerance);
    standard.SetMultiplier(multiplier);
    return standard;
}

}  // namespace ovra::test

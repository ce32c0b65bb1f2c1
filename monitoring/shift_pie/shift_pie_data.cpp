/*
 * Turns one machine history into pie slices and builds the label and title texts shown with them.
 * A single pass over the history's cursor keeps the current state, colour and part number, and
 * adds each gap between two records to the slice of the pair current over that gap. Minutes are
 * derived once the totals are complete. The title code works on text alone and reduces the shift
 * number digit by digit.
 */
#include "monitoring/shift_pie/shift_pie_data.h"

#include "foundation/calendar.h"
#include "foundation/time_format.h"
#include "machines/history/history_cursor.h"
#include "machines/history/machine_history.h"
#include "machines/states/machine_state_table.h"

#include <algorithm>
#include <limits>

namespace ovra {
namespace {


// Adds in 128 bits and clamps to the Ticks range, so neither the difference of two extreme times
// nor the sum can wrap.
Ticks SaturatingSum(Ticks a, __int128 b)
{
    const __int128 sum = static_cast<__int128>(a) + b;
    return static_cast<Ticks>(std::clamp<__int128>(sum, std::numeric_limits<Ticks>::min(),
                                                   std::numeric_limits<Ticks>::max()));
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

ShiftPieTable BuildShiftPieTable(const MachineHistory& history, const MachineStateTable& states)
{
    ShiftPieTable table;
    Ticks previous = history.FirstTime();
    std::string name;
    std::string part_number;
    ColorRef color = 0;
    bool in_state = false;  // a state record has been met

    HistoryCursor cursor(history);
    for (HistorySeries kind = cursor.Advance(); kind != HistorySeries::Ended; kind = cursor.Advance()) {
        if (kind != HistorySeries::Status && kind != HistorySeries::CycleStandard)
            continue;
        const Ticks t = cursor.time();
        // The gap before this record belongs to the values it is about to replace, so it is booked
        // before they change. Records at the same time book nothing: A at 100, B at 100 and C at
        // 160 give B 60 ticks and A no slice.
        if (in_state && t != previous) {
            ShiftPieSlice& slice = table[{name, part_number}];
            slice.total = SaturatingSum(slice.total, static_cast<__int128>(t) - previous);
            // States that share a name share a slice, which ends up with the colour of the last
            // one booked.
            slice.color = color;
        }
        const auto index = static_cast<std::size_t>(cursor.CurrentIndex());
        if (kind == HistorySeries::Status) {
            const StateDefinition& definition = states.DefinitionFor(history.statuses[index].status);
            name = definition.name;
            color = definition.color;
            in_state = true;
        } else {
            part_number = history.standards[index].standard.part_number;
        }
        previous = t;
    }
    for (auto& [key, slice] : table)
        slice.minutes = slice.total == 0 ? 0.0f
                                         : static_cast<float>(static_cast<double>(slice.total) / kTicksPerMinute);
    return table;
}

std::string ShiftPieLabel(const std::string& state_name, const std::string& part_number)
{
    if (part_number.empty())
        return state_name;
    return state_name + "  (" + part_number + ")";
}

int ShiftTitlePart(std::string_view after_shift)
{
    bool negative = false;
    std::size_t at = 0;
    if (at < after_shift.size() && after_shift[at] == '-') {
        negative = true;
        ++at;
    }
    int digit_sum_mod3 = 0;  // |n| mod 3: a power of ten is 1 mod 3
    bool non_zero = false;
    for (; at < after_shift.size() && IsDigit(after_shift[at]); ++at) {
        const int digit = after_shift[at] - '0';
        digit_sum_mod3 = (digit_sum_mod3 + digit) % 3;
        non_zero = non_zero || digit != 0;
    }
    const int r = digit_sum_mod3;
    // "-5" leaves r = 2 and gives 1 - (4 % 3) = 0. "-0" takes the other path, like plain 0.
    if (negative && non_zero)
        return 1 - ((r + 2) % 3);  // (n + 1) is -(|n| - 1), and |n| - 1 = r + 2 (mod 3)
    return ((r + 1) % 3) + 1;
}

std::string ShiftPieTitle(const std::filesystem::path& file, Ticks first_time)
{
    std::string title = file.stem().string();
    std::replace(title.begin(), title.end(), '_', ' ');
    if (const std::size_t shift = title.find("SHIFT"); shift != std::string::npos) {
        // The view points into title, so the number is taken before the appends, which may move
        // the text.
        const int part = ShiftTitlePart(std::string_view(title).substr(shift + 5));
        title += ',';
        title += std::to_string(part);
    }
    title += ' ';
    title += FormatDateMDY(ToLocalDateAndTime(first_time).date, '/');
    return title;
}

}  // namespace ovra

#pragma once

#include <fmt/format.h>

#include <string>

namespace ovra::bench {

// `lines` lines of one shift's ".MON" file from `first_hour` of 2024-03-`day`:
// cycles of 25 s every 30 s with an override report on each cycle start and,
// every 50 cycles, a stop with a comment.
inline std::string ShiftFileText(int day, int first_hour, int lines)
{
    std::string text;
    int second = 0;
    const auto stamp = [&](int at) {
        const int hour = first_hour + at / 3600;
        return fmt::format("03/{:02}/24,{:02}:{:02}:{:02},", day + hour / 24, hour % 24, at / 60 % 60, at % 60);
    };
    text += stamp(0) + "_SH_START\n";
    text += stamp(0) + "_PARTNO:BRACKET-7,25,25,_IDEAL;1;1;0;0\n";
    for (int line = 2; line < lines - 1; line += 2) {
        if (line % 100 == 0) {
            text += stamp(second) + "NO OPERATOR,\"waiting for material, saw cell 4\"\n";
            text += stamp(second + 20) + "_COFF\n";
        } else {
            text += stamp(second) + "_CON:F95,100,,BRACKET-7\n";
            text += stamp(second + 25) + "_COFF\n";
        }
        second += 30;
    }
    text += stamp(second) + "_SH_END\n";
    return text;
}

}  // namespace ovra::bench

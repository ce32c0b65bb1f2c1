/*
 * Gathers the smallest and largest value of each listed address letter and the distinct tool
 * numbers in one pass, then formats them as text rows. ReadProgramProperties produces the numbers;
 * PropertyRows and ToolRows work from its result alone and need no document. The position of a
 * letter in kPropertyLetters is the index shared by the lookup table, the ranges and the rows.
 */
#include "editor/tools/program_properties.h"

#include "nc/nc_token_w.h"
#include "nc/text_edit_document.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

namespace ovra {

namespace {

// Row of each address letter in kPropertyLetters, -1 for the others.
constexpr std::array<int, 26> kRowOfLetter = [] {
    // Inverts kPropertyLetters at compile time: X stands at position 0 there, so slot 23 holds 0.
    std::array<int, 26> rows{};
    rows.fill(-1);
    for (std::size_t row = 0; row < kPropertyLetters.size(); ++row)
        rows[static_cast<std::size_t>(kPropertyLetters[row] - 'A')] = static_cast<int>(row);
    return rows;
}();

int RowOf(std::uint32_t kind)
{
    return kind >= 'A' && kind <= 'Z' ? kRowOfLetter[kind - 'A'] : -1;
}

}  // namespace

ProgramProperties ReadProgramProperties(const TextEditDocument& document, bool blockSkip)
{
    ProgramProperties properties;
    std::unordered_set<std::int64_t> seen_tools;
    std::vector<NcTokenW> tokens;
    std::u16string scratch;
    for (const TextLine line : document.Lines()) {
        line.Tokenize(tokens, blockSkip, scratch);
        for (const NcTokenW& token : tokens) {
            if (token.kind == 'T') {
                const std::optional<std::int64_t> tool = ParseTokenSignedInt(token);
                // insert tells whether the number is new, so T1, T2, T1 gives the list 1, 2.
                if (tool && seen_tools.insert(*tool).second)
                    properties.tools.push_back(*tool);
                continue;
            }
            const int row = RowOf(token.kind);
            if (row < 0)
                continue;
            const std::optional<double> value = ParseTokenDouble(token);
            // An unreadable value is passed over, not counted as 0, which could widen the range
            // falsely.
            if (!value)
                continue;
            std::optional<ValueRange>& range = properties.ranges[static_cast<std::size_t>(row)];
            if (!range) {
                // The first value sets both ends. Starting from 0 instead would give Z5 and Z8 a
                // minimum of 0.
                range = ValueRange{*value, *value};
            } else {
                range->minimum = std::min(range->minimum, *value);
                range->maximum = std::max(range->maximum, *value);
            }
        }
    }
    return properties;
}

std::vector<PropertyRow> PropertyRows(const ProgramProperties& properties)
{
    std::vector<PropertyRow> rows;
    rows.reserve(kPropertyLetters.size());
    for (std::size_t i = 0; i < kPropertyLetters.size(); ++i) {
        PropertyRow row{std::string(1, kPropertyLetters[i]), "-", "-"};
        if (const std::optional<ValueRange>& range = properties.ranges[i]) {
            // The width of ten pads on the left: 12.5 becomes two blanks and "12.50000".
            row.minimum = fmt::format("{:10.5f}", range->minimum);
            row.maximum = fmt::format("{:10.5f}", range->maximum);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> ToolRows(const ProgramProperties& properties)
{
    std::vector<std::string> rows;
    rows.reserve(properties.tools.size());
    for (const std::int64_t tool : properties.tools)
        rows.push_back(fmt::format("{}", tool));
    return rows;
}

}  // namespace ovra

#pragma once

// What the "Properties" dialog shows of a program: the smallest and largest
// value of the address letters X, Y, Z, I, J, K, F, S and R, and the tool
// numbers in the order the program first calls them. Qt-free; one pass over
// the document.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ovra {

class TextEditDocument;

// The letters of the range list, in the order of its rows.
inline constexpr std::array<char, 9> kPropertyLetters = {'X', 'Y', 'Z', 'I', 'J', 'K', 'F', 'S', 'R'};

struct ValueRange {
    double minimum = 0;
    double maximum = 0;
};

struct ProgramProperties {
    // One entry per letter of kPropertyLetters; empty when the program has
    // no readable value for it. Values as written: no unit or diameter
    // conversion.
    std::array<std::optional<ValueRange>, kPropertyLetters.size()> ranges;
    // T numbers, each once, in order of first appearance; any size.
    std::vector<std::int64_t> tools;
};

// One row of the range list: the letter, then minimum and maximum as
// "{:10.5f}", or "-" for both when the letter has no value.
struct PropertyRow {
    std::string letter;
    std::string minimum;
    std::string maximum;
};

// Reads every line of the document (block skip: a "/" hides the rest of the
// line from the tokenizer).
ProgramProperties ReadProgramProperties(const TextEditDocument& document, bool blockSkip);

// The nine rows of the range list, in the order of kPropertyLetters.
std::vector<PropertyRow> PropertyRows(const ProgramProperties& properties);
// The tool list's rows: each number in decimal.
std::vector<std::string> ToolRows(const ProgramProperties& properties);

}  // namespace ovra

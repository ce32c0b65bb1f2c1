#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// The numbers at the start of a dashboard's position file, read as repeated
// `stream >> int` would read them: whitespace-separated decimal ints with an
// optional sign, up to `count` of them. Reading stops at the first value that
// is missing; `junk` tells whether something other than whitespace stood
// where that value should have been (a word, or a number beyond int). A file
// that cannot be opened reads as no values and no junk. Only the first 4 KiB
// are looked at: a position file is a few dozen bytes.
struct PositionNumbers {
    std::vector<int> values;
    bool junk = false;
};

PositionNumbers ReadPositionNumbers(const std::filesystem::path& file, std::size_t count);
// The same from the file's first 4 KiB.
PositionNumbers ParsePositionNumbers(std::string_view text, std::size_t count);

// The file's text for `values`: each ended by LF, in the C locale's digits.
std::string FormatPositionNumbers(std::initializer_list<int> values);

// Creates or empties the file and writes the values, each ended by LF, in the
// C locale's digits. A failed write is not reported: a window works on
// without its position.
void WritePositionNumbers(const std::filesystem::path& file, std::initializer_list<int> values);

}  // namespace ovra

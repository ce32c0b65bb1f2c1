#pragma once

#include "foundation/color_text.h"

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// One state of a legend: its name as the state table gives it (UTF-8) and
// its colour.
struct StateLegendEntry {
    std::string name;
    ColorRef color = 0;

    // By the name's bytes (unsigned, as memcmp), then by the colour.
    friend std::strong_ordering operator<=>(const StateLegendEntry&, const StateLegendEntry&) = default;
    friend bool operator==(const StateLegendEntry&, const StateLegendEntry&) = default;
};

// The legend of the state charts: (name, colour) pairs in the order above,
// each pair at most once. The dashboards count its entries in that order to
// lay it out and to hit-test it, so the order is part of its meaning.
//
// Two insertion rules serve the two families of displays:
// - AddFirstColor keeps one entry per name, with the first colour it came
//   with (the shift graph: machines whose tables colour a state differently
//   show it once);
// - Add keeps every distinct pair (the table dashboards: one name in two
//   colours gives two entries).
// With one state table both give the same legend.
class StateLegend {
public:
    using const_iterator = std::vector<StateLegendEntry>::const_iterator;

    // Inserts (name, color) unless the name is present; true when inserted.
    bool AddFirstColor(std::string_view name, ColorRef color);
    // Inserts (name, color) unless that very pair is present; true when inserted.
    bool Add(std::string_view name, ColorRef color);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const StateLegendEntry& operator[](std::size_t i) const { return entries_[i]; }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const std::vector<StateLegendEntry>& Entries() const { return entries_; }

    friend bool operator==(const StateLegend&, const StateLegend&) = default;

private:
    std::vector<StateLegendEntry> entries_;  // sorted, no two equal
};

}  // namespace ovra

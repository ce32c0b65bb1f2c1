#include "monitoring/charts/state_legend.h"

#include <algorithm>

namespace ovra {

bool StateLegend::AddFirstColor(std::string_view name, ColorRef color)
{
    // The first entry not ordered before (name, 0): the name's first entry
    // when it has one.
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), name,
                                     [](const StateLegendEntry& e, std::string_view n) { return e.name < n; });
    if (at != entries_.end() && at->name == name)
        return false;
    entries_.insert(at, StateLegendEntry{std::string(name), color});
    return true;
}

bool StateLegend::Add(std::string_view name, ColorRef color)
{
    StateLegendEntry entry{std::string(name), color};
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), entry);
    if (at != entries_.end() && *at == entry)
        return false;
    entries_.insert(at, std::move(entry));
    return true;
}

}  // namespace ovra

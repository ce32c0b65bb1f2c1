#pragma once

#include "foundation/time_ticks.h"
#include "remote/dashboard_rotation.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

class MachineRegistry;
struct DashboardSettings;

// The seven options the monitoring list dialog edits, in the order of its
// check boxes: the six timeline flags, then "pieces".
struct MonListFlags {
    static constexpr std::size_t kCount = 7;
    std::array<bool, kCount> values{};

    static MonListFlags From(const DashboardSettings& settings);
    // Writes these seven fields only.
    void ApplyTo(DashboardSettings& settings) const;

    friend bool operator==(const MonListFlags&, const MonListFlags&) = default;
};

enum class MonListTitleKind { kMain, kSub };

// What the "Monitoring list" dialog edits: the list shown on the dashboards
// (machine names and "_MT_"/"_ST_" titles) with the dialog's rules for
// adding, inserting and removing. Positions are list rows from 0.
class MonListModel {
public:
    const std::vector<std::u16string>& Items() const { return items_; }
    void SetItems(std::vector<std::u16string> items) { items_ = std::move(items); }

    // Whether a machine name may join: refused when an item equals it or
    // begins with it and ',' (a line of an older version), ignoring case.
    bool CanAddMachine(std::u16string_view name) const;
    // Appends the names that may join, in order (nullopt position), or
    // inserts them before `position` keeping their order. The rows the new
    // items took.
    std::vector<std::size_t> AddMachines(const std::vector<std::u16string>& names,
                                         std::optional<std::size_t> position = std::nullopt);
    // Removes the rows given (any order; rows past the end are ignored).
    void Delete(std::vector<std::size_t> rows);

    // The item of a typed title: the prefix and the text up to its first CR
    // or LF (a title never holds a line break); an empty text gives the
    // prefix alone.
    static std::u16string TitleItem(MonListTitleKind kind, std::u16string_view typed);
    // Appends the title (nullopt position) or inserts it before `position`;
    // nothing when an item already equals it ignoring case. The row it took.
    std::optional<std::size_t> AddTitle(MonListTitleKind kind, std::u16string_view typed,
                                         std::optional<std::size_t> position = std::nullopt);

    // The display time an edit's text gives: a base-10 integer of seconds
    // after leading blanks, read up to the first other character (no digits:
    // 0), then below 10 s none (0) and above 300 s 300 s.
    static Ticks DisplayTimeFromText(std::u16string_view text);
    // An edit's text for a display time: whole seconds.
    static std::u16string DisplayTimeText(Ticks ticks);

private:
    bool Contains(std::u16string_view item) const;

    std::vector<std::u16string> items_;
};

// The names of the monitored machines of server 0 (either monitoring source
// set), in group and channel order; entries are made as needed.
std::vector<std::u16string> MonitoredMachineNames(MachineRegistry& registry);

}  // namespace ovra

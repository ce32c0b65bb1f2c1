/*
 * Turns state sets, definitions and whole tables into stable text, so that tests can compare them
 * as strings. A table is built from definition lines, and each definition ends with its set of
 * terminating states. The order of kinds is fixed here, while the indexes within a kind follow the
 * set's own order.
 */
#include "tests/machines/state_table_dump.h"

#include <fmt/format.h>

#include <vector>

namespace ovra::test {
namespace {

// Runs are found only among neighbours, so the indexes should come in ascending order: 1, 2, 3, 7,
// 8 gives "1-3,7,8".
std::string DescribeIndexes(const std::vector<unsigned>& indexes)
{
    std::string text;
    for (std::size_t i = 0; i < indexes.size();) {
        std::size_t run = i;
        while (run + 1 < indexes.size() && indexes[run + 1] == indexes[run] + 1)
            ++run;
        if (!text.empty())
            text += ',';
        if (run - i >= 2) {
            text += fmt::format("{}-{}", indexes[i], indexes[run]);
        } else {
            for (std::size_t k = i; k <= run; ++k)
                text += fmt::format("{}{}", k == i ? "" : ",", indexes[k]);
        }
        i = run + 1;
    }
    return text;
}

}  // namespace

std::string DescribeStateIdSet(const StateIdSet& set)
{
    std::string text;
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
    for (StateKind kind : {StateKind::None, StateKind::NoMonitor, StateKind::Production, StateKind::Setup,
                           StateKind::Alarm, StateKind::FeedHold}) {
        if (set.contains(StateId::Builtin(kind)))
            add(std::string(StateKindWord(kind)));
    }
    for (StateKind kind : {StateKind::Terminating, StateKind::Standard, StateKind::Unmatched}) {
        std::vector<unsigned> indexes;
        for (const StateId& id : set)
            if (id.kind == kind)
                indexes.push_back(id.index);
        // Doubled braces print as single ones, giving text such as standard{1}.
        if (!indexes.empty())
            add(fmt::format("{}{{{}}}", StateKindWord(kind), DescribeIndexes(indexes)));
    }
    // Prints index, then kind: index 2 of kind 9 shows as "?2:9". Without this pass such a member
    // would vanish from the text and two different sets could look equal.
    for (const StateId& id : set)  // anything a reader could not name above
        if (static_cast<unsigned>(id.kind) > 8 || (!IsListKind(id.kind) && id.index != 0))
            add(fmt::format("?{}:{}", id.index, static_cast<unsigned>(id.kind)));
    return text;
}

std::string DescribeDefinition(const StateDefinition& d)
{
    // The width of 8 in the colour format includes the 0x, which leaves six padded digits, as in
    // 0x000080.
    return fmt::format("{}|{}|{}|{}|{:#x}|{:#08x}|{}|{},{},{}|{}", d.name, d.definition, d.command,
                       d.acknowledgement, d.flags, d.color, d.timeout, d.timeout_shift_email.lists[0],
                       d.timeout_shift_email.lists[1], d.timeout_shift_email.lists[2],
                       DescribeStateIdSet(d.terminated_by));
}

std::string DescribeTable(const MachineStateTable& table)
{
    std::string text = "builtin\n";
    for (std::size_t i = 0; i < kBuiltinStateCount; ++i)
        text += fmt::format("{} {}\n", i, DescribeDefinition(table.Builtin(static_cast<BuiltinState>(i))));
    // The title is written even for an empty list, so a table without unmatched states still ends
    // with that heading.
    const auto list = [&](const char* title, const std::vector<StateDefinition>& entries) {
        text += fmt::format("{}\n", title);
        for (std::size_t i = 0; i < entries.size(); ++i)
            text += fmt::format("{} {}\n", i, DescribeDefinition(entries[i]));
    };
    list("terminating", table.Terminating());
    list("standard", table.Standard());
    list("unmatched", table.Unmatched());
    return text;
}

}  // namespace ovra::test

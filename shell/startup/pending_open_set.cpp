#include "shell/startup/pending_open_set.h"

#include <system_error>
#include <utility>

namespace ovra {

void PendingOpenSet::Add(std::string name)
{
    ever_added_.insert(name);
    names_.insert(std::move(name));
    if (added_hook_)
        added_hook_();
}

void PendingOpenSet::AddIfNew(std::string name)
{
    if (!ever_added_.contains(name))
        Add(std::move(name));
}

std::set<std::string> PendingOpenSet::TakeAll()
{
    return std::exchange(names_, {});
}

std::optional<std::filesystem::path> OpenablePendingPath(std::string_view name)
{
    if (name.empty() || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::filesystem::path path{std::string(name)};
    std::error_code error;
    // status() follows links: a link to a program opens, a link to a FIFO does not.
    if (!std::filesystem::is_regular_file(std::filesystem::status(path, error)) || error)
        return std::nullopt;
    return path;
}

}  // namespace ovra

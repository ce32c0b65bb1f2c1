/*
 * Locates a directory entry by name, with a direct lookup first and a scan of the whole folder
 * only when that fails.
 */
#include "foundation/find_file_no_case.h"

#include "foundation/no_case.h"

#include <system_error>

namespace ovra {

std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder, std::string_view name)
{
    namespace fs = std::filesystem;
    if (name.empty())
        return std::nullopt;

    std::error_code ec;
    fs::path exact = folder / fs::path(name);
    if (fs::exists(fs::symlink_status(exact, ec)))
        return exact;

    std::optional<fs::path> best;
    // The constructor resets ec after the failed lookup. An unreadable folder sets it again and
    // skips the loop, while an error during the scan ends it with the best match so far.
    fs::directory_iterator it(folder, ec);
    const fs::directory_iterator end;
    while (!ec && it != end) {
        const fs::path& entry = it->path();
        const fs::path candidate = entry.filename();
        if (CompareNoCase(candidate.native(), name) == 0 && (!best || candidate.native() < best->filename().native()))
            best = entry;
        it.increment(ec);
    }
    return best;
}

std::filesystem::path ResolveFileNoCase(const std::filesystem::path& folder, std::string_view name)
{
    if (auto found = FindFileNoCase(folder, name))
        return std::move(*found);
    return folder / std::filesystem::path(name);
}

}  // namespace ovra

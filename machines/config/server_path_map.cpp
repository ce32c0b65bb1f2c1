/*
 * Turns Windows folder names from the servers' configuration into paths on this station by way of
 * prefix mappings. Parse cuts the mapping text into entries, ToLocal picks the longest prefix that
 * fits and puts the remainder below its local folder. The free functions do both in one call and
 * so read and parse the variable anew each time; one of them also logs a path that found no
 * mapping. An empty result path is the sign for "not mapped" all the way through.
 */
#include "machines/config/server_path_map.h"

#include "machines/log/logger.h"

#include <cstdlib>

namespace ovra {
namespace {

constexpr bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

constexpr char FoldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Equal as Windows compares path text: ASCII case ignored, '\' and '/' alike.
bool SamePathChar(char a, char b)
{
    if (IsSeparator(a) || IsSeparator(b))
        return IsSeparator(a) && IsSeparator(b);
    return FoldAscii(a) == FoldAscii(b);
}

std::string_view TrimTrailingSeparators(std::string_view text)
{
    while (!text.empty() && IsSeparator(text.back()))
        text.remove_suffix(1);
    return text;
}

// Whether `prefix` (trailing separators already removed) begins `path` and
// ends at a component boundary. An empty prefix stands for a root alone
// ("\"), which any rooted path begins with.
bool MatchesPrefix(std::string_view path, std::string_view prefix)
{
    if (prefix.empty())
        return !path.empty() && IsSeparator(path.front());
    if (path.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (!SamePathChar(path[i], prefix[i]))
            return false;
    }
    // The character after the prefix decides: "D:\DNC" matches "d:/dnc/a.nc" but not
    // "D:\DNC2\a.nc".
    return path.size() == prefix.size() || IsSeparator(path[prefix.size()]);
}

}  // namespace

ServerPathMap ServerPathMap::Parse(std::string_view text)
{
    ServerPathMap map;
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        const std::string_view entry = text.substr(0, end);
        // The last entry has no ';' behind it. Adding 1 to npos would wrap to 0 and parse the same
        // text forever, so the rest is set to empty instead.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view prefix = entry.substr(0, equals);
        const std::string_view local = entry.substr(equals + 1);
        if (prefix.empty() || local.empty())
            continue;
        // Trimming comes after the check for empty sides, so a prefix of "\" alone is accepted and
        // stored as the empty root prefix.
        map.mappings_.push_back({std::string(TrimTrailingSeparators(prefix)), std::filesystem::path(local)});
    }
    return map;
}

ServerPathMap ServerPathMap::FromEnvironment()
{
    const char* text = std::getenv("OVRADNC_PATHMAP");
    return text ? Parse(text) : ServerPathMap{};
}

std::filesystem::path ServerPathMap::ToLocal(std::string_view windows_path) const
{
    const Mapping* best = nullptr;
    for (const Mapping& m : mappings_) {
        // The strict comparison lets the first of two equally long prefixes win.
        if (MatchesPrefix(windows_path, m.prefix) && (!best || m.prefix.size() > best->prefix.size()))
            best = &m;
    }
    if (!best)
        return {};

    std::string_view rest = windows_path.substr(best->prefix.size());
    // A rest that still began with '/' would count as absolute, and the path operator below would
    // then discard the local folder. With "D:" mapped to /mnt/d, "D:\DNC\a.nc" leaves "DNC\a.nc"
    // and gives /mnt/d/DNC/a.nc.
    while (!rest.empty() && IsSeparator(rest.front()))
        rest.remove_prefix(1);
    if (rest.empty())
        return best->local;
    std::string local_rest(rest);
    for (char& c : local_rest) {
        if (c == '\\')
            c = '/';
    }
    return best->local / local_rest;
}

std::filesystem::path LocalServerPath(std::string_view windows_path)
{
    return ServerPathMap::FromEnvironment().ToLocal(windows_path);
}

std::filesystem::path LocalServerPath(std::string_view windows_path, ILogger& log, std::string_view where)
{
    std::filesystem::path local = LocalServerPath(windows_path);
    if (local.empty() && !windows_path.empty()) {
        std::string message = "The server folder \"";
        message += windows_path;
        message += "\" has no local folder in OVRADNC_PATHMAP and is not used";
        if (!where.empty()) {
            message += " (";
            message += where;
            message += ')';
        }
        log.LogError(message);
    }
    return local;
}

}  // namespace ovra

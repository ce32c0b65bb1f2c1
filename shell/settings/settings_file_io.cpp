/*
 * Loads whole settings files as text and stores new content through a file replacement. Reading
 * resolves the name without regard to case, collects raw bytes up to a size cap, and then passes
 * them through SettingsTextFromFileBytes. Writing hands the content on unconverted, so callers
 * supply their own CR LF.
 */
#include "shell/settings/settings_file_io.h"

#include "foundation/find_file_no_case.h"
#include "foundation/replace_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace ovra {

std::optional<std::string> ReadSettingsFile(const std::filesystem::path& folder, std::string_view name)
{
    const std::filesystem::path path = ResolveFileNoCase(folder, name);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string raw;
    constexpr std::size_t kChunk = 64 * 1024;
    // Each pass grows the buffer, reads, then trims it to what arrived: 100 KB comes as 64 KB and
    // 36 KB, and the short read ends the loop.
    while (in && raw.size() < kMaxSettingsFileBytes) {
        const std::size_t had = raw.size();
        raw.resize(had + std::min(kChunk, kMaxSettingsFileBytes - had));
        in.read(raw.data() + had, static_cast<std::streamsize>(raw.size() - had));
        raw.resize(had + static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end of the file sets eofbit and failbit, which is a normal way out; only badbit
    // discards the text.
    if (in.bad())
        return std::nullopt;

    return SettingsTextFromFileBytes(raw);
}

std::string SettingsTextFromFileBytes(std::string_view raw)
{
    if (!raw.empty() && raw.back() == '\x1A')
        raw.remove_suffix(1);
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text.push_back(raw[i]);
    }
    return text;
}

bool WriteSettingsFile(const std::filesystem::path& folder, std::string_view name, std::string_view content)
{
    return ReplaceFileContents(folder / std::filesystem::path(name), content);
}

}  // namespace ovra

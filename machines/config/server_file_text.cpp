/*
 * Loads server files as text for the configuration readers. ReadServerFileText resolves the path
 * and fetches the raw bytes, then ServerFileText applies the text-mode rules; SplitTextLines works
 * on that result and does not strip a CR itself.
 */
#include "machines/config/server_file_text.h"

#include "foundation/find_file_no_case.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace ovra {

std::filesystem::path ServerFilePath(const std::filesystem::path& folder, std::string_view name)
{
    return ResolveFileNoCase(folder, name);
}

std::optional<std::string> ReadServerFileBytes(const std::filesystem::path& path)
{
    // A path ending in a separator has no file name to match and is used as it is.
    const std::filesystem::path resolved =
        path.has_filename() ? ResolveFileNoCase(path.parent_path(), path.filename().native()) : path;
    // A folder opens here, unlike on Windows, but cannot be read.
    std::error_code ec;
    // The error_code overload does not throw; a missing file gives false here and fails at the
    // open below.
    if (std::filesystem::is_directory(resolved, ec))
        return std::nullopt;
    // Reading never locks the file: the server may rewrite it meanwhile.
    std::ifstream in(resolved, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ServerFileText(std::string_view bytes)
{
    if (!bytes.empty() && bytes.back() == '\x1A')
        bytes.remove_suffix(1);
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Of two CRs before an LF only the second goes: "a\r\r\nb" becomes "a\r\nb".
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text.push_back(bytes[i]);
    }
    return text;
}

std::optional<std::string> ReadServerFileText(const std::filesystem::path& path)
{
    const std::optional<std::string> bytes = ReadServerFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return ServerFileText(*bytes);
}

std::vector<std::string> SplitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // The last line may lack an LF. "a\n\nb" gives "a", an empty line and "b".
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace ovra

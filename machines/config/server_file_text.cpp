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

std::optional<std::string> ReadServerFileText(const std::filesystem::path& path)
{
    const std::filesystem::path resolved =
        path.has_filename() ? ResolveFileNoCase(path.parent_path(), path.filename().native()) : path;
    // A folder opens here, unlike on Windows, but cannot be read.
    std::error_code ec;
    if (std::filesystem::is_directory(resolved, ec))
        return std::nullopt;
    // Reading never locks the file: the server may rewrite it meanwhile.
    std::ifstream in(resolved, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    if (!raw.empty() && raw.back() == '\x1A')
        raw.pop_back();
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text.push_back(raw[i]);
    }
    return text;
}

std::vector<std::string> SplitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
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

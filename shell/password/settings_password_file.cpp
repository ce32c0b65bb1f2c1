#include "shell/password/settings_password_file.h"

#include "foundation/app_path_configuration.h"
#include "foundation/find_file_no_case.h"
#include "foundation/stdio_file.h"

#include <cstdio>

namespace ovra {

std::filesystem::path SettingsPasswordFilePath(const std::filesystem::path& program_folder)
{
    return ResolveFileNoCase(program_folder, kSettingsPasswordFileName);
}

std::string ReadSettingsPassword(const std::filesystem::path& program_folder)
{
    if (program_folder.empty())
        return {};
    const StdioFileHandle file = OpenStdioFile(SettingsPasswordFilePath(program_folder), "rb");
    if (!file)
        return {};
    // The line, its BOM, its CR LF and one byte more tell everything needed.
    constexpr std::size_t kBom = 3;
    std::string bytes(kBom + kMaxSettingsPasswordLine + 3, '\0');
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file.get());
    // A read error (a folder named "psw.sys", an I/O error) is no password,
    // like a file that cannot be opened.
    if (std::ferror(file.get()))
        return {};
    const bool whole_file = read < bytes.size();
    bytes.resize(read);

    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(kBom);
    const std::size_t line_feed = text.find('\n');
    if (line_feed != std::string_view::npos) {
        text = text.substr(0, line_feed);
        if (text.ends_with('\r'))
            text.remove_suffix(1);
    } else if (whole_file && text.ends_with('\x1A')) {
        text.remove_suffix(1);
    }
    if (text.size() > kMaxSettingsPasswordLine)
        text = text.substr(0, kMaxSettingsPasswordLine);
    return std::string(text);
}

std::string ReadSettingsPassword()
{
    return ReadSettingsPassword(AppPathConfiguration::Instance()->GetBasePath());
}

}  // namespace ovra

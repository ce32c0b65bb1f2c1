/*
 * Gives reports a printable word for a connection kind and turns the configured server folder
 * texts into local paths, mapping them afresh on each call so that a changed text takes effect at
 * once.
 */
#include "machines/config/dnc_configuration.h"

#include "machines/config/server_path_map.h"

namespace ovra {

std::string_view ConnectionKindWord(ConnectionKind kind)
{
    switch (kind) {
    case ConnectionKind::Corla: return "Corla";
    case ConnectionKind::Wireless: return "Wireless";
    case ConnectionKind::FTP: return "FTP";
    case ConnectionKind::Serial: return "Serial";
    case ConnectionKind::USB: return "USB";
    case ConnectionKind::TROV: return "TROV";
    case ConnectionKind::Merrin: return "Merrin";
    case ConnectionKind::FOCAS: return "FOCAS";
    case ConnectionKind::User: return "User";
    }
    // The switch has no default label, so a compiler can warn about a kind left out; a value such
    // as 9 ends here.
    return "Unknown";
}

std::filesystem::path DncConfiguration::DownloadFolderPath() const
{
    return LocalServerPath(download_folder);
}

std::filesystem::path DncConfiguration::UploadFolderPath() const
{
    return LocalServerPath(upload_folder);
}

std::filesystem::path DncConfiguration::ThirdFolderPath() const
{
    return LocalServerPath(third_folder);
}

std::filesystem::path DncConfiguration::DdFolderPath() const
{
    return LocalServerPath(dd_folder);
}

}  // namespace ovra

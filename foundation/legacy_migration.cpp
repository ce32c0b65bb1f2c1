/*
 * Moves a fixed set of files out of a base folder into two of its subfolders, one name table per
 * subfolder. Each name is looked up in the base folder, and a hit goes with its resolved
 * destination to MoveLegacyFile, which moves it, deletes it or leaves it, depending on what both
 * paths hold. A file that has left the base folder is no longer found there, so a repeated run
 * passes over it.
 */
#include "foundation/legacy_migration.h"

#include "foundation/find_file_no_case.h"
#include "foundation/move_file_no_replace.h"

#include <string_view>

namespace ovra {
namespace {

// In the order they are moved.
constexpr std::string_view kWindowPositionFiles[] = {
    "mcdpos.sys", "mdgpos.sys", "mdpos.sys", "mdtpos.sys", "mgpos.sys", "mtpos.sys",
};

constexpr std::string_view kSettingsFiles[] = {
    "ComConf.sys",   "DataCollSetup.sys",    "Dashboard.json",   "OvraConf.sys",     "CorlaConf.sys",
    "Email.sys",     "EmailRecipients.sys",  "Explorer.sys",     "Options.sys",      "MonList.sys",
    "MonList2.sys",  "MonSetup.sys",         "ReportSetup.sys",  "ShiftSetup2.sys",  "DataCollValidate.sys",
    "EColors.sys",   "Margins.sys",          "mipos.sys",        "SQL.sys",          "C2Fonts.sys",
    "MONBKGND.bmp",
};

template <std::size_t N>
void MoveAll(const std::filesystem::path& base, const std::filesystem::path& destination,
             const std::string_view (&names)[N])
{
    for (const std::string_view name : names) {
        const auto source = FindFileNoCase(base, name);
        if (!source)
            continue;
        // Fresh for each name and then dropped, so one file that fails does not keep the rest from
        // being tried.
        std::error_code ignored;
        MoveLegacyFile(*source, ResolveFileNoCase(destination, name), ignored);
    }
}

}  // namespace

void MoveLegacyFile(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec)
{
    namespace fs = std::filesystem;
    ec.clear();

    // Kept apart from ec because status may also set an error for a path that merely does not
    // exist, which is an ordinary outcome here.
    std::error_code status_error;
    const fs::file_status source_status = fs::status(source, status_error);
    if (source_status.type() == fs::file_type::none) {
        ec = status_error;  // present or not, we cannot tell
        return;
    }
    // A missing source ends here too, as its type is not_found rather than none.
    if (!fs::is_regular_file(source_status))
        return;

    const fs::file_status target_status = fs::status(target, status_error);
    switch (target_status.type()) {
    case fs::file_type::not_found:
        MoveFileNoReplace(source, target, ec);
        return;
    case fs::file_type::none:
        ec = status_error;
        return;
    case fs::file_type::regular:
        // With OvraConf.sys in both places, the one in the base folder goes and the one in _SETUP
        // stays untouched.
        fs::remove(source, ec);
        return;
    default:
        ec = std::make_error_code(std::errc::file_exists);
        return;
    }
}

void MigrateLegacyFiles(const std::filesystem::path& base)
{
    MoveAll(base, base / "_TMP", kWindowPositionFiles);
    MoveAll(base, base / "_SETUP", kSettingsFiles);
}

}  // namespace ovra

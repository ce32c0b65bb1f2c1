/*
 * Turns a program name into a path in or near a machine's folder. FindProgramFile lets the naming
 * rules build the file name, then probes the folder, its parent and its sub-folders, and stops at
 * the first regular file. Each probe goes through Candidate, which settles the extension for that
 * one folder before joining, so a wildcard pattern can give the same program different file names
 * in different folders. Nothing is remembered between calls; the disk is read anew.
 */
#include "activity/transfers/transfer_file_names.h"

#include "activity/transfers/program_name_rules.h"
#include "activity/transfers/program_search.h"
#include "foundation/no_case.h"
#include "foundation/path_containment.h"

#include <system_error>

namespace ovra {
namespace {

namespace fs = std::filesystem;

bool HasWildcard(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

std::string_view ExtensionPattern(const RemoteRequestSettings& settings, TransferFormat format)
{
    if (IsMazatrolFormat(format))
        return settings.text_12;
    if (format == 15)
        return settings.text_13;
    return settings.text_11;
}

// The candidate for the program in one folder; nullopt when it would lie
// outside that folder.
std::optional<fs::path> Candidate(const DncConfiguration& dnc, const fs::path& folder, std::string_view file_name,
                                  TransferFormat format)
{
    const std::string name = ResolveProgramExtension(dnc.transmit, file_name, format, folder, dnc.hold_text_he);
    return JoinFileName(folder, name);
}

}  // namespace

bool IsRegularFileEntry(const fs::path& path)
{
    // The error code keeps a missing or unreadable path from throwing; its type is then not
    // regular and the answer is false.
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

std::string StartTextOf(const DncConfiguration& dnc, const std::optional<std::string>& start_text)
{
    if (start_text)
        return *start_text;
    return dnc.flag_sa ? dnc.text_si : std::string();
}

std::string ResolveProgramExtension(const RemoteRequestSettings& settings, std::string_view name,
                                    TransferFormat format, const fs::path& folder, std::string_view hold_text)
{
    const std::string_view pattern = ExtensionPattern(settings, format);
    if (!HasWildcard(pattern)) {
        // With the pattern ".NC", "O1" becomes "O1.NC". "O1.TXT" stays as it is while flag_2 is 0
        // and becomes "O1.TXT.NC" otherwise: the pattern is added, it does not replace the old
        // extension. "O1.nc" stays in both cases, since case is ignored.
        const std::string extension = fs::path(name).extension().native();
        const bool append =
            extension.empty() || (settings.flag_2 != 0 && CompareNoCase(extension, pattern) != 0);
        return append ? std::string(name) + std::string(pattern) : std::string(name);
    }
    // A name that is not one plain name is never searched for: the search
    // would list another folder. The join that follows refuses it.
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos)
        return std::string(name);
    if (IsRegularFileEntry(folder / name))
        return std::string(name);
    // Tells two failures apart. When nothing matched, the plain name is kept and still makes a
    // usable candidate; when only hold or backup files matched, the empty result keeps them from
    // being taken for the program.
    bool any = false;
    const std::vector<fs::path> matches = FindMatchingFiles(folder / (std::string(name) + std::string(pattern)), {});
    for (const fs::path& match : matches) {
        any = true;
        if (!IsHoldOrBackupFile(hold_text, match))
            return match.filename().native();
    }
    return any ? std::string() : std::string(name);
}

fs::path FindProgramFile(const DncConfiguration& dnc, const fs::path& folder, std::string_view name,
                         std::string folder_text, TransferFormat format)
{
    if (name.empty())
        return {};
    const std::string file_name = RequestedNamePattern(dnc, name, folder_text, format);
    // Joined only after the naming rules have run, because they can choose another sub-folder
    // through folder_text.
    const std::optional<fs::path> search_folder = JoinSubFolder(folder, folder_text);
    if (!search_folder)
        return {};

    const std::optional<fs::path> first = Candidate(dnc, *search_folder, file_name, format);
    if (first && IsRegularFileEntry(*first))
        return *first;

    // The parent of a root folder is the root itself, so the comparison avoids probing the same
    // folder twice.
    if (dnc.flag_ou && search_folder->has_parent_path() && search_folder->parent_path() != *search_folder) {
        const std::optional<fs::path> above = Candidate(dnc, search_folder->parent_path(), file_name, format);
        if (above && IsRegularFileEntry(*above))
            return *above;
    }

    if (dnc.flag_od) {
        // A folder that cannot be listed ends this search quietly.
        for (const fs::path& sub : ListSubFolders(*search_folder).value_or(std::vector<fs::path>{})) {
            // A sub-folder judged to lie outside is passed over and the search goes on with the
            // next one.
            if (!IsPathInsideFolder(*search_folder, sub))
                continue;
            const std::optional<fs::path> below = Candidate(dnc, sub, file_name, format);
            if (below && IsRegularFileEntry(*below))
                return *below;
        }
    }
    return first.value_or(fs::path());
}

}  // namespace ovra

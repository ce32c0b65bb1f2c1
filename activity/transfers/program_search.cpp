/*
 * Finds the files on disk for a program name that a machine asks for. RequestedNamePattern builds
 * the start of the file name and may change the sub-folder, so FindProgramFiles calls it before it
 * joins the folder. The search then widens step by step and ends at the first place with a match.
 * Sub-folder texts go through JoinSubFolder, and single file names have the stricter JoinFileName.
 */
#include "activity/transfers/program_search.h"

#include "activity/transfers/file_name_escape.h"
#include "activity/transfers/program_name_rules.h"
#include "activity/transfers/program_name_steps.h"
#include "foundation/no_case.h"
#include "foundation/path_containment.h"
#include "foundation/text_conversion.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace ovra {
namespace {

namespace fs = std::filesystem;

// Names from machines are UTF-8, but older controls send code-page bytes:
// those are read as Windows-1252, as every other text of the station, so the
// file name on disk is always valid UTF-8.
std::string AsUtf8Name(std::string_view text) { return ToUtf8(FromUtf8(text)); }

}  // namespace

// An empty vector means a readable folder without sub-folders, which callers must keep apart from
// nullopt.
std::optional<std::vector<fs::path>> ListSubFolders(const fs::path& folder)
{
    std::vector<fs::path> folders;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return std::nullopt;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        // A separate error code: an entry whose kind cannot be read is left out without ending the
        // listing.
        std::error_code kind_error;
        if (it->is_directory(kind_error))
            folders.push_back(it->path());
    }
    if (ec)
        return std::nullopt;
    std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
        return CompareNoCase(a.filename().native(), b.filename().native()) < 0;
    });
    return folders;
}

std::optional<fs::path> JoinSubFolder(const fs::path& folder, std::string_view sub_folder)
{
    // Refused first, so an empty folder never stands for the current directory.
    if (folder.empty())
        return std::nullopt;
    if (sub_folder.empty()) {
        std::error_code ec;
        // weakly_canonical accepts a path whose last parts do not exist, so the folder need not be
        // there yet.
        fs::path canonical = fs::weakly_canonical(fs::absolute(folder, ec), ec);
        if (ec)
            return std::nullopt;
        return canonical;
    }
    return JoinInsideFolder(folder, AsUtf8Name(sub_folder));
}

std::optional<fs::path> JoinFileName(const fs::path& folder, std::string_view name)
{
    // Separators are refused here because JoinInsideFolder also serves JoinSubFolder, where nested
    // folders are allowed.
    if (folder.empty() || name.find_first_of("/\\") != std::string_view::npos)
        return std::nullopt;
    const std::string file_name = AsUtf8Name(name);
    const std::optional<fs::path> base = JoinSubFolder(folder, {});
    if (!base || !JoinInsideFolder(*base, file_name))
        return std::nullopt;
    // The name itself, not what a link there leads to: a link is judged (and
    // replaced) as a link.
    return *base / file_name;
}

std::string RequestedNamePattern(const DncConfiguration& dnc, std::string_view requested, std::string& sub_folder,
                                 TransferFormat format)
{
    std::string name(requested);
    // Stripping comes before padding, so differently padded requests meet in one name: with a
    // length of 4, "00012" becomes "12" and then "0012".
    if (dnc.flag_f0)
        StripLeadingZeros(name);
    if (dnc.value_th >= 0)
        PadWithZeros(name, static_cast<std::size_t>(dnc.value_th));
    name = MapReceivedName(dnc.transmit, std::move(name));
    // Runs before the prefix goes in front, so the sub-folder comes from the name alone: "0012"
    // without lead text or minimum gives "00".
    if (dnc.flag_ad)
        ChooseSubFolderByName(name, sub_folder, dnc.transmit.text_5, dnc.value_sl);
    name.insert(0, NamePrefix(dnc.transmit, format));
    // Escaping comes last so that it also covers the configured replacements, lead text and
    // prefix.
    return EscapeFileNameCharacters(name);
}

std::vector<fs::path> FindProgramFiles(const DncConfiguration& dnc, const fs::path& download_folder,
                                       std::string_view requested, std::string_view sub_folder_text,
                                       TransferFormat format, const TransferLog& log)
{
    std::string sub_folder(sub_folder_text);
    // The "*" is added after escaping and lets the name match with any extension.
    const std::string pattern = RequestedNamePattern(dnc, requested, sub_folder, format) + "*";
    const std::optional<fs::path> folder = JoinSubFolder(download_folder, sub_folder);
    // FindMatchingFiles splits the pattern at its last separator, so a "/" in the name would move
    // part of it into the folder.
    if (!folder || pattern.find_first_of("/\\") != std::string::npos) {
        log.Error(fmt::format("Program {} in {} lies outside the download folder {}", requested, sub_folder,
                              download_folder.string()));
        return {};
    }

    std::vector<fs::path> matches = FindMatchingFiles(*folder / AsUtf8Name(pattern), dnc.hold_text_he);
    // A root folder is its own parent and is not searched twice. With a one-level sub-folder the
    // parent is the download folder itself.
    if (matches.empty() && dnc.flag_ou && folder->has_parent_path() && folder->parent_path() != *folder)
        matches = FindMatchingFiles(folder->parent_path() / AsUtf8Name(pattern), dnc.hold_text_he);
    if (!matches.empty() || !dnc.flag_od)
        return matches;

    // These are the sub-folders of the folder searched first, not of its parent.
    const std::optional<std::vector<fs::path>> sub_folders = ListSubFolders(*folder);
    if (!sub_folders) {
        log.Error(fmt::format("Cannot list folder {} to find program {}", folder->string(), requested));
        return {};
    }
    for (const fs::path& sub : *sub_folders) {
        if (!IsPathInsideFolder(*folder, sub))
            continue;  // a link that leads elsewhere
        matches = FindMatchingFiles(sub / AsUtf8Name(pattern), dnc.hold_text_he);
        if (!matches.empty())
            break;
    }
    return matches;
}

}  // namespace ovra

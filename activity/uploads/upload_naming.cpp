/*
 * Turns a received name into a path below the upload folder and moves files aside or into place
 * without replacing others. UploadTargetPath sends the name through a chain of rules in which each
 * step works on the result of the one before, so their order is part of the result. A refused name
 * comes back as an empty path, while the moving functions report through an error code. Free names
 * are probed first, but it is the non-replacing move that guards against a file appearing in
 * between.
 */
#include "activity/uploads/upload_naming.h"

#include "activity/transfers/file_name_escape.h"
#include "activity/transfers/program_name_rules.h"
#include "activity/transfers/program_name_steps.h"
#include "activity/transfers/program_search.h"
#include "activity/transfers/transfer_file_names.h"
#include "activity/transfers/transfer_text_utilities.h"
#include "foundation/calendar.h"
#include "foundation/move_file_no_replace.h"
#include "foundation/path_containment.h"
#include "foundation/time_format.h"

#include <fmt/format.h>

namespace ovra {
namespace {

namespace fs = std::filesystem;

// A missing entry or parent is an ordinary "no" and clears `ec`. With `ec` still set, the false
// result means "unknown", not "free", so callers need to look at both.
bool EntryExists(const fs::path& path, std::error_code& ec)
{
    // A dangling link is an entry too: nothing may be moved onto it.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        ec.clear();
    return !ec && status.type() != fs::file_type::not_found;
}

// "RG:": cut to the length (its last characters with ">") or pad with "0" ("<").
void ApplyLengthRule(const DncConfiguration& dnc, std::string& name)
{
    const std::optional<std::size_t> limit = ProgramNumberLength(dnc);
    if (!limit)
        return;
    const std::size_t length = *limit;
    // Counted in characters, not bytes, so a cut never splits a multi-byte one. For 6 characters
    // and length 4, the first 2 go with `flag_rg_greater`, otherwise the last 2.
    const std::size_t count = Utf8CharacterCount(name);
    if (count > length) {
        if (dnc.flag_rg_greater)
            name.erase(0, Utf8PrefixBytes(name, count - length));
        else
            name.resize(Utf8PrefixBytes(name, length));
    } else if (dnc.flag_rg_less) {
        PadWithZeros(name, length);
    }
}

}  // namespace

fs::path UploadTargetPath(const DncConfiguration& dnc, const fs::path& folder, std::string_view received,
                          std::string_view sub_folder_text, TransferFormat format)
{
    if (received.empty())
        return {};
    std::string name(received);
    if (dnc.flag_ix) {
        // A dot starts an extension only when no path separator follows it: "O12.NC" becomes
        // "O12", but "V.2/O12" stays whole.
        const std::size_t last = name.find_last_of("/\\.");
        if (last != std::string::npos && name[last] == '.')
            name.resize(last);
    }
    // Zeros are stripped before the length rule, which may pad again: with length 4 and
    // `flag_rg_less`, "0012" goes to "12" and back to "0012".
    if (dnc.flag_f0)
        StripLeadingZeros(name);
    // Keeps the leading digits only: "12A4" becomes "12", and a name that starts with a letter
    // becomes empty.
    if (dnc.flag_no) {
        const std::size_t other = name.find_first_not_of("0123456789");
        if (other != std::string::npos)
            name.resize(other);
    }
    ApplyLengthRule(dnc, name);
    name = MapReceivedName(dnc.receive, std::move(name));
    std::string sub_folder(sub_folder_text);
    if (dnc.flag_ad)
        ChooseSubFolderByName(name, sub_folder, dnc.receive.text_5, dnc.value_sl);
    // The prefix comes after the length rule, so it does not count towards the length, and before
    // escaping, so its characters are escaped too.
    name.insert(0, NamePrefix(dnc.receive, format));
    name = EscapeFileNameCharacters(name);

    std::optional<fs::path> target_folder = JoinSubFolder(folder, sub_folder);
    if (!target_folder)
        return {};
    // `base` is the folder the result must lie in. "<folder>.NEW" is outside `folder` and has to
    // become the base itself; with a sub-folder "A" the target "<folder>/A.NEW" is still inside,
    // so the base stays.
    fs::path base = folder;
    if (dnc.flag_nd) {
        // "<folder>.NEW" lies beside the folder when no sub-folder is used.
        if (sub_folder.empty())
            base = target_folder->native() + ".NEW";
        target_folder = target_folder->native() + ".NEW";
    }
    const std::string file_name = ResolveProgramExtension(dnc.receive, name, format, *target_folder, dnc.hold_text_he);
    const std::optional<fs::path> target = JoinFileName(*target_folder, file_name);
    // Checked on the finished path, since the mapping, prefix and extension steps could each have
    // changed where it leads.
    if (!target || !IsPathInsideFolder(base, *target))
        return {};
    return *target;
}

fs::path HoldFilePath(const DncConfiguration& dnc, const fs::path& path)
{
    // With hold text ".hold", "O12.NC" gives "O12.hold" when `hold_enabled` is set and
    // "O12.NC.hold" otherwise.
    const fs::path name = dnc.hold_enabled ? path.stem() : path.filename();
    return path.parent_path() / (name.native() + dnc.hold_text_he);
}

void BackupExistingFile(const DncConfiguration& dnc, const fs::path& path, std::error_code& ec)
{
    ec.clear();
    // Lookup errors go to `state` and leave the file where it is; `ec` reports only the move.
    std::error_code state;
    if (!EntryExists(path, state) || state)
        return;
    fs::path candidate = path.native() + ".ORG";
    if (EntryExists(candidate, state)) {
        if (!dnc.flag_og)
            return;
        for (unsigned n = 1;; ++n) {
            candidate = path.native() + ".ORG" + std::to_string(n);
            if (!EntryExists(candidate, state))
                break;
        }
    }
    MoveFileNoReplace(path, candidate, ec);
}

std::string OrphanFileName(std::string_view machine, Ticks time)
{
    const DateAndTimeOfDay local = ToLocalDateAndTime(time);
    // The "." between hours, minutes and seconds keeps ":" out of the name, which Windows does not
    // allow in file names.
    return fmt::format("{} {} {}", EscapePathCharacters(machine), FormatDateIso(local.date),
                       FormatTickDuration(local.time_of_day, '.'));
}

fs::path MoveToFreeName(const fs::path& source, const fs::path& folder, std::string_view name, std::error_code& ec)
{
    constexpr unsigned kMaximumTries = 1000;
    for (unsigned n = 1; n <= kMaximumTries; ++n) {
        const std::string candidate = n == 1 ? std::string(name) : fmt::format("{} {}", name, n);
        const std::optional<fs::path> target = JoinFileName(folder, candidate);
        if (!target) {
            ec = std::make_error_code(std::errc::invalid_argument);
            return {};
        }
        MoveFileNoReplace(source, *target, ec);
        // Only a taken name leads to another try; other errors end the search at once. After the
        // last try `ec` still says file_exists, so the empty path below comes with its reason.
        if (ec != std::errc::file_exists)
            return ec ? fs::path() : *target;
    }
    return {};
}

}  // namespace ovra

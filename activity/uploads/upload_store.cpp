/*
 * Puts received data in its final place on disk. A named upload goes through StoreNamedUpload,
 * which works out the target and counterpart, converts the data, writes the hold file, backs up
 * what is there and moves the data in last. Data without a name goes through StoreOrphanUpload,
 * unconverted and uncompared. The move must stay last, because conversion works on the temporary
 * file and the backups need the old target still in place. Failures passed to Fail overwrite one
 * shared text, so the caller sees the latest and the log has them all.
 */
#include "activity/uploads/upload_store.h"

#include "activity/transfers/program_search.h"
#include "activity/transfers/program_writers.h"
#include "activity/transfers/transfer_text_utilities.h"
#include "activity/uploads/upload_naming.h"
#include "foundation/calendar.h"
#include "foundation/path_containment.h"
#include "foundation/time_format.h"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <system_error>

namespace ovra {
namespace {

namespace fs = std::filesystem;

// Logs before the move, which leaves `message` unusable.
void Fail(std::string message, std::string& error_text, const TransferLog& log)
{
    log.Error(message);
    error_text = std::move(message);
}

// Both paths are made absolute and canonical first, so ".." parts and symbolic links are resolved
// before comparing. The weak form accepts paths whose last parts do not exist yet.
bool IsSameOrInside(const fs::path& base, const fs::path& path)
{
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(fs::absolute(base, ec), ec);
    const fs::path b = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return !ec && !a.empty() && (a == b || IsPathInsideFolder(a, b));
}

// The counterpart of the target in the download folder, when it lies inside.
std::optional<fs::path> Counterpart(const fs::path& download, const fs::path& upload, const fs::path& folder,
                                    const fs::path& target)
{
    std::error_code ec;
    // The place of `folder` below the upload folder is mirrored below the download folder. With
    // upload /up, folder /up/A and a target file O1.NC, the counterpart is /down/A/O1.NC. When
    // `folder` is the upload folder itself the relative path is "." and the download folder is
    // used directly.
    const fs::path relative = fs::weakly_canonical(folder, ec).lexically_relative(fs::weakly_canonical(upload, ec));
    if (ec || relative.empty() || download.empty())
        return std::nullopt;
    const fs::path parent = relative == "." ? download : download / relative;
    if (!IsSameOrInside(download, parent))
        return std::nullopt;
    return JoinFileName(parent, target.filename().native());
}

void WriteHoldFile(const DncConfiguration& dnc, const fs::path& counterpart, const fs::path& target, Ticks time,
                   std::string& error_text, const TransferLog& log)
{
    const fs::path hold = HoldFilePath(dnc, counterpart);
    // The joined path is not used; the call serves as a check that the hold file's name is
    // acceptable in its folder before anything is created.
    if (!JoinFileName(hold.parent_path(), hold.filename().native())) {
        Fail(fmt::format("Error creating hold file for {}", target.string()), error_text, log);
        return;
    }
    const DateAndTimeOfDay local = ToLocalDateAndTime(time);
    std::ofstream out(hold, std::ios::binary | std::ios::trunc);
    out << "DATE: " << FormatDateIso(local.date) << "\r\n"
        << "TIME: " << FormatTickDuration(local.time_of_day, ':') << "\r\n"
        << "On hold due to upload\r\n";
    out.close();
    // Tested after closing, so a failed open, a failed write and a failed final flush all end up
    // here.
    if (!out)
        Fail(fmt::format("Error creating hold file for {}", target.string()), error_text, log);
}

void Convert(const DncConfiguration& dnc, const UploadToStore& upload, const TransferLog& log)
{
    // A fresh name beside the data; the data itself is replaced only by a
    // complete conversion.
    const fs::path& data = upload.data;
    const fs::path converted = data.native() + ".convert";
    {
        std::ifstream in(data, std::ios::binary);
        std::ofstream out(converted, std::ios::binary | std::ios::trunc);
        // A copy, so the changed tape start applies to this conversion and not to the machine's
        // settings.
        DncConfiguration form = dnc;
        form.tape_start = std::string("$\x0E%", 3);
        // ConvertUploadedProgram cuts the name at its first NUL, so the padded text arrives at the
        // writer as "A.TOP".
        const std::string name = upload.without_comments ? "A.TOP" + std::string(50, '\0') : upload.name;
        ConvertUploadedProgram(out, form, in, name, 14, {});
    }
    std::error_code ec;
    fs::rename(converted, data, ec);
    // The data stays as received and the caller goes on to store it in that form.
    if (ec) {
        log.Error(fmt::format("Error renaming {} to reformatted file {}: {}", converted.string(), data.string(),
                              ec.message()));
        fs::remove(converted, ec);
    }
}

}  // namespace

void ConvertUploadedProgram(std::ostream& out, const DncConfiguration& dnc, std::istream& in, std::string_view name,
                            std::uint8_t format, std::string_view start_text)
{
    // Without a NUL, find gives npos and substr keeps the whole name.
    WriteProgramText(out, TextFormOf(dnc), in, name.substr(0, name.find('\0')), format, start_text, false);
}

void MoveFileReplacing(const fs::path& source, const fs::path& target, std::error_code& ec)
{
    fs::rename(source, target, ec);
    // Any other outcome, success included, is final and already in `ec`; only a move between file
    // systems needs the copy below.
    if (ec != std::errc::cross_device_link)
        return;
    // In the target's own folder, so the second rename stays on one file system: O1.NC is first
    // written as .O1.NC.part.
    const fs::path beside = target.parent_path() / ("." + target.filename().native() + ".part");
    if (!fs::copy_file(source, beside, fs::copy_options::overwrite_existing, ec)) {
        // A separate code, so that cleaning up does not overwrite the cause in `ec`.
        std::error_code ignored;
        fs::remove(beside, ignored);
        return;
    }
    fs::rename(beside, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(beside, ignored);
        return;
    }
    // The source goes last, once the target is complete; until then a failure leaves the data
    // where it was.
    fs::remove(source, ec);
}

// The returned target stays empty until the final move succeeds, so test it before using the
// result. The counterpart may be set even when storing failed.
StoredUpload StoreNamedUpload(const DncConfiguration& dnc, const UploadToStore& upload, Ticks time,
                              std::string& error_text, const TransferLog& log)
{
    StoredUpload stored;
    const fs::path upload_folder = dnc.UploadFolderPath();
    fs::path folder = upload_folder;
    const fs::path own = upload.path.parent_path();
    // A program path outside the upload folder is ignored and the upload folder itself is used.
    if (!own.empty() && IsSameOrInside(upload_folder, own))
        folder = own;

    const fs::path target = UploadTargetPath(dnc, folder, upload.name, upload.sub_folder, 14);
    if (target.empty()) {
        Fail(fmt::format("Error storing {}: the name leads out of the upload folder {}", upload.name,
                         upload_folder.string()),
             error_text, log);
        return stored;
    }
    std::error_code ignored;
    // A failure here is not reported by itself; the move into the missing folder fails later and
    // reports it.
    fs::create_directories(target.parent_path(), ignored);

    stored.counterpart = Counterpart(dnc.DownloadFolderPath(), upload_folder, folder, target);
    if (!stored.counterpart)
        log.Error(fmt::format("No program in the download folder is compared with {}", target.string()));

    // Rewrites the temporary data in place, so it has to precede the move to the target.
    if (dnc.flag_of)
        Convert(dnc, upload, log);

    std::error_code exists_error;
    // A hold file is written only for a counterpart that exists on disk. Failing to write it does
    // not stop the upload from being stored.
    if (!dnc.hold_text_he.empty() && stored.counterpart && fs::exists(*stored.counterpart, exists_error))
        WriteHoldFile(dnc, *stored.counterpart, target, time, error_text, log);

    std::error_code ec;
    // Empty when "NH:" is off or the name cannot be joined to the third folder; the backup is then
    // made at the target instead.
    const std::optional<fs::path> third =
        dnc.flag_nh ? JoinFileName(dnc.ThirdFolderPath(), target.filename().native()) : std::nullopt;
    if (third) {
        // The third folder's earlier copy is backed up first, because the current target is about
        // to take its name.
        BackupExistingFile(dnc, *third, ec);
        if (ec)
            Fail(fmt::format("Error handling backup ORG files for {}: {}", third->string(), ec.message()), error_text,
                 log);
        if (fs::exists(target, exists_error)) {
            // Replaces on purpose: without "OG:" the old backup is kept no longer.
            MoveFileReplacing(target, *third, ec);
            if (ec)
                Fail(fmt::format("Error renaming {} to backup file {}: {}", target.string(), third->string(),
                                 ec.message()),
                     error_text, log);
        }
    } else {
        BackupExistingFile(dnc, target, ec);
        if (ec)
            Fail(fmt::format("Error handling ORG files for {}: {}", target.string(), ec.message()), error_text, log);
    }

    // Runs even after a failed backup, and sets `ec` anew, so the test below concerns this move
    // alone.
    MoveFileReplacing(upload.data, target, ec);
    if (ec) {
        Fail(fmt::format("Error renaming {} to {}: {}", upload.data.string(), target.string(), ec.message()),
             error_text, log);
        return stored;
    }
    stored.target = target;
    return stored;
}

fs::path StoreOrphanUpload(const DncConfiguration& dnc, std::string_view machine, const fs::path& data, Ticks time,
                           std::string& error_text, const TransferLog& log)
{
    const fs::path third = dnc.ThirdFolderPath();
    const fs::path folder = third.empty() ? dnc.UploadFolderPath() : third;
    const std::string name = OrphanFileName(machine, time);
    std::error_code ec;
    // `name` is the first choice; the returned path is the one really taken, so callers should use
    // it rather than rebuild the name.
    const fs::path stored = MoveToFreeName(data, folder, name, ec);
    if (stored.empty())
        Fail(fmt::format("Error renaming {} to orphan file {}: {}", data.string(), (folder / name).string(),
                         ec.message()),
             error_text, log);
    return stored;
}

}  // namespace ovra

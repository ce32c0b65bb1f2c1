#pragma once

#include "activity/transfers/transfer_log.h"
#include "foundation/time_ticks.h"
#include "machines/config/dnc_configuration.h"

#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace ovra {

// Re-writes an uploaded text program in the station's text form (the text
// writer without the comment-lines option). The name ends at its first NUL,
// as a name does for the file system.
void ConvertUploadedProgram(std::ostream& out, const DncConfiguration& dnc, std::istream& in, std::string_view name,
                            std::uint8_t format, std::string_view start_text);

// One received program with a name, as the store step sees it.
struct UploadToStore {
    std::filesystem::path data;          // the received data (a temporary file)
    std::filesystem::path path;          // the program's own path; its folder is used when inside the upload folder
    std::string name;                    // as the machine sent it
    std::string sub_folder;              // as the machine sent it
    bool without_comments = false;       // text lines were read and none held a comment
};

// Where the stored program went and what it is compared with.
struct StoredUpload {
    std::filesystem::path target;                     // empty when it could not be stored
    std::optional<std::filesystem::path> counterpart;  // the program sent to the machine, inside the download folder
};

// Stores one named upload in the machine's upload folder: naming, the "OF:"
// conversion, the hold file beside the counterpart, ".ORG" backups ("NH:" in
// the third folder) and the final rename, which replaces on purpose. Each
// failure replaces `error_text` and is logged; the later steps still run.
StoredUpload StoreNamedUpload(const DncConfiguration& dnc, const UploadToStore& upload, Ticks time,
                              std::string& error_text, const TransferLog& log);

// Stores received data without a name as "<machine> <date> <hh.mm.ss>" (with
// " 2", " 3", … for more in the same second) in the third folder, else the
// upload folder. Returns the stored path, empty on failure (error set, logged).
std::filesystem::path StoreOrphanUpload(const DncConfiguration& dnc, std::string_view machine,
                                        const std::filesystem::path& data, Ticks time, std::string& error_text,
                                        const TransferLog& log);

// Moves `source` onto `target`, replacing a file there; across file systems
// the data is copied beside the target first, so the target is never partial.
void MoveFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec);

}  // namespace ovra

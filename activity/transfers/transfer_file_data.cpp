/*
 * Settles where a transfer record's content is read from. The temporary file wins over the
 * record's own path, and a record with neither can be given a path by looking its name up in the
 * download folder.
 */
#include "activity/transfers/transfer_file_data.h"

#include "activity/transfers/file_name_escape.h"
#include "activity/transfers/temporary_paths.h"
#include "activity/transfers/transfer_file_names.h"

namespace ovra {

const std::filesystem::path& DataPath(const TransferFile& file)
{
    const std::filesystem::path& temporary = TemporaryPathOf(file.file);
    return temporary.empty() ? file.path : temporary;
}

bool HasPath(const TransferFile& file) { return !file.path.empty(); }

bool HasData(const TransferFile& file) { return !DataPath(file).empty(); }

bool IsFormat2Or3(const TransferFile& file) { return file.format == 2 || file.format == 3; }

bool ResolveTransferFilePath(const DncConfiguration& dnc, TransferFile& file)
{
    // A path already set is kept and no search is made.
    if (file.path.empty() && file.name) {
        std::string folder_text = EscapeFileNameCharacters(file.subFolder.value_or(std::string()));
        file.path = FindProgramFile(dnc, dnc.DownloadFolderPath(), *file.name, std::move(folder_text), file.format);
    }
    // True means a path is known, not that the file exists: the lookup can return a candidate that
    // is not on disk.
    return !DataPath(file).empty();
}

}  // namespace ovra

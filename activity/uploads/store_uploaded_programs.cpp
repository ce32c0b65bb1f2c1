#include "activity/uploads/store_uploaded_programs.h"

#include "activity/transfers/temporary_paths.h"
#include "activity/transfers/transfer_log.h"
#include "activity/uploads/upload_report.h"
#include "activity/uploads/upload_store.h"
#include "foundation/app_path_configuration.h"
#include "foundation/text_conversion.h"
#include "machines/registry/locked_machine.h"

#include <memory>

namespace ovra {
namespace {

namespace fs = std::filesystem;

struct ProgramStored {
    bool stored = false;
    std::optional<bool> identical;  // set when a comparison was made
};

ProgramStored StoreNamed(MachineEntry& machine, TransferFile& program, Ticks time, std::string& error_text,
                               const UploadStoreOptions& options, const AppPathConfiguration& paths,
                               const TransferLog& log)
{
    UploadToStore upload;
    upload.data = TemporaryPathOf(program.file);
    upload.path = program.path;
    upload.name = *program.name;
    upload.sub_folder = program.subFolder.value_or(std::string());
    upload.without_comments = options.without_comments;
    const StoredUpload stored = StoreNamedUpload(machine.configuration.dnc, upload, time, error_text, log);
    // A program that could not be stored keeps its path: the journal must
    // not name a file that does not hold it, and there is nothing to compare.
    if (stored.target.empty())
        return {};
    program.path = stored.target;
    return {true, ReportUploadedProgram(machine, paths, stored.target, stored.counterpart)};
}

bool StoreOrphan(MachineEntry& machine, TransferFile& program, Ticks time, std::string& error_text,
                 const TransferLog& log)
{
    const fs::path stored = StoreOrphanUpload(machine.configuration.dnc, machine.configuration.name,
                                              TemporaryPathOf(program.file), time, error_text, log);
    if (stored.empty())
        return false;
    program.path = stored;
    machine.runtime.QueueWideText(FromUtf8(stored.filename().string()));
    return true;
}

}  // namespace

std::uint8_t StoreUploadedPrograms(MachineEntry& machine, TransferFileSet& received, std::vector<TransferFile> programs,
                                   Ticks time, const UploadStoreOptions& options)
{
    LockedMachine locked(machine);
    std::shared_ptr<AppPathConfiguration> station_paths;
    if (!options.paths)
        station_paths = AppPathConfiguration::Instance();
    const AppPathConfiguration& paths = options.paths ? *options.paths : *station_paths;
    const TransferLog log{options.logger, machine.configuration.name};

    std::uint8_t verdict = 0;
    for (TransferFile& program : programs) {
        if (TemporaryPathOf(program.file).empty())
            program.file = received.combined.file;

        // The store code sets the text (and logs) at each failure; the last
        // one of the upload is the set's.
        std::string error;
        bool stored = false;
        if (program.name && !program.name->empty()) {
            const ProgramStored named = StoreNamed(machine, program, time, error, options, paths, log);
            stored = named.stored;
            if (named.identical)
                verdict = *named.identical ? 1 : 0;
        } else {
            stored = StoreOrphan(machine, program, time, error, log);
        }
        if (!error.empty()) {
            received.errorText = std::move(error);
            received.error = true;
        }

        if (!stored)
            continue;
        // The data now lies in its final place, which nothing may delete.
        program.file = MakeSharedTemporaryFile(OvraTemporaryFile(program.path, false));
        if (program.copyToOutbox != 0)
            machine.runtime.QueueFile(OutboxFile{program.file, std::string()});
        received.files.push_back(std::move(program));
    }
    return verdict;
}

}  // namespace ovra

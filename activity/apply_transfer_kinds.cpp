/*
 * Works out what a machine's record and the reply become when a program transfer is asked for or
 * has finished. A request resolves file names to paths on disk and puts them into the effect's
 * toSend, leaving the machine entry as it was. A finished download does touch the entry: it may
 * switch the machine to setup, goes into the journal, and may give the history a new cycle
 * standard read from the program.
 */
#include "activity/apply_transfer_kinds.h"

#include "activity/machine_emails.h"
#include "activity/machine_update_apply.h"
#include "activity/part_lookup.h"
#include "activity/program_search.h"
#include "activity/transfer_log.h"
#include "machines/machine_entry.h"

namespace ovra {

namespace {

TransferJournalEntry JournalEntry(Ticks time, const TransferFileSet& files)
{
    TransferJournalEntry entry;
    entry.time = time;
    entry.kind = files.kind;
    for (const TransferFile& file : files.files)
        entry.paths.push_back(file.path);
    return entry;
}

}  // namespace

UpdateEffect ApplyDirectoryListing(MachineEntry&, MachineUpdate&, Ticks)
{
    return MakeEffect(UpdateOutcome::Unchanged, ReplyCategory::Transfer);
}

// All or nothing: one file that is not found empties the list and ends the search. With A, B and C
// requested and B missing, A's path is dropped again, errorText is "B" and C is not looked for.
UpdateEffect ApplyDownload(MachineEntry& entry, MachineUpdate& update, Ticks)
{
    UpdateEffect effect = MakeEffect(UpdateOutcome::Unchanged, ReplyCategory::Transfer);
    const DncConfiguration& dnc = entry.configuration.dnc;
    const TransferLog log{nullptr, entry.configuration.name};
    TransferFileSet& toSend = effect.toSend;
    toSend.kind = update.files.kind;
    for (const TransferFile& requested : update.files.files) {
        const std::string name = requested.name.value_or(std::string());
        const std::vector<std::filesystem::path> found = FindProgramFiles(
            dnc, dnc.DownloadFolderPath(), name, requested.subFolder.value_or(std::string()), requested.format, log);
        if (found.empty()) {
            toSend.files.clear();
            toSend.error = true;
            toSend.errorText = name;
            break;
        }
        // Several hits for one name are no error: the first one is sent.
        toSend.files.emplace_back(found.front(), std::filesystem::path(), requested.format);
    }
    return effect;
}

UpdateEffect ApplyDownloaded(MachineEntry& entry, MachineUpdate& update, Ticks time)
{
    UpdateEffect effect = MakeEffect(UpdateOutcome::Changed, ReplyCategory::Error);
    // Done before the current cycle standard is read below, so that copy is taken after the switch
    // to setup.
    if (entry.configuration.monitoring.download_starts_setup) {
        MachineUpdate setup(UpdateKind::RequestState);
        setup.state = SetupStateId();
        ApplyUpdate(entry, std::move(setup), time);
    }
    ComposeDownloadNotice(entry, update.files);

    MachineRuntime& runtime = entry.runtime;
    runtime.last_download = JournalEntry(time, update.files);
    runtime.download_journal.push_back(runtime.last_download);

    // With several files it would be open which one names the part, so just a lone program is
    // read. The standard is a copy, and the history gets it back only when a part number was
    // found.
    if (update.files.files.size() == 1) {
        const TransferFile& program = update.files.files.front();
        CycleStandard standard = runtime.history.CurrentCycleStandard();
        if (ReadPartNumberFromProgram(standard, program.path, entry.configuration, program.format)) {
            runtime.history.AddCycleStandard(standard, time);
            effect.reply = ReplyCategory::Part;
        }
    }
    return effect;
}

UpdateEffect ApplyUpload(MachineEntry&, MachineUpdate&, Ticks)
{
    UpdateEffect effect = MakeEffect(UpdateOutcome::Changed, ReplyCategory::Transfer);
    if (!effect.received.files.empty())
        effect.reply = ReplyCategory::Upload;
    return effect;
}

}  // namespace ovra

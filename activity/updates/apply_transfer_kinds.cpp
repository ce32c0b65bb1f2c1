/*
 * Carries out the transfer updates of one machine: listing, download, finished download and
 * upload. Each function starts an effect, leaves the file work to a helper and puts the results
 * into the effect, with toSend holding what goes out to the machine. A finished download and an
 * upload can also apply further updates to the same entry, so its state may change before they
 * return.
 */
#include "activity/updates/apply_transfer_kinds.h"

#include "activity/transfers/directory_listing.h"
#include "activity/transfers/download_preparation.h"
#include "activity/updates/machine_emails.h"
#include "activity/updates/machine_update_apply.h"
#include "activity/part_numbers/part_lookup.h"
#include "activity/transfers/transfer_log.h"
#include "activity/uploads/upload_processing.h"
#include "foundation/app_path_configuration.h"
#include "machines/registry/machine_entry.h"

namespace ovra {

namespace {

// The log only views the machine's name, so it must not outlive the entry or a change of that
// name.
TransferLog LogOf(const MachineEntry& entry) { return TransferLog{nullptr, entry.configuration.name}; }

}  // namespace

UpdateEffect ApplyDirectoryListing(MachineEntry& entry, MachineUpdate& update, Ticks)
{
    UpdateEffect effect = MakeEffect(UpdateOutcome::Unchanged, ReplyCategory::Transfer);
    effect.toSend = WriteDirectoryListing(entry.configuration, update.files.combined.path, update.files.kind,
                                          *AppPathConfiguration::Instance(), LogOf(entry));
    return effect;
}

UpdateEffect ApplyDownload(MachineEntry& entry, MachineUpdate& update, Ticks)
{
    UpdateEffect effect = MakeEffect(UpdateOutcome::Unchanged, ReplyCategory::Transfer);
    // A fresh set for each download, so programs seen in an earlier one have no influence here.
    SeenProgramSet seen;
    // A missing value, or one other than 1, means the programs are not combined.
    const bool combine = update.value && *update.value == 1;
    effect.toSend = PrepareDownload(entry.configuration, update.files.files, combine, seen, &entry.runtime,
                                    *AppPathConfiguration::Instance(), LogOf(entry));
    return effect;
}

UpdateEffect ApplyDownloaded(MachineEntry& entry, MachineUpdate& update, Ticks time)
{
    UpdateEffect effect = MakeEffect(UpdateOutcome::Changed, ReplyCategory::Error);
    // The setup update is applied first and with the same time, so the notice, the journal entry
    // and the part number below come after it.
    if (entry.configuration.monitoring.download_starts_setup) {
        MachineUpdate setup(UpdateKind::RequestState);
        setup.state = SetupStateId();
        ApplyUpdate(entry, std::move(setup), time);
    }
    ComposeDownloadNotice(entry, update.files);

    MachineRuntime& runtime = entry.runtime;
    runtime.download_journal.push_back(
        MakeUploadJournalEntry(runtime.last_download, time, update.files, update.files.kind));

    // With no program or with several, no part number is read and the cycle standard stays.
    if (update.files.files.size() == 1) {
        const TransferFile& program = update.files.files.front();
        // Works on a copy that joins the history only when a part number was read, so a failed
        // read leaves the history as it was.
        CycleStandard standard = runtime.history.CurrentCycleStandard();
        if (ReadPartNumberFromProgram(standard, program.path, entry.configuration, program.format)) {
            runtime.history.AddCycleStandard(standard, time);
            effect.reply = ReplyCategory::Part;
        }
    }
    return effect;
}

UpdateEffect ApplyUpload(MachineEntry& entry, MachineUpdate& update, Ticks time)
{
    UpdateEffect effect = MakeEffect(UpdateOutcome::Changed, ReplyCategory::Transfer);
    // Lets the upload code apply updates to this machine while it runs. It borrows the entry by
    // reference and must not be kept longer than the entry lives.
    const NestedUpdates nested = [&entry](std::vector<MachineUpdate> updates, Ticks at) {
        return ApplyUpdates(entry, std::move(updates), at);
    };
    UploadOutcome outcome =
        ProcessUpload(entry, update.files, time, nested, *AppPathConfiguration::Instance(), LogOf(entry));
    effect.compareVerdict = outcome.verdict;
    effect.received = std::move(outcome.received);
    effect.toSend = std::move(outcome.reply);
    // A program that could not be stored is not in the received set, but the
    // machine must still hear that its upload failed.
    if (!effect.received.files.empty() || effect.received.error)
        effect.reply = ReplyCategory::Upload;
    return effect;
}

}  // namespace ovra

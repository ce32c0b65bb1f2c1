#pragma once

#include "activity/updates/update_effect.h"
#include "foundation/time_ticks.h"
#include "machines/registry/machine_update.h"

namespace ovra {

class MachineEntry;

// The program-transfer kinds of an update, each as one branch of
// ApplyUpdate. The caller holds the entry's lock for the whole of the file
// work. Failures are reported in the effect's sets (error, errorText); the
// reply is built from them afterwards.

UpdateEffect ApplyDirectoryListing(MachineEntry& entry, MachineUpdate& update, Ticks time);  // kind 35
UpdateEffect ApplyDownload(MachineEntry& entry, MachineUpdate& update, Ticks time);          // kind 36
UpdateEffect ApplyDownloaded(MachineEntry& entry, MachineUpdate& update, Ticks time);        // kind 37
UpdateEffect ApplyUpload(MachineEntry& entry, MachineUpdate& update, Ticks time);            // kind 39

}  // namespace ovra

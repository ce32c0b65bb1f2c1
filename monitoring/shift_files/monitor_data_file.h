#pragma once

#include "machines/registry/machine_specifier.h"

#include <cstdint>
#include <filesystem>

namespace ovra {

// The identity of one "MonitorData" file, the current shift of one machine
// (or of one of its heads or pallets) that the servers keep in their "_TMP"
// folder: "MonitorData{:x}{}" with the group in lower-case hexadecimal and the
// channel in decimal, then index - 1 in decimal when the index is over 0, then
// ".SYS" (group 10, channel 3: MonitorDataa3.SYS; index 2: MonitorDataa31.SYS).
struct MonitorDataFileRef {
    MachineSpecifier machine;  // the name parser gives server index 0
    std::int32_t index = 0;    // head or pallet; 0 = the machine itself
    std::filesystem::path path;

    // The invalid reference: group and channel 255, index 0.
    MonitorDataFileRef() = default;
    // The machine's own file (index 0) in `folder`.
    MonitorDataFileRef(MachineSpecifier machine, const std::filesystem::path& folder);

    friend bool operator==(const MonitorDataFileRef&, const MonitorDataFileRef&) = default;
};

// The reference a file name stands for, with an empty path. Characters 11 and
// 12 of the name without its extension are the group (a hexadecimal digit)
// and the channel (decimal; over 7 gives the invalid channel 255), and from
// character 13 on an index. Note the asymmetry kept from the servers' readers:
// a suffix n reads as index n, while MonitorDataFileName writes index - 1.
// Anything else (not "MonitorData" in exactly this case, too short, a wrong
// digit, an unreadable index) gives the invalid reference. Never throws.
MonitorDataFileRef SplitMonitorDataFileName(const std::filesystem::path& path);

// The path of the reference's file in `folder`, the name matched in any
// letter case when the exact one is missing.
std::filesystem::path MonitorDataFileName(const MonitorDataFileRef& reference, const std::filesystem::path& folder);

}  // namespace ovra

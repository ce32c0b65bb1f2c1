#pragma once

#include "activity/transfers/program_element.h"
#include "machines/production/cycle_standard.h"

#include <filesystem>
#include <istream>

namespace ovra {

struct MachineConfiguration;

// These act on a CycleStandard but live here, not in machines/, because
// they need the program-format readers and the SQL export of this folder.

// Fills the standard for its part number from "_MLOOKUP.TXT" in the machine's
// download folder (when one is set), then from the SQL part look-up, whose
// answer is returned.
bool LookUp(CycleStandard& standard, const MachineConfiguration& configuration);

// Reads the part number written inside a program just downloaded (`format`
// 0: detected from the file), stores it and looks the part up. Structured
// programs give their header name or work number as the settings ask; text
// programs give their first line with the part-program command. False when
// none is found; an unreadable file changes nothing.
bool ReadPartNumberFromProgram(CycleStandard& standard, const std::filesystem::path& path,
                               const MachineConfiguration& configuration, TransferFormat format);
// The same from the program's bytes in a seekable stream, read from its start.
bool ReadPartNumberFromProgram(CycleStandard& standard, std::istream& in, const MachineConfiguration& configuration,
                               TransferFormat format);

}  // namespace ovra

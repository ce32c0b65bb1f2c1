#pragma once

#include <string>
#include <string_view>

namespace ovra {

class ILogger;
class MachineConfigurationSet;
struct DncConfiguration;

// What one key line of "CorlaConf.sys" may change: the machine's name, its
// DNC record, and its Ctrl-Z flag, which lives only while one file is read
// and makes later "TE:" lines end with 0x1A.
struct LegacyDncTarget {
    std::string& name;
    DncConfiguration& dnc;
    bool& ctrl_z;
};

// Where a line came from, for the error log (unmapped folders, invalid
// URLs); without a log the line is applied quietly.
struct LegacyDncLineSource {
    ILogger* log = nullptr;
    std::string_view where;  // e.g. "/srv/CorlaConf.sys line 12"
};

// Applies one key line: a two-character key and ':' at the very start, the
// value after it. Returns false, changing nothing, for a line shorter than
// three characters or a key the file format does not define (keys are
// case-sensitive). Values never fail: numbers without digits read as 0,
// out-of-range numbers saturate, and an invalid address or URL leaves the
// member unset.
bool ApplyLegacyDncLine(std::string_view line, const LegacyDncTarget& target, const LegacyDncLineSource& source = {});

// The machines the content of a "CorlaConf.sys" (its bytes as they lie on
// disk) has key lines for, each starting as "MCH n" with default parts;
// machines without key lines are absent (LegacyLoadDnc adds them). Damage
// ends the reading as in LegacyLoadDnc, reported to `log`.
MachineConfigurationSet ReadLegacyDncSections(std::string_view content, unsigned server_index, ILogger& log,
                                              std::string_view source);

}  // namespace ovra

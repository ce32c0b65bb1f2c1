#pragma once

#include "machines/config/dnc_configuration.h"
#include "machines/config/machine_configuration.h"

#include <string>
#include <vector>

namespace ovra::test {

// Every member of a DNC record as "member=value", texts in caret notation, in
// declaration order: two records compare whole, and a difference names the
// member.
std::vector<std::string> DumpDnc(const DncConfiguration& dnc);

// Per machine of a set: "group,channel name=" then the DNC lines, each
// prefixed with the machine's address.
std::vector<std::string> DumpDncSet(const MachineConfigurationSet& set);

// Lines present on one side only, "-" for `actual` lacking it and "+" for
// `actual` having it: empty when the dumps are equal.
std::vector<std::string> DumpDifferences(const std::vector<std::string>& expected,
                                         const std::vector<std::string>& actual);

}  // namespace ovra::test

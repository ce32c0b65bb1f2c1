#pragma once

#include "machines/states/machine_state_table.h"

#include <string>

namespace ovra::test {

// "production setup terminating{0-3,5,6} standard{1}": members grouped by
// kind, runs of three or more indexes as ranges.
std::string DescribeStateIdSet(const StateIdSet& set);

// One line per definition: name|definition|command|acknowledgement|flags|
// colour|timeout|recipients|terminations.
std::string DescribeDefinition(const StateDefinition& d);

// The whole table, one section per list.
std::string DescribeTable(const MachineStateTable& table);

}  // namespace ovra::test

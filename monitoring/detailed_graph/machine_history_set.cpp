/*
 * Clears the map and its span together; clearing the map alone leaves the span.
 */
#include "monitoring/detailed_graph/machine_history_set.h"

#include "machines/history/machine_history.h"

namespace ovra {

void MachineHistorySet::Reset()
{
    map.clear();
    first_time = std::numeric_limits<Ticks>::max();
    last_time = 0;
}

}  // namespace ovra

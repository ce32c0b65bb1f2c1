/*
 * Looks up or inserts a machine's configuration, rejecting an invalid specifier before the map can
 * grow.
 */
#include "machines/config/machine_configuration.h"

namespace ovra {

MachineConfiguration& MachineConfigurationSet::operator[](const MachineSpecifier& machine)
{
    machine.RequireValid();
    return machines[machine];
}

}  // namespace ovra

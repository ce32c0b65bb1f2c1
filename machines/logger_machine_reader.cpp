#include "machines/logger.h"

namespace ovra {

// Until the machine registry is part of the build every machine reads as its
// shared default entry would: empty name, default settings.
LoggedMachine ReadRegisteredMachine(const MachineSpecifier&)
{
    return {};
}

}  // namespace ovra

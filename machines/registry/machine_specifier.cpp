/*
 * Backs the machine address with a check that throws and a step that walks one server's machines.
 */
#include "machines/registry/machine_specifier.h"

#include <stdexcept>

namespace ovra {

void MachineSpecifier::RequireValid() const
{
    if (IsInvalid())
        throw std::runtime_error("Machine specifier is invalid");
}

MachineSpecifier& MachineSpecifier::Next()
{
    if (IsInvalid())
        return *this;
    if (++channel_ < kChannelCount)
        return *this;
    channel_ = 0;
    if (++group_ < kGroupCount)
        return *this;
    // Both parts go invalid together, so a loop testing IsValid() ends here.
    group_ = kInvalid;
    channel_ = kInvalid;
    return *this;
}

}  // namespace ovra

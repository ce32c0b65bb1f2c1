/*
 * Holds the one remembered machine choice, a function-local static created on first use, and
 * checks a transfer before it is queued.
 */
#include "remote/dialogs/remote_transfer_request.h"

#include "machines/registry/machine_registry.h"

namespace ovra {

RememberedRemoteMachine& RemoteMachineChoice()
{
    static RememberedRemoteMachine choice;
    return choice;
}

std::optional<std::string> CheckTransferRequest(bool machine_selected, std::string_view machine_name,
                                                MachineRegistry& registry, std::u16string_view file)
{
    if (!machine_selected)
        return std::string(kNoMachineSelected);
    // Looked up by name at each request, because a listed machine need not be in the registry.
    if (registry.FindByName(machine_name, true).IsInvalid())
        return std::string(kMachineNotFound);
    if (file.empty())
        return std::string(kNoFileSpecified);
    return std::nullopt;
}

}  // namespace ovra

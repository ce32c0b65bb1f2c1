/*
 * Calls an installable function after a configuration change and looks up address lists by number.
 */
#include "machines/registry/machine_entry.h"

#include <atomic>

namespace ovra {
namespace {

std::atomic<MachineEntryHook>& RuntimeSyncHook()
{
    static std::atomic<MachineEntryHook> hook{nullptr};
    return hook;
}

}  // namespace

MachineEntryHook SetRuntimeSyncHook(MachineEntryHook hook)
{
    return RuntimeSyncHook().exchange(hook);
}

void MachineEntry::SyncRuntimeWithConfiguration()
{
    // Loaded once, so the null test and the call use the same pointer even if the hook is
    // exchanged in between.
    if (const MachineEntryHook hook = RuntimeSyncHook().load())
        hook(*this);
}

std::string MachineEntry::EmailList(std::size_t n) const
{
    if (n == 0 || n > runtime.email_lists.size())
        return {};
    return runtime.email_lists[n - 1];
}

}  // namespace ovra

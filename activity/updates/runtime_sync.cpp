/*
 * Copies the head settings and part-count flags of an entry's configuration into its history,
 * applies the configured part and overrides as updates, and then fills in the sources if either is
 * unset. The history is written first, so the updates run against the new flags.
 * InstallRuntimeSync registers this pass as a hook, which is how it comes to run when
 * configuration is stored.
 */
#include "activity/updates/runtime_sync.h"

#include "activity/updates/machine_update_apply.h"
#include "activity/updates/machine_update_makers.h"
#include "machines/registry/machine_entry.h"

namespace ovra {

namespace {

// Step 4's choice when the configuration names no source: the controller
// link, a URL source, the second addressed source, the board, or DPRNT heads.
void ChooseSources(const DncConfiguration& dnc, MonitoringConfiguration& monitoring)
{
    SourceSelectors& sources = monitoring.sources;
    // Read before `set` overwrites it: a board default moves to the cycle source when an address
    // takes the default, giving 3 and kBoard, while a URL takes both places.
    const bool wasBoard = sources.default_source == SourceSelectors::kBoard;
    auto set = [&](std::uint8_t defaultSource, std::uint8_t cycleSource) {
        sources.default_source = defaultSource;
        sources.cycle_source = cycleSource;
    };
    if (!dnc.command_settings.address.is_unspecified())
        set(3, wasBoard ? SourceSelectors::kBoard : 3);
    else if (dnc.url_setting_a.url.has_scheme())
        set(4, 4);
    else if (!dnc.text_quad.address.is_unspecified())
        set(5, wasBoard ? SourceSelectors::kBoard : 5);
    else if (wasBoard)
        set(SourceSelectors::kBoard, SourceSelectors::kBoard);
    else
        set(SourceSelectors::kNone, monitoring.heads.HasAnyCommand() ? 2 : SourceSelectors::kNone);
}

}  // namespace

void SyncRuntimeWithConfiguration(MachineEntry& entry)
{
    MonitoringConfiguration& monitoring = entry.configuration.monitoring;
    MachineHistory& history = entry.runtime.history;
    history.heads = monitoring.heads;
    history.reset_part_count_at_shift_end = monitoring.part_count_flags.reset_part_count_at_shift_end ? 1 : 0;
    history.reset_part_count_on_setup = monitoring.part_count_flags.reset_part_count_on_setup ? 1 : 0;
    history.reset_part_count_on_part_change = monitoring.part_count_flags.reset_part_count_on_part_change ? 1 : 0;

    if (monitoring.cycle_standard)
        ApplyUpdateNow(entry, MakePartUpdate(*monitoring.cycle_standard));
    if (monitoring.override_values)
        ApplyUpdateNow(entry, MakeOverridesUpdate(*monitoring.override_values));

    // One unset source is enough to choose both again, so a default that was already set is
    // replaced too.
    if (monitoring.sources.default_source == SourceSelectors::kUnset ||
        monitoring.sources.cycle_source == SourceSelectors::kUnset)
        ChooseSources(entry.configuration.dnc, monitoring);
}

void InstallRuntimeSync()
{
    SetRuntimeSyncHook(&SyncRuntimeWithConfiguration);
}

}  // namespace ovra

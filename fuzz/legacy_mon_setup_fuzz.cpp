// Feeds arbitrary bytes to the reader of a server's "MonSetup.sys", as the
// content of the file in memory. Any crash, hang or sanitizer report is a
// fault, and so is a broken promise checked below:
// - every machine read belongs to the server and has its cycle standard;
// - the state lists keep their lengths, override inputs their ranges;
// - the final pass leaves one answer for all standard states: they end every
//   terminating state and setup, or none.
#include "machines/config/monitoring_configuration.h"
#include "machines/config/monitoring_configuration_set.h"
#include "machines/legacy/legacy_mon_setup.h"
#include "machines/log/logger.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::uint16_t kServer = 3;

struct NullLogger : ovra::ILogger {
    void LogError(std::string_view, std::string) override {}
};

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckOverride(const ovra::OverrideInput& input)
{
    Require(input.min >= 0 && input.min <= input.max && input.max <= 250);
}

// Bit k: standard state k ends the state.
std::uint32_t StandardMembers(const ovra::StateDefinition& state)
{
    std::uint32_t mask = 0;
    for (const ovra::StateId id : state.terminated_by)
        if (id.kind == ovra::StateKind::Standard && id.index < 32)
            mask |= 1u << id.index;
    return mask;
}

void CheckTerminations(const ovra::MachineStateTable& states)
{
    const std::uint32_t all = (1u << states.StandardCount()) - 1;
    const std::uint32_t setup = StandardMembers(states.Builtin(ovra::BuiltinState::Setup));
    Require(setup == 0 || setup == all);
    for (const ovra::StateDefinition& state : states.Terminating())
        Require(StandardMembers(state) == setup);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    NullLogger log;
    // Only the machines the file names: the server's untouched machines are
    // one fixed default each, 128 configurations an input for no coverage.
    const ovra::MonitoringConfigurationSet set = ovra::ReadLegacyMonSetupSections(content, kServer, log, "MonSetup.sys");
    for (const auto& [machine, config] : set.machines) {
        Require(machine.IsValid() && machine.Server() == kServer);
        Require(config.cycle_standard.has_value() && config.cycle_standard->multiplier >= 1);
        Require(config.states.TerminatingCount() == 8 && config.states.StandardCount() == 16);
        CheckOverride(config.feed_override_input);
        CheckOverride(config.spindle_override_input);
        CheckOverride(config.rapid_override_input);
        CheckTerminations(config.states);
    }
    return 0;
}

/*
 * Builds the monitoring configurations of one server from its folder. ReadServerMonitoringSet
 * tries the JSON file first and turns to the legacy reader only when that read fails, not when the
 * JSON merely has an unexpected shape. A successful JSON read visits each group and channel, so
 * the resulting map is complete.
 */
#include "machines/config/monitoring_configuration_set.h"

#include "foundation/json_reader.h"
#include "machines/legacy/legacy_mon_setup.h"
#include "machines/config/server_file_text.h"

#include <sstream>
#include <utility>

namespace ovra {

MonitoringConfigurationSet::MonitoringConfigurationSet(MonitoringConfigurationSet&& other) noexcept
    : machines(std::move(other.machines)), default_configuration(std::move(other.default_configuration))
{
    // A moved-from std::map has unspecified content; clearing it gives the source a known state.
    other.machines.clear();
}

MonitoringConfigurationSet& MonitoringConfigurationSet::operator=(MonitoringConfigurationSet&& other) noexcept
{
    // Without this test, assigning a set to itself would reach the clear below and lose its
    // machines.
    if (this != &other) {
        machines = std::move(other.machines);
        default_configuration = std::move(other.default_configuration);
        other.machines.clear();
    }
    return *this;
}

MonitoringConfiguration& MonitoringConfigurationSet::operator[](const MachineSpecifier& machine)
{
    machine.RequireValid();
    return machines[machine];
}

namespace {

// Element `index` of an array value; the shared Null for anything else, so
// every shape of file reads as far as it goes.
const JsonValue& ElementOrNull(const JsonValue& value, std::size_t index)
{
    if (!value.IsArray())
        return JsonValue::Null();
    const JsonArray& array = value.GetArray();
    return index < array.size() ? array[index] : JsonValue::Null();
}

}  // namespace

MonitoringConfigurationSet ReadJsonMonitoringSet(const std::filesystem::path& path, std::uint16_t server_index,
                                                 bool* ok)
{
    const std::optional<std::string> text = ReadServerFileText(path);
    JsonValue root;
    bool read = false;
    if (text) {
        std::istringstream stream(*text);
        ReadJsonFromStream(stream, JsonReadTarget{&root, JsonDepthLimit{512, 0}});
        // fail() ignores the end-of-file bit, so JSON that ends exactly where the text ends still
        // counts as read.
        read = !stream.fail();
    }
    if (ok)
        *ok = read;
    if (!read)
        return {};

    MonitoringConfigurationSet set;
    const JsonValue& groups = root.IsObject() ? root.Member("machines") : JsonValue::Null();
    // A file with two groups still yields entries for the others: they are read from Null, and
    // their missing "enabled" sets the sources to kNone.
    for (unsigned g = 0; g < MachineSpecifier::kGroupCount; ++g) {
        const JsonValue& group = ElementOrNull(groups, g);
        for (unsigned c = 0; c < MachineSpecifier::kChannelCount; ++c)
            set[MachineSpecifier(server_index, g, c)] = MonitoringConfiguration::FromJson(ElementOrNull(group, c));
    }
    return set;
}

MonitoringConfigurationSet ReadServerMonitoringSet(const std::filesystem::path& server_folder,
                                                   std::uint16_t server_index)
{
    bool ok = false;
    MonitoringConfigurationSet set =
        ReadJsonMonitoringSet(server_folder / std::filesystem::path(kMonitoringJsonFileName), server_index, &ok);
    if (ok)
        return set;
    return ReadLegacyMonSetup(server_folder / std::filesystem::path(kLegacyMonSetupFileName), server_index);
}

}  // namespace ovra

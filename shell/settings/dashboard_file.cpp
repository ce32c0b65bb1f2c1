/*
 * Maps the dashboard's display settings and rotation times to one JSON document and back, leaving
 * the single fields to the mapper functions. The member names "global" and "rotation" must stay
 * the same in both directions.
 */
#include "shell/settings/dashboard_file.h"

#include "foundation/json_reader.h"
#include "foundation/json_value.h"
#include "foundation/json_writer.h"

namespace ovra {

std::optional<DashboardFileContent> ParseDashboardFile(std::string_view text)
{
    const JsonParseResult parsed = ParseJson(text);
    if (parsed.error != 0)
        return std::nullopt;
    return DashboardFileContent{GetDashboardSettingsFromJson(parsed.value.Member("global")),
                                GetDashboardRotationFromJson(parsed.value.Member("rotation"))};
}

std::optional<std::string> FormatDashboardFile(const DashboardSettings& settings, const DashboardRotation& rotation)
{
    JsonValue document(JsonObject{});
    document["global"] = DashboardSettingsToJson(settings);
    document["rotation"] = DashboardRotationToJson(rotation);
    StringResult written = DumpJson(document);
    if (written.error != 0)
        return std::nullopt;
    // A member of a local is not moved implicitly on return; without std::move the text would be
    // copied.
    return std::move(written.text);
}

}  // namespace ovra

#pragma once

#include "remote/dashboard_rotation.h"
#include "remote/dashboard_settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace ovra {

inline constexpr std::string_view kDashboardFileName = "Dashboard.json";

// What "Dashboard.json" gives: {"global": the display settings, "rotation":
// the display times}.
struct DashboardFileContent {
    DashboardSettings settings;  // its fonts at their defaults: no JSON carries them
    DashboardRotation rotation;
};

// nullopt when the text is no JSON; any JSON value reads (a missing member
// reads by the mappers' rules for a missing object).
std::optional<DashboardFileContent> ParseDashboardFile(std::string_view text);
// The document in DumpJson's compact form; nullopt when it cannot be
// written (a number that is no finite value).
std::optional<std::string> FormatDashboardFile(const DashboardSettings& settings, const DashboardRotation& rotation);

}  // namespace ovra

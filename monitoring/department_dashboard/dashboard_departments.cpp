/*
 * Loads the departments in two steps: ReadDashboardDepartments fetches the bytes, then
 * ParseDashboardDepartments walks the JSON and lets ReadDepartment turn each array entry into a
 * department or nothing. A bad entry thus costs that entry alone, and the others keep their order.
 */
#include "monitoring/department_dashboard/dashboard_departments.h"

#include "foundation/json_reader.h"
#include "machines/config/server_file_text.h"

#include <optional>

namespace ovra {

namespace {

std::optional<DashboardDepartment> ReadDepartment(const JsonValue& value)
{
    if (!value.IsObject()) {
        return std::nullopt;
    }
    const JsonValue& name = value.Member("name");
    if (!name.IsString()) {
        return std::nullopt;
    }
    DashboardDepartment department;
    // Copied, so the department does not depend on the parsed document, which ends with
    // ParseDashboardDepartments.
    department.name = std::string(name.GetString());
    const JsonValue& states = value.Member("states");
    if (states.IsArray()) {
        // The states ["Idle", 5, "Down"] yield Idle and Down; a repeated name stays repeated.
        for (const JsonValue& state : states.GetArray()) {
            if (state.IsString()) {
                department.states.emplace_back(state.GetString());
            }
        }
    }
    return department;
}

}  // namespace

DashboardDepartments ParseDashboardDepartments(std::string_view json)
{
    DashboardDepartments departments;
    const JsonParseResult parsed = ParseJson(json);
    if (parsed.error != 0 || !parsed.value.IsObject()) {
        return departments;
    }
    const JsonValue& list = parsed.value.Member("departments");
    if (!list.IsArray()) {
        return departments;
    }
    // Two entries with the same name both stay in the list.
    for (const JsonValue& value : list.GetArray()) {
        if (auto department = ReadDepartment(value)) {
            departments.push_back(std::move(*department));
        }
    }
    return departments;
}

DashboardDepartments ReadDashboardDepartments(const std::filesystem::path& setup_folder)
{
    const std::optional<std::string> bytes = ReadServerFileBytes(setup_folder / kDepartmentsFileName);
    if (!bytes) {
        return {};
    }
    return ParseDashboardDepartments(*bytes);
}

}  // namespace ovra

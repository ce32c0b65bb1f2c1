#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// A department of the department dashboard: its name and the names of the
// machine states it watches, both UTF-8 and compared byte for byte.
struct DashboardDepartment {
    std::string name;
    std::vector<std::string> states;

    friend bool operator==(const DashboardDepartment&, const DashboardDepartment&) = default;
};

// The list the application holds; the drop-down list shows it in this order.
using DashboardDepartments = std::vector<DashboardDepartment>;

// The station's read-only file of departments in "_SETUP".
inline constexpr std::string_view kDepartmentsFileName = "Departments.json";

// {"departments": [{"name": "...", "states": ["...", ...]}, ...]}. What is
// not of that form is left out without a message: a text that is not JSON
// or not such an object gives an empty list, a department that is not an
// object or has no string "name" is skipped, a "states" that is missing or
// not an array gives no states, and a state that is not a string is skipped.
DashboardDepartments ParseDashboardDepartments(std::string_view json);

// "Departments.json" in `setup_folder` (any letter case); an empty list when
// it is missing or unreadable.
DashboardDepartments ReadDashboardDepartments(const std::filesystem::path& setup_folder);

}  // namespace ovra

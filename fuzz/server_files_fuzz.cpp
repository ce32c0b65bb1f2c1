// Files a server's folder holds, which its own programs and people write:
// "Departments.json", a reset log and the values of "_MLOOKUP.TXT" lines.
//
// Input: the first byte picks the file (modulo 3), the second a detail (the
// base address of the reset log, the look-up's multiplier and standard),
// the rest is the text. Any crash, hang or sanitizer report is a fault, and
// so is a broken promise checked below.
#include "activity/part_numbers/part_lookup_file.h"
#include "machines/log/analyzer_report.h"
#include "machines/production/cycle_standard.h"
#include "monitoring/department_dashboard/dashboard_departments.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using namespace ovra;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void ResetLog(std::string_view text, std::uint8_t detail)
{
    const std::uint32_t base = detail & 1 ? 0xC0A80100u : 0;
    ResetStatisticsMap whole;
    std::istringstream log{std::string(text)};
    ReadResetStatistics(log, base, whole);
    for (const auto& [address, statistics] : whole)
        for (const std::int32_t resets : statistics.resets)
            Require(resets >= 0);
}

void Lookup(std::string_view text, std::uint8_t detail)
{
    Require(std::isfinite(ParseDecimalLead(text)));
    (void)ParseCycleTimeTextNarrow(true, text);
    (void)ParseCycleTimeTextNarrow(false, text);
    CycleStandard standard;
    standard.type = static_cast<CycleStandardType>(detail % 4);
    standard.minutes = detail & 4 ? 1 : 0;
    ApplyLookupTime(standard, text, static_cast<std::int8_t>(detail));
    Require(standard.multiplier >= 1);
    (void)standard.LowerLimitSeconds();
    (void)standard.UpperLimitSeconds();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    switch (data[0] % 3) {
    case 0:
        for (const DashboardDepartment& department : ParseDashboardDepartments(text))
            (void)department.states.size();
        break;
    case 1: ResetLog(text, data[1]); break;
    default: Lookup(text, data[1]); break;
    }
    return 0;
}

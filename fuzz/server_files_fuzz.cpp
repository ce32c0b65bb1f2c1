// Files a server's folder holds, which its own programs and people write:
// "Departments.json", a reset log, the values of "_MLOOKUP.TXT" lines, the
// monitoring list "MonList.sys", the shop-floor layout "mgpos.json" and the
// first lines of a current-shift file and of a finished shift's ".MON" file.
//
// Input: the first byte picks the file (modulo 7), the second a detail (the
// base address of the reset log, the look-up's multiplier and standard),
// the rest is the text. Any crash, hang or sanitizer report is a fault, and
// so is a broken promise checked below.
#include "activity/part_numbers/part_lookup_file.h"
#include "foundation/json_writer.h"
#include "machines/config/machine_configuration.h"
#include "machines/config/server_file_text.h"
#include "machines/log/analyzer_report.h"
#include "machines/production/cycle_standard.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/department_dashboard/dashboard_departments.h"
#include "monitoring/shift_start/shift_start_report.h"
#include "monitoring/shift_start/shift_start_rows.h"
#include "monitoring/shop_floor_dashboard/shop_floor_layout.h"
#include "monitoring/table_dashboard/monitoring_list.h"
#include "shell/monitoring_dialogs/monitoring_list_files.h"
#include "shell/settings/settings_file_io.h"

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

// Machines of server 0, one of them not monitored, and one of another
// server, as the servers' configuration names them; made once.
MachineRegistry& Machines()
{
    static MachineRegistry* registry = [] {
        auto* made = new MachineRegistry;
        const auto add = [made](MachineSpecifier machine, std::string name, bool monitored) {
            MachineConfiguration configuration;
            configuration.name = std::move(name);
            if (monitored)
                configuration.monitoring.sources.default_source = SourceSelectors::kBoard;
            made->ApplyConfiguration(machine, std::move(configuration));
        };
        add({0, 0, 0}, "MILL 1", true);
        add({0, 1, 7}, "LATHE 15", true);
        add({0, 2, 3}, "IDLE", false);
        add({1, 4, 4}, "OTHER SERVER", true);
        return made;
    }();
    return *registry;
}

// "MonList.sys" as the table dashboards, the shop-floor dashboard, the shift
// start and the list dialog read it; the dialog's files read back as the
// items they were written from.
void MonitoringListFile(std::string_view bytes)
{
    MachineRegistry& registry = Machines();
    const std::vector<std::string> lines = SplitTextLines(ServerFileText(bytes));
    const MonitoringList list = BuildMonitoringList(lines, registry);
    int slots = 0;
    for (const auto& slot : list.machine_slots)
        slots += slot.has_value();
    Require(slots <= list.machine_count);
    Require(static_cast<std::size_t>(list.machine_count) + list.main_titles.size() + list.subtitles.size() <=
            lines.size());

    (void)ShownSlots(lines, registry);
    for (const MachineSpecifier& machine : ShiftStartMachinesFromText(ServerFileText(bytes), registry))
        Require(machine.IsValid());

    const std::vector<std::u16string> items = MonitoringListItemsFromText(SettingsTextFromFileBytes(bytes));
    const MonitoringListFiles files = FormatMonitoringListFiles(items, registry);
    // An item that ends in a CR (the line ended CR CR LF) loses it in the
    // file's text mode, as it always did; the others read back as written.
    for (const std::u16string& item : items)
        if (item.ends_with(u'\r'))
            return;
    Require(MonitoringListItemsFromText(SettingsTextFromFileBytes(files.list)) == items);
}

// "mgpos.json": what is read is written back and read again unchanged. The
// file written holds all 128 places whatever was read, so only inputs with
// bit 0 of the detail pay for it.
void ShopFloorLayoutFile(std::string_view text, std::uint8_t detail)
{
    const ShopFloorLayout layout = ParseShopFloorLayout(text);
    Require(layout.multiplier >= kSmallestIconScale && layout.multiplier <= kLargestIconScale);
    if (!(detail & 1))
        return;
    const StringResult written = DumpJson(ShopFloorLayoutToJson(layout));
    Require(written.error == 0);
    const ShopFloorLayout again = ParseShopFloorLayout(written.text);
    Require(again.placements == layout.placements && again.multiplier == layout.multiplier &&
            again.left == layout.left && again.top == layout.top && again.right == layout.right &&
            again.bottom == layout.bottom);
}

// A shift's first lines as the "Shift start" dialog lists and reports them.
void ShiftStartFile(std::string_view text, bool current)
{
    std::istringstream in{std::string(text)};
    const ShiftStartTexts texts = current ? ReadCurrentShiftStart(in) : ReadPreviousShiftStart(in);
    const std::string name = texts.cycle_start;  // any bytes, as a name from a server may be
    (void)ShiftStartListText(name, texts.date, texts.shift_start, texts.cycle_start);
    const ShiftStartRow row = MakeShiftStartRow(name, texts);
    const std::string report = ShiftStartReportText({&row});
    Require(report.ends_with("\r\n"));
    const std::string field = ShiftStartReportName(name);
    Require(field.size() >= 2 && field.front() == '"' && field.back() == '"');
}

}  // namespace

// The JSON values and the registry's look-ups allocate many small blocks that
// come and go. Under the default quarantine of 256 MB each lands on fresh
// pages; 16 MB still holds what the last few inputs freed, at twice the rate.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    switch (data[0] % 7) {
    case 0:
        for (const DashboardDepartment& department : ParseDashboardDepartments(text))
            (void)department.states.size();
        break;
    case 1: ResetLog(text, data[1]); break;
    case 2: Lookup(text, data[1]); break;
    case 3: MonitoringListFile(text); break;
    case 4: ShopFloorLayoutFile(text, data[1]); break;
    case 5: ShiftStartFile(text, true); break;
    default: ShiftStartFile(text, false); break;
    }
    return 0;
}

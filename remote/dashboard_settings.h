#pragma once

#include "foundation/color_text.h"
#include "platform/core/log_font.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace ovra {

class JsonValue;

// How the dashboards show OEE figures.
struct OeeDisplaySettings {
    double first_limit = 0.5;   // 0..1, below it a figure is bad
    double second_limit = 0.8;  // 0..1, from it on a figure is good
    bool show_availability = true;
    bool show_performance = true;
    bool show_quality = true;
    bool show_utilization = true;
    std::int32_t decimal_places = 0;               // 0 or more
    ColorRef good_color = MakeColorRef(0, 255, 0);     // green
    ColorRef warning_color = MakeColorRef(255, 128, 0);  // orange
    ColorRef bad_color = MakeColorRef(255, 0, 0);       // red

    friend bool operator==(const OeeDisplaySettings&, const OeeDisplaySettings&) = default;
};

// The display settings every dashboard shares: the "global" object of
// "Dashboard.json" (and the "options" of a server's configuration), plus the
// four fonts of "C2Fonts.sys", which no JSON carries.
struct DashboardSettings {
    bool pieces = false;  // counts are shown as pieces
    bool show_job_number = false;
    bool timeline_part_number = true;
    bool timeline_count = true;
    bool timeline_ideal = true;
    bool timeline_last_cycle = true;
    bool timeline_operator = true;
    bool timeline_oee = true;
    bool shift_goal_best_case = true;
    bool shift_goal_achievable = true;
    double shift_goal_accuracy = 0.1;  // tolerance of the goal colours
    OeeDisplaySettings oee;
    LogFont editor_font = DefaultEditorFont();
    LogFont printer_font = DefaultPrinterFont();
    LogFont rs232_font = DefaultRs232Font();
    LogFont dashboard_font = DefaultDashboardFont();

    static LogFont DefaultEditorFont();
    static LogFont DefaultPrinterFont();
    static LogFont DefaultRs232Font();
    static LogFont DefaultDashboardFont();

    friend bool operator==(const DashboardSettings&, const DashboardSettings&) = default;
};

// Reads a "global" (or "options") object on top of the record's defaults,
// fonts included. Any value may be given: a non-object reads every key as
// missing. Note the reading defaults differ from the record's: an "oee"
// object without its flags reads them false, a missing "limits" gives 0 and 0.
DashboardSettings GetDashboardSettingsFromJson(const JsonValue& global);
OeeDisplaySettings GetOeeDisplaySettingsFromJson(const JsonValue& oee);
// The writers; the fonts are not written.
JsonValue DashboardSettingsToJson(const DashboardSettings& settings);
JsonValue OeeDisplaySettingsToJson(const OeeDisplaySettings& settings);

// What a server's "options" replace: everything but the pieces flag, the six
// timeline flags and the four fonts, which stay the station's own.
DashboardSettings MergeServerDashboardOptions(const DashboardSettings& current, DashboardSettings from_server);

// The application's one copy of the settings. Reply handlers replace it on
// the network thread while dashboards read it on the UI thread: both go
// through this guard and only ever see whole records.
class DashboardSettingsGuard {
public:
    DashboardSettingsGuard() = default;
    DashboardSettingsGuard(const DashboardSettingsGuard&) = delete;
    DashboardSettingsGuard& operator=(const DashboardSettingsGuard&) = delete;

    DashboardSettings Get() const;
    void Replace(DashboardSettings settings);
    // Applies `change` to the record under the guard: a read-and-replace
    // that no other writer can split.
    template <class Change>
    void Update(Change&& change) {
        std::lock_guard lock(mutex_);
        change(settings_);
    }

private:
    mutable std::mutex mutex_;
    DashboardSettings settings_;  // guarded by mutex_
};

// The guard's settings; the defaults when a window was made without one.
inline DashboardSettings SettingsOrDefaults(const DashboardSettingsGuard* guard)
{
    return guard != nullptr ? guard->Get() : DashboardSettings{};
}

}  // namespace ovra

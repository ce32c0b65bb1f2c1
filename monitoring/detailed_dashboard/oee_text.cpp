/*
 * Builds the cell text from left to right, a helper appending one labelled percentage for each
 * flag that is on. With availability and quality on, no decimals and ratios 0.9, 0.8 and 1.0 for
 * availability, performance and quality, the result is "A:90 Q:100 OEE:72".
 */
#include "monitoring/detailed_dashboard/oee_text.h"

#include "machines/history/history_statistics.h"
#include "monitoring/charts/percent_text.h"
#include "remote/dashboard_settings.h"

#include <string_view>

namespace ovra {

std::u16string FormatOeeText(const OeeDisplaySettings& settings, const ShiftSummary& ratios)
{
    std::u16string text;
    const auto part = [&](std::u16string_view label, double ratio) {
        if (!text.empty()) {
            text += u' ';
        }
        text += label;
        std::u16string percent = FormatPercent(ratio * 100, settings.decimal_places);
        percent.pop_back();  // the cell's header carries the unit
        text += percent;
    };
    if (settings.show_utilization) {
        part(u"U:", ratios.cycle_utilisation);
    }
    if (settings.show_availability) {
        part(u"A:", ratios.availability);
    }
    if (settings.show_performance) {
        part(u"P:", ratios.performance);
    }
    if (settings.show_quality) {
        part(u"Q:", ratios.quality);
    }
    if (settings.show_availability || settings.show_performance || settings.show_quality) {
        // The product takes all three ratios, including those whose own flag is off, so hiding a
        // factor does not change the OEE shown.
        part(u"OEE:", ratios.availability * ratios.performance * ratios.quality);
    }
    return text;
}

}  // namespace ovra

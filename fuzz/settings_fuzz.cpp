// The station's settings files, as the start-up reads them from its setup
// folder (which other programs and people edit): "EColors.sys",
// "PColors.sys", "Dashboard.json", "C2Fonts.sys", "GraphColor.sys",
// "MonList2.sys", "Margins.sys", "ovraconf.json" and "OVRACONF.SYS".
//
// Input: the first byte picks the file (modulo 9), the rest is its bytes,
// read in text mode as the station reads them.
// Any crash, hang or sanitizer report is a fault, and so is a broken promise:
// what a reader makes of a file the station wrote itself must be what it
// wrote, so that saving the settings never changes them (after the first
// round, which may bring odd values to their rule).
#include "machines/config/graph_color_settings.h"
#include "nc/backplot_colors.h"
#include "nc/editor_colors.h"
#include "remote/dashboard_rotation.h"
#include "remote/dashboard_settings.h"
#include "shell/settings/color_files.h"
#include "shell/settings/dashboard_file.h"
#include "shell/settings/font_file.h"
#include "shell/settings/graph_color_file.h"
#include "shell/settings/legacy_rotation_line.h"
#include "shell/settings/margins_file.h"
#include "shell/settings/server_list_files.h"
#include "shell/settings/settings_file_io.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace ovra;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// What a writer wrote, as the next start reads it back.
std::string ReadBack(const std::string& written)
{
    return SettingsTextFromFileBytes(written);
}

std::string ReadBack(const std::optional<std::string>& written)
{
    Require(written.has_value());  // every value read can be written
    return SettingsTextFromFileBytes(*written);
}

// Read, written and read again must then stay the same.
template <class Read, class Write>
void Settles(std::string_view text, Read read, Write write)
{
    const auto once = read(ReadBack(write(read(text))));
    Require(read(ReadBack(write(once))) == once);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string read_text =
        SettingsTextFromFileBytes(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    const std::string_view text(read_text);
    switch (data[0] % 9) {
    case 0:
        Settles(
            text,
            [](std::string_view t) {
                EditorColors colors;
                ParseEditorColorsFile(t, colors);
                return colors;
            },
            FormatEditorColorsFile);
        break;
    case 1:
        Settles(
            text,
            [](std::string_view t) {
                BackplotColors colors;
                ParseBackplotColorsFile(t, colors);
                return colors;
            },
            FormatBackplotColorsFile);
        break;
    case 2: {
        const auto read = ParseDashboardFile(text);
        if (!read)
            break;
        const auto once = ParseDashboardFile(ReadBack(FormatDashboardFile(read->settings, read->rotation)));
        Require(once.has_value());
        const auto twice = ParseDashboardFile(ReadBack(FormatDashboardFile(once->settings, once->rotation)));
        Require(twice && twice->settings == once->settings && twice->rotation == once->rotation);
        for (const Ticks t : once->rotation.display_times)
            Require(t == 0 || (t >= DashboardRotation::kShortestDisplay && t <= DashboardRotation::kLongestDisplay));
        break;
    }
    case 3:
        Settles(
            text,
            [](std::string_view t) {
                DashboardSettings settings;
                ParseFontsFile(t, settings);
                return settings;
            },
            FormatFontsFile);
        break;
    case 4: {
        GraphColorSettings colors;
        for (const StateColorLine& line : ParseGraphColorFile(text, colors))
            Require(line.state_name != "_AVAILABILITY_" && line.state_name != "_PERFORMANCE_" &&
                    line.state_name != "_QUALITY_" && line.state_name != "_OEE_");
        break;
    }
    case 5: {
        DashboardDisplayTimes times{};
        (void)ApplyLegacyRotationLine(text, times);
        for (const Ticks t : times)
            Require(t == 0 || (t >= DashboardRotation::kShortestDisplay && t <= DashboardRotation::kLongestDisplay));
        break;
    }
    case 6:
        Settles(
            text,
            [](std::string_view t) {
                MarginSettings settings;
                ParseMarginsFile(t, settings);
                return settings;
            },
            FormatMarginsFile);
        break;
    case 7:
        Settles(
            text, [](std::string_view t) { return ParseServerListJson(t); },
            [](const std::vector<RemoteServerEntry>& servers) { return FormatServerListJson(servers); });
        break;
    default:
        Settles(
            text, [](std::string_view t) { return ParseLegacyServerFile(t); }, FormatLegacyServerFile);
        break;
    }
    return 0;
}

// The station's settings and position files, as the start-up and the
// windows read them from its folders (which other programs and people edit):
// "EColors.sys", "PColors.sys", "Dashboard.json", "C2Fonts.sys",
// "GraphColor.sys", "MonList2.sys", "Margins.sys", "ovraconf.json",
// "OVRACONF.SYS", "ComConf.sys", "RemoteMchList.sys", "MwndPos.txt",
// "Explorer.sys", "mdpos.sys", "mcdpos.sys", "ViewDetailPie.SYS",
// "ViewDetail.json", "mgpos.json" and "COMMAND.TXT".
//
// Input: the first byte picks the file (modulo 19), the rest is its bytes,
// read in text mode for the first nine as the station reads them, as they
// are for the others (whose readers take the bytes themselves).
// Any crash, hang or sanitizer report is a fault, and so is a broken promise:
// what a reader makes of a file the station wrote itself must be what it
// wrote, so that saving the settings never changes them (after the first
// round, which may bring odd values to their rule).
#include "foundation/json_reader.h"
#include "foundation/json_value.h"
#include "foundation/json_writer.h"
#include "machines/config/graph_color_settings.h"
#include "monitoring/all_machines/machine_display_position.h"
#include "monitoring/detailed_graph/view_detail_file.h"
#include "monitoring/shift_pie/shift_pie_placement.h"
#include "monitoring/shop_floor_dashboard/shop_floor_layout.h"
#include "monitoring/table_dashboard/dashboard_position_file.h"
#include "nc/backplot_colors.h"
#include "nc/editor_colors.h"
#include "remote/dashboard_rotation.h"
#include "remote/dashboard_settings.h"
#include "remote/dialogs/remote_machine_list_file.h"
#include "serial/serial_setup_file.h"
#include "shell/explorer/explorer_bar_state.h"
#include "shell/frame/window_placement.h"
#include "shell/frame_tick/command_file.h"
#include "shell/settings/color_files.h"
#include "shell/settings/dashboard_file.h"
#include "shell/settings/font_file.h"
#include "shell/settings/graph_color_file.h"
#include "shell/settings/legacy_rotation_line.h"
#include "shell/settings/margins_file.h"
#include "shell/settings/server_list_files.h"
#include "shell/settings/settings_file_io.h"
#include "shell/startup/command_line.h"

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

// The same for a file read as it is, bytes for bytes.
template <class Read, class Write>
void SettlesAsWritten(std::string_view bytes, Read read, Write write)
{
    const auto once = read(write(read(bytes)));
    Require(read(write(once)) == once);
}

// A position read back from what its writer wrote is the position itself.
template <class Read, class Write>
void ReadsBack(std::string_view bytes, Read read, Write write)
{
    if (const auto position = read(bytes))
        Require(read(write(*position)) == position);
}

std::string ExplorerText(double ratio, const SizingBarState& state)
{
    std::ostringstream out;
    WriteExplorerBarState(out, ratio, state);
    return out.str();
}

void ExplorerFile(std::string_view bytes)
{
    std::istringstream in{std::string(bytes)};
    double ratio = kDefaultSplitRatio;
    SizingBarState state;
    if (!ReadExplorerBarState(in, ratio, state))
        return;
    Require(ratio >= kMinSplitRatio && ratio <= kMaxSplitRatio);
    const std::string written = ExplorerText(ratio, state);
    std::istringstream again(written);
    double ratio_again = kDefaultSplitRatio;
    SizingBarState state_again;
    Require(ReadExplorerBarState(again, ratio_again, state_again));
    Require(ExplorerText(ratio_again, state_again) == written);
}

std::string LayoutText(const ShopFloorLayout& layout)
{
    StringResult text = DumpJson(ShopFloorLayoutToJson(layout));
    Require(text.error == 0);  // every layout read can be written
    return std::move(text.text);
}

// As ReadShopFloorLayout reads the file.
ShopFloorLayout LayoutFrom(std::string_view bytes)
{
    const JsonParseResult parsed = ParseJson(bytes, JsonDepthLimit{512, 0});
    if (parsed.error != 0 || !parsed.value.IsObject())
        return ShopFloorLayoutFromJson(JsonValue::Null());
    return ShopFloorLayoutFromJson(parsed.value);
}

void ShopFloorFile(std::string_view bytes)
{
    const ShopFloorLayout once = LayoutFrom(LayoutText(LayoutFrom(bytes)));
    Require(once.multiplier >= kSmallestIconScale && once.multiplier <= kLargestIconScale);
    Require(LayoutText(LayoutFrom(LayoutText(once))) == LayoutText(once));
}

// Every name a start writes reads back as written; what would not is never
// written.
void CommandFile(std::string_view bytes)
{
    const std::vector<std::string> lines = CommandFileLines(bytes);
    for (const std::string& line : lines)
        Require(!line.empty() && line.find('\n') == std::string::npos);
    const std::vector<std::string> arguments = StartArguments(lines, "/station/work");
    std::string written;
    for (const std::string& argument : arguments)
        written += argument + "\n";
    Require(CommandFileLines(written) == arguments);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::uint8_t file = data[0] % 19;
    const std::string read_text = file < 9 ? SettingsTextFromFileBytes(bytes) : std::string();
    const std::string_view text(read_text);
    switch (file) {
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
    case 8:
        Settles(
            text, [](std::string_view t) { return ParseLegacyServerFile(t); }, FormatLegacyServerFile);
        break;
    case 9:
        SettlesAsWritten(
            bytes,
            [](std::string_view t) {
                SerialSetupArray table;
                ParseSerialSetupFile(t, table);
                return table;
            },
            FormatSerialSetupFile);
        break;
    case 10:
        SettlesAsWritten(
            bytes, [](std::string_view t) { return ParseRemoteMachineList(t, kRemoteMachineListFileName); },
            FormatRemoteMachineList);
        break;
    case 11:
        ReadsBack(bytes, ParseWindowPlacement, FormatWindowPlacement);
        break;
    case 12:
        ExplorerFile(bytes);
        break;
    case 13: {
        const DashboardPositionRead read = ParseDashboardPosition(bytes);
        const std::string written = FormatDashboardPosition(read.position);
        const DashboardPositionRead again = ParseDashboardPosition(written);
        Require(again.complete && FormatDashboardPosition(again.position) == written);
        break;
    }
    case 14:
        ReadsBack(bytes, ParseMachineDisplayPosition, FormatMachineDisplayPosition);
        break;
    case 15:
        ReadsBack(bytes, ParseShiftPiePlacement, FormatShiftPiePlacement);
        break;
    case 16:
        ReadsBack(bytes, ParseViewDetailFile, [](const Rect& window) {
            const std::optional<std::string> written = FormatViewDetailFile(window);
            Require(written.has_value());
            return *written;
        });
        break;
    case 17:
        ShopFloorFile(bytes);
        break;
    default:
        CommandFile(bytes);
        break;
    }
    return 0;
}

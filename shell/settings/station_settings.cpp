/*
 * Keeps the station's settings records and moves them between memory and the settings files.
 * LoadSettingsFiles fills the server list first, since the per-server files are found through it,
 * and then reads the rest in an order in which later files may override earlier ones. What the
 * server files say about machines goes into the registry rather than into this object. The save
 * methods write from the current records or from the folder object's list. Dashboard settings are
 * reached only through their guard, because another thread replaces them.
 */
#include "shell/settings/station_settings.h"

#include "shell/frame_tick/remote_menu_flags.h"

#include "foundation/app_path_configuration.h"
#include "machines/config/machine_configuration.h"
#include "machines/config/monitoring_configuration_set.h"
#include "machines/legacy/legacy_mon_setup.h"
#include "machines/log/logger.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "shell/settings/color_files.h"
#include "shell/settings/dashboard_file.h"
#include "shell/settings/font_file.h"
#include "shell/settings/graph_color_file.h"
#include "shell/settings/legacy_rotation_line.h"
#include "shell/settings/margins_file.h"
#include "shell/settings/server_list_files.h"
#include "shell/settings/settings_file_io.h"

#include <algorithm>
#include <limits>

namespace ovra {
namespace {

constexpr std::string_view kDncConfigurationFileName = "CorlaConf.sys";

// Server indexes are 16 bits wide wherever machines are addressed.
constexpr std::size_t kMaxServers = std::size_t{std::numeric_limits<std::uint16_t>::max()} + 1;

}  // namespace

StationSettings::StationSettings(AppPathConfiguration& folders, MachineRegistry& registry,
                                 std::shared_ptr<ILogger> logger)
    : folders_(folders), registry_(registry), logger_(logger ? std::move(logger) : GetLogger())
{
}

std::filesystem::path StationSettings::SetupFolder() const
{
    return folders_.GetSetupFolder();
}

void StationSettings::SetDefaultSettings()
{
    editor_colors = EditorColors{};
    backplot_colors = BackplotColors{};
    graph_colors = GraphColorSettings{};
    editor_options = EditorOptions{};
    TransferEditedFile = 0;
    RememberEditorFolder = 0;
    // The list is taken as it stands at the call, so setting defaults before LoadSettingsFiles
    // uses whatever servers the folder object already has.
    const std::vector<RemoteServerEntry> servers = folders_.GetServers();
    EditorDefaultFolder = servers.empty() ? folders_.GetSiblingDataFolder() : servers.front().path;
    departments.Assign(std::vector<DepartmentShift>{});
    dashboard.Replace(DashboardSettings{});
}

void StationSettings::LoadSettingsFiles()
{
    // Has to come first: the loop below counts the servers this stores, and LoadServerFiles takes
    // each install folder from them.
    LoadServerList();

    const std::filesystem::path setup = SetupFolder();
    if (const auto text = ReadSettingsFile(setup, kEditorColorsFileName))
        ParseEditorColorsFile(*text, editor_colors);

    // The count is taken again, under the folder object's lock, before each
    // server.
    for (std::size_t server = 0; server < std::min(folders_.GetServers().size(), kMaxServers); ++server)
        LoadServerFiles(server);

    if (const auto text = ReadSettingsFile(setup, kBackplotColorsFileName))
        ParseBackplotColorsFile(*text, backplot_colors);

    if (const auto text = ReadSettingsFile(setup, kMarginsFileName)) {
        // The copy starts from the current values, so a file that breaks off early changes just
        // the fields before the break. The initialisers follow the member order of MarginSettings;
        // the last two are both 32-bit integers, so swapping them would still compile.
        MarginSettings margins{editor_options, EditorDefaultFolder, StartMinimized, RememberEditorFolder};
        ParseMarginsFile(*text, margins);
        editor_options = margins.options;
        EditorDefaultFolder = std::move(margins.editor_default_folder);
        StartMinimized = margins.start_minimized;
        RememberEditorFolder = margins.remember_editor_folder;
    }

    if (const auto text = ReadSettingsFile(setup, kDashboardFileName)) {
        if (auto content = ParseDashboardFile(*text)) {
            // The fonts return to their defaults here; "C2Fonts.sys" follows.
            dashboard.Replace(std::move(content->settings));
            // Assigned before the "::::" line is applied, because this replaces the display times
            // which that line changes.
            dashboard_rotation = content->rotation;
        }
    }

    // An older station kept three display times and the pieces flag in the
    // monitoring list; that line overrides "Dashboard.json".
    if (const auto text = ReadSettingsFile(setup, kMonitoringList2FileName)) {
        // The display times change in place inside the call. The pieces flag belongs to the
        // guarded dashboard settings, so it comes back as a result and is stored through Update.
        if (const auto pieces = ApplyLegacyRotationLine(*text, dashboard_rotation.display_times))
            dashboard.Update([&](DashboardSettings& s) { s.pieces = *pieces; });
    }

    if (const auto text = ReadSettingsFile(setup, kFontsFileName))
        dashboard.Update([&](DashboardSettings& s) { ParseFontsFile(*text, s); });
}

void StationSettings::LoadServerList()
{
    std::vector<RemoteServerEntry> servers = ReadServerListFiles(SetupFolder());
    // front() is valid because ReadServerListFiles returns at least one entry, and it is read
    // before the list is moved away. An empty folder leaves the flags as they were.
    if (!servers.front().path.empty())
        RemoteMenuFlags = RequestRemoteMenus(RemoteMenuFlags);
    folders_.SetServers(std::move(servers));
}

void StationSettings::LoadServerFiles(std::size_t server_index)
{
    // The narrowing cast below would turn 65536 into 0 and load the files as those of the first
    // server.
    if (server_index >= kMaxServers)
        return;
    const auto server = static_cast<std::uint16_t>(server_index);
    const std::filesystem::path folder = folders_.GetSetupFolder(folders_.GetServerRoot(server));
    const std::filesystem::path dnc_file = folder / kDncConfigurationFileName;
    registry_.ApplyConfigurationSet(MachineConfigurationSet::LegacyLoadDnc(dnc_file, server, nullptr, *logger_));

    // Whether this server's machines were configured from "MonSetup.sys":
    // only then do the state names of its "GraphColor.sys" recolour them
    // (later servers are judged on their own).
    bool from_json = false;
    MonitoringConfigurationSet monitoring = ReadJsonMonitoringSet(folder / kMonitoringJsonFileName, server, &from_json);
    if (!from_json)
        monitoring = ReadLegacyMonSetup(folder / kLegacyMonSetupFileName, server, nullptr, *logger_);
    // Applied before the graph colours, since RecolorServerStates looks the state names up in the
    // registry's machines.
    registry_.ApplyMonitoringSet(monitoring);

    if (const auto text = ReadSettingsFile(folder, kGraphColorFileName)) {
        // All servers share graph_colors, so a later server's file is parsed over what earlier
        // ones left.
        const std::vector<StateColorLine> states = ParseGraphColorFile(*text, graph_colors);
        if (!from_json && !states.empty())
            RecolorServerStates(server, states);
    }
}

void StationSettings::RecolorServerStates(std::uint16_t server, const std::vector<StateColorLine>& lines)
{
    for (MachineSpecifier machine(server, 0, 0); machine.IsValid(); machine.Next()) {
        LockedMachine locked(registry_.GetMachine(machine));
        MachineStateTable& table = locked.RawConfiguration().monitoring.states;
        // Lines are applied in list order, so if a state name occurs twice the last colour stands.
        for (const StateColorLine& line : lines) {
            const MachineStatus status = table.IdByName(line.state_name);
            // An unmatched state has no colour of its own: the table would
            // give this one to "no monitor" instead.
            if (status.state.kind == StateKind::None || status.state.kind == StateKind::Unmatched)
                continue;
            // Works on a copy of the whole definition, so that only the colour changes and the
            // state's other properties are set back as they were.
            StateDefinition definition = table.DefinitionFor(status);
            definition.color = line.color;
            table.Set(status, std::move(definition));
        }
    }
}

void StationSettings::SaveFontSettings()
{
    // Calling an empty std::function throws, and the request stays empty until SetRelayoutRequest
    // installs one.
    if (relayout_request_)
        relayout_request_();
    WriteSettingsFile(SetupFolder(), kFontsFileName, FormatFontsFile(dashboard.Get()));
}

void StationSettings::SaveMarginSettings()
{
    const MarginSettings margins{editor_options, EditorDefaultFolder, StartMinimized, RememberEditorFolder};
    WriteSettingsFile(SetupFolder(), kMarginsFileName, FormatMarginsFile(margins));
}

void StationSettings::SaveDashboardSettings()
{
    // Without a formatted text the existing file is left alone.
    if (const auto text = FormatDashboardFile(dashboard.Get(), dashboard_rotation))
        WriteSettingsFile(SetupFolder(), kDashboardFileName, *text);
}

void StationSettings::SaveRemoteSettings()
{
    WriteServerListFiles(SetupFolder(), folders_.GetServers());
    // Nothing here withdraws an earlier menu request: with an empty first folder the flags keep
    // their value.
    if (!folders_.GetServerRoot(0).empty())
        RemoteMenuFlags = RequestRemoteMenus(RemoteMenuFlags);
}

void StationSettings::SaveEditorColors()
{
    WriteSettingsFile(SetupFolder(), kEditorColorsFileName, FormatEditorColorsFile(editor_colors));
}

void StationSettings::SaveBackplotColors()
{
    WriteSettingsFile(SetupFolder(), kBackplotColorsFileName, FormatBackplotColorsFile(backplot_colors));
}

}  // namespace ovra

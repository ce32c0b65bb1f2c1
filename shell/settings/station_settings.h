#pragma once

#include "foundation/remote_server_entry.h"
#include "machines/config/graph_color_settings.h"
#include "nc/backplot_colors.h"
#include "nc/editor_colors.h"
#include "remote/dashboard_rotation.h"
#include "remote/dashboard_settings.h"
#include "remote/department_shifts.h"
#include "shell/settings/editor_options.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace ovra {

class AppPathConfiguration;
class ILogger;
class MachineRegistry;
struct StateColorLine;

// The station's display and editor settings: the records the application
// object owns, the shell's global options, and the readers and writers of
// the settings files in "_SETUP" (and of the server files read at start-up).
//
// The UI thread alone uses the records, except the dashboard settings: the
// network thread's configuration reply replaces them, so every read and write
// of them here goes through `dashboard`, the guard the remote client is
// handed as well.
//
// No reader reports anything: what cannot be read keeps its value. No writer
// reports a file it cannot write.
class StationSettings {
public:
    // `folders` and `registry` outlive the object. The server files'
    // readers report damaged files to `logger`; null: the station's logger.
    StationSettings(AppPathConfiguration& folders, MachineRegistry& registry,
                    std::shared_ptr<ILogger> logger = nullptr);
    StationSettings(const StationSettings&) = delete;
    StationSettings& operator=(const StationSettings&) = delete;

    // --- the records, at their defaults when built ---
    EditorColors editor_colors;
    BackplotColors backplot_colors;
    GraphColorSettings graph_colors;  // from the servers; never written
    EditorOptions editor_options;
    DashboardRotation dashboard_rotation;
    DepartmentShiftList departments;  // the servers' shift plans; guarded on its own
    DashboardSettingsGuard dashboard;  // with the four fonts

    // --- the shell's global options ---
    std::int32_t StartMinimized = 0;        // minimise the main frame at start-up
    std::int32_t RememberEditorFolder = 0;  // the file dialogs start where the last one ended
    std::int32_t TransferEditedFile = 0;    // offer the edited file for transfer; in no file
    std::filesystem::path EditorDefaultFolder;  // the editor's and explorer's start folder
    // 0: no server with an install folder is configured. 1 and 2 ask the main
    // frame to add its remote menus (without and with documents open), 4 and
    // 8 record that it did.
    std::int32_t RemoteMenuFlags = 0;

    // The start-up defaults, in order: editor colours, backplot colours,
    // graph colours, editor options, the transfer and remember options (not
    // StartMinimized), the default folder (the first server's install
    // folder, or "_OvraDNC" beside the program folder without servers), the
    // department list, the dashboard settings. The rotation stays.
    void SetDefaultSettings();

    // Reads, in order: the server list into the folder object; "EColors.sys";
    // for each server "CorlaConf.sys", "Monitoring.json" (or "MonSetup.sys")
    // into the registry and "GraphColor.sys"; "PColors.sys"; "Margins.sys";
    // "Dashboard.json"; the "::::" line of "MonList2.sys"; "C2Fonts.sys".
    void LoadSettingsFiles();
    // One server's files from its install folder (as LoadSettingsFiles reads
    // them): its machines' configurations and its graph colours. For a
    // server whose entry changed while the station runs; nothing for an
    // index past the 16-bit server indexes.
    void LoadServerFiles(std::size_t server);

    // --- writers, each callable on its own (dialogs call them on OK) ---
    // "C2Fonts.sys"; asks the live dashboards to lay out again first.
    void SaveFontSettings();
    void SaveMarginSettings();     // "Margins.sys"
    void SaveDashboardSettings();  // "Dashboard.json"
    // "OVRACONF.SYS" and "ovraconf.json" from the folder object's list; asks
    // for both remote menus (RequestRemoteMenus) when the first server has an
    // install folder.
    void SaveRemoteSettings();
    void SaveEditorColors();    // "EColors.sys"
    void SaveBackplotColors();  // "PColors.sys"

    // What SaveFontSettings calls before it writes: the dashboard registry's
    // relayout request, installed once the registry exists.
    void SetRelayoutRequest(std::function<void()> request) { relayout_request_ = std::move(request); }

private:
    std::filesystem::path SetupFolder() const;
    void LoadServerList();
    void RecolorServerStates(std::uint16_t server, const std::vector<StateColorLine>& lines);

    AppPathConfiguration& folders_;
    MachineRegistry& registry_;
    std::shared_ptr<ILogger> logger_;
    std::function<void()> relayout_request_;
};

}  // namespace ovra

#pragma once

#include "monitoring/department_dashboard/dashboard_departments.h"
#include "shell/startup/hand_over_client.h"

#include <chrono>
#include <deque>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class QPrinter;
class QSettings;
class QTimer;

namespace ovra {

class AppEditorHost;
class AppPathConfiguration;
class CalculatorWindows;
class CMainFrame;
class DashboardRegistry;
class EditorDocumentTemplate;
class HandOverListener;
class HttpClientManager;
class ILogger;
class MachineRegistry;
class PendingOpenSet;
class RecentFileList;
class RemoteServerClient;
class ScopedEditorHost;
class SerialConnectionManager;
class ServerOnlineFlags;
class SessionState;
class SingleInstance;
class StationSettings;
class TextEditDocument;
class TextEditPlot;
class TextEditView;
struct BackplotColors;
struct DocumentPosition;
struct RemoteServerEntry;

// The application object. main() keeps it as a local variable, so it is
// destroyed (stopping the connection managers and joining their threads)
// before the process-wide function-local objects (registry, logger, folders)
// that those threads use.
//
// It makes the QApplication only when none exists yet: a test that made its
// own keeps it.
class COVRADNCApp {
public:
    // What start-up takes from outside. Every member left empty is the
    // process-wide object; tests put in their own (a program folder of
    // their own, a quiet logger, quick time-outs).
    struct Services {
        std::shared_ptr<AppPathConfiguration> folders;  // the program folder and the server list
        MachineRegistry* registry = nullptr;
        SessionState* session = nullptr;
        std::shared_ptr<ILogger> logger;
        std::shared_ptr<QSettings> profile;    // where the recent-file list is kept; empty: StationProfile() in "_SETUP"
        std::function<std::shared_ptr<HttpClientManager>()> make_http_manager;  // empty: default time-outs
        std::string instance_name;             // empty: the executable's file name without extension
        std::filesystem::path runtime_folder;  // of the hand-over socket; empty: the user's
        std::chrono::milliseconds hand_over_wait = HandOverClient::kWait;  // a second start's wait for the first
    };

    COVRADNCApp(int& argc, char** argv);
    COVRADNCApp(int& argc, char** argv, Services services);
    ~COVRADNCApp();
    COVRADNCApp(const COVRADNCApp&) = delete;
    COVRADNCApp& operator=(const COVRADNCApp&) = delete;

    // The start-up sequence. True: run the event loop. False: end the program,
    // either because this start handed over to a running instance
    // (EndedAsSecondStart) or because the main frame could not be made.
    bool InitInstance();
    bool EndedAsSecondStart() const { return second_start_; }

    // InitInstance, then the event loop; returns the process exit code.
    int Run();

    // The idle pass: opens each name of the PendingOpenSet that is a regular
    // file (or a link to one) in the editor at line 0, and empties the set.
    // Armed as a zero-time timer whenever the set gains names.
    void OnIdle();

    // --- editor documents (shell/ovradnc_app_editor.cpp) ---
    // Every road into the editor ends here (command line, second start, a
    // drop, the recent list, the explorer, File Open). Opens the file, or
    // activates it when it is open, puts the caret on `line` (0 = first; see
    // OpenCaretPosition) with the view centred on it, ends compare mode,
    // applies the station's editor settings and lays the toolbars out. Null
    // when it cannot be opened: ".EXE", ".COM" and ".DLL" files are refused
    // with a message, and the editor reports a file it cannot read.
    TextEditDocument* OpenEditorDocument(const std::filesystem::path& path, int line);
    // The explorer's double click: false when the path does not exist;
    // otherwise the file waits for File Open, which is posted to the frame
    // and opens it at `line` without its dialog.
    bool OpenFromExplorer(const std::filesystem::path& path, int line);
    bool HasQueuedExplorerFile() const { return !queued_open_.empty(); }
    // The station's editor settings into one document (ApplySettingsToDocument).
    void ApplyEditorSettings(TextEditDocument& document);
    // Leaves the main frame's compare mode (an editor frame closed).
    void EndCompare();
    // The backplot colours into every open document's plot; a plot that
    // shows a path is repainted, rebuilt and shown in full. Without
    // arguments: the station's own colours (after the colour dialog stored
    // them).
    void BroadcastBackplotColors(const BackplotColors& colors);
    void BroadcastBackplotColors();
    DocumentPosition FirstDocumentPosition() const;
    TextEditDocument* GetNextDocument(DocumentPosition& position) const;
    std::size_t CountOpenDocuments() const;
    TextEditView* GetEditView(const TextEditDocument& document) const;
    TextEditPlot* GetPlotView(const TextEditDocument& document) const;
    EditorDocumentTemplate& GetDocumentTemplate() const { return *document_template_; }

    // --- what the application owns ---
    // The station's one printer: Print Setup changes it and every print and
    // preview of the editor uses it. Made on first use.
    QPrinter& Printer();
    CMainFrame* MainFrame() const { return main_frame_.get(); }
    // The live dashboards: made with the application, gone after the frame.
    DashboardRegistry& GetDashboardRegistry() const { return *dashboard_registry_; }
    // The department dashboard's departments: refilled from "Departments.json"
    // when that dashboard opens, copied by its rebuilds. UI thread only.
    DashboardDepartments& GetDashboardDepartments() { return dashboard_departments_; }
    StationSettings& Settings() const { return *settings_; }
    AppPathConfiguration& Folders() const { return *services_.folders; }
    PendingOpenSet& GetPendingOpenSet() const { return *pending_open_; }
    RecentFileList& GetRecentFileList() const { return *recent_files_; }
    // MonitoringFolder: where the shift file choosers start; the servers'
    // shift files at start-up, then the last ".MON" path message 32968 took.
    const std::filesystem::path& MonitoringFolder() const { return monitoring_folder_; }
    void SetMonitoringFolder(std::filesystem::path path) { monitoring_folder_ = std::move(path); }
    // The hand-over socket this instance listens on, while it does.
    bool IsTakingHandOvers() const;
    const SingleInstance* GetSingleInstance() const { return single_instance_.get(); }

    // Null before start-up made them, and after shut-down released them.
    std::shared_ptr<HttpClientManager> GetHttpClientManager() const { return http_manager_; }
    std::shared_ptr<SerialConnectionManager> GetSerialConnectionManager() const { return serial_manager_; }
    std::shared_ptr<RemoteServerClient> GetRemoteServerClient() const { return remote_client_; }
    ServerOnlineFlags* GetServerOnlineFlags() const { return online_flags_.get(); }

    // The calculator and reference-table commands of the "&Tools" menu
    // (CalculatorCommands(): 32993 "&RPM" ...): opens the command's window,
    // made on first use without a parent and kept until the application
    // ends, and brings it forward. One handler under both names.
    void OnSolver(int command_id);
    void OnTable(int command_id) { OnSolver(command_id); }
    CalculatorWindows& GetCalculatorWindows() const { return *calculator_windows_; }

    // --- the editor's station-wide commands (shell/ovradnc_app_editor.cpp) ---
    // File "&New" (57600): after the settings password, an empty document
    // with the station's settings.
    void OnFileNew();
    // File "&Open..." (57601): the explorer's queued file, else the "Open
    // file" dialog (several files) in EditorDefaultFolder, which follows the
    // last opened file while RememberEditorFolder is set.
    void OnFileOpen();
    // "Print Set&up..." (57606) on Printer().
    void OnFilePrintSetup();
    // A recent-file entry (0 = newest): opened at line 0; a file that is
    // gone is reported and leaves the list.
    void OnOpenRecentFile(std::size_t index);
    // The View menu's editor options (1949, 32875, 32876, 32870, 32873,
    // 32874, 32871): flips the option and passes it to every edit view.
    void OnToggleEditorOption(int command_id);
    // Whether the option's check mark shows.
    bool EditorOptionChecked(int command_id) const;
    // Settings, Fonts (32892 editor, 32893 printer, 32894 RS232 port window,
    // 32896 dashboard): the font dialog on the stored font; on OK the font
    // is stored (height in tenths of a point), the editor and printer fonts
    // reach every edit view, and "C2Fonts.sys" is written.
    void OnChooseFont(int command_id);
    // Settings, "&Other options..." (32930): after the password, COptions on
    // copies; on OK the print block reaches every edit view and
    // "Margins.sys" is written.
    void OnOtherOptions();
    // Settings, Colors, "&Edit..." (32890): the editor colour dialog on a
    // copy; on OK the copy is stored and "EColors.sys" written; whatever the
    // answer the stored colours then reach every view, which undoes an
    // "Apply" that was cancelled.
    void OnEditorColors();
    // Settings, Colors, "&Backplot..." (32891): the backplot colour dialog on
    // a copy; on OK stored, "PColors.sys" written and every plot given the
    // colours. Cancel changes nothing.
    void OnBackplotColors();
    // Settings, "&OvraDNC remote..." (32946): after the password, COvraConf
    // on a copy of the server list; on OK the edited list becomes the
    // station's list and is written with the remote menu request. When it
    // changed, the remote road starts again on it (RestartRemoteClient).
    void OnRemoteSettings();

    // --- commands of the whole station (shell/ovradnc_app_commands.cpp) ---
    // Help, "&Version" (57664): the About box, modal.
    void OnAppAbout();
    // Tools, "&Calculator" (32937): the desktop's calculator program.
    void OnCalculator();

private:
    bool HandOverToFirstInstance(const std::vector<std::string>& arguments);
    bool CreateMainFrame();
    void TakeHandOvers();
    void RaiseMainFrame();
    void StartRemoteClient();
    // The remote road on the folder object's new list: the windows that
    // address machines by server index close, the old client, WebSockets
    // and network thread end, servers that are gone or changed are logged
    // out of and lose their tokens, changed servers' files are read again,
    // and a new client starts offline (the next InitializeWebsocket brings
    // its servers up).
    void RestartRemoteClient(const std::vector<RemoteServerEntry>& previous);

    Services services_;
    std::unique_ptr<QApplication> application_;  // null when the process had one already
    std::vector<std::string> arguments_;         // after the program name
    bool second_start_ = false;

    std::unique_ptr<StationSettings> settings_;
    std::unique_ptr<DashboardRegistry> dashboard_registry_;
    std::unique_ptr<PendingOpenSet> pending_open_;
    std::unique_ptr<QTimer> idle_timer_;
    std::unique_ptr<RecentFileList> recent_files_;
    std::filesystem::path monitoring_folder_;
    DashboardDepartments dashboard_departments_;
    std::unique_ptr<SingleInstance> single_instance_;
    std::unique_ptr<HandOverListener> hand_over_listener_;
    std::unique_ptr<EditorDocumentTemplate> document_template_;
    std::unique_ptr<AppEditorHost> editor_host_;              // what the editor's views ask of the application
    std::unique_ptr<ScopedEditorHost> editor_host_installed_;  // while the application lives
    std::unique_ptr<CMainFrame> main_frame_;

    std::unique_ptr<ServerOnlineFlags> online_flags_;
    std::shared_ptr<HttpClientManager> http_manager_;
    std::shared_ptr<SerialConnectionManager> serial_manager_;
    std::shared_ptr<RemoteServerClient> remote_client_;
    std::unique_ptr<CalculatorWindows> calculator_windows_;
    std::unique_ptr<QPrinter> printer_;
    // The explorer's files waiting for File Open, one posted File Open each,
    // so that two quick double clicks open both and show no dialog.
    struct QueuedOpen {
        std::filesystem::path path;
        int line = 0;
    };
    std::deque<QueuedOpen> queued_open_;
};

}  // namespace ovra

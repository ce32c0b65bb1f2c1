#pragma once

#include "platform/ui/command_routing.h"
// moc cannot read the Boost and standard headers behind them; it needs only
// the bases' names.
#ifndef Q_MOC_RUN
#include "monitoring/table_dashboard/dashboard_messages.h"
#include "remote/remote_road.h"
#include "shell/frame/compare_progress.h"
#endif
#include "shell/frame/window_placement.h"
#include "shell/frame_tick/frame_menu_sink.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QDockWidget;
class QMdiArea;
class QMenu;
class QMenuBar;
class QTimer;

namespace ovra {

class AppPathConfiguration;
class CBitmapClient;
class CChildFrame;
class CDashboardWnd;
class CDetailedGraph;
class CDirWindow;
class COVRADNCApp;
class DashboardRegistry;
class FrameStation;
class MachineRegistry;
class CStatusBarEx;
class CToolBarHighColor;
class FrameCommandMap;
class FrameSerialLink;
class MachineRegistry;
class PendingOpenSet;
class RemoteServerClient;
class StationSettings;
class TextEditDocument;
class WaitCursor;
class WindowMessage;
class WindowMessageMap;
class WindowMessageTarget;
enum class ShiftFileDisplay : int;

// The station's multiple-document main window: the editor's child frames in
// an MDI area that paints the background picture, the Edit, Backplot and
// Monitoring toolbars, the status bar with the caret and insert-mode panes,
// the explorer's dock, the two menu bars (without and with open documents),
// the one-second timer, its placement in "MwndPos.txt" and the close
// sequence that logs out of every server before anything is torn down.
//
// Every menu and toolbar command is one QAction per id (Commands()). A
// command goes first to the focus widget of the active child and its parents
// up to the child (CommandReceiver), then to the frame's own handlers, which
// include the application's commands. Update handlers run when a menu opens,
// after every command, when the active child changes and on every tick.
//
// The caption is always the application title alone. UI thread only, except
// RequestClose and ShowMessage (RemoteRoadUi), which the network thread calls.
class CMainFrame : public QMainWindow, public RemoteRoadUi, public DashboardMessageSink {
    Q_OBJECT

public:
    struct Services {
        COVRADNCApp* app = nullptr;              // null: a frame on its own (the station's commands do nothing)
        StationSettings* settings = nullptr;     // null: the default options, nothing saved on close
        AppPathConfiguration* folders = nullptr;  // null: no placement file, no "COMMAND.TXT"
        MachineRegistry* machines = nullptr;      // null: the process-wide GetMachineRegistry()
        DashboardRegistry* dashboards = nullptr;  // null: a registry of the frame's own
    };

    // Failure texts of the frame's creation.
    static constexpr const char* kStatusBarFailed = "Failed to create status bar";
    static constexpr const char* kExplorerFailed = "Explorer View create error";
    // Status pane texts.
    static constexpr const char* kCaretSizing = "Ln ######,  Ch ######";
    static constexpr const char* kInsertSizing = "OVR";
    // Pane 0 while the close sequence waits for a server's logout reply.
    static constexpr const char* kLoggingOut = "Logging out of the servers\u2026";
    static constexpr int kTimerInterval = 1000;  // ms

    explicit CMainFrame(QWidget* parent = nullptr);
    explicit CMainFrame(Services services, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // False when the bars could not be made (the frame is then unusable).
    bool IsCreated() const { return created_; }
    // True once the close sequence has run to its end.
    bool IsClosed() const { return closing_; }
    // True while a logout request of the close sequence waits for its reply.
    bool IsLoggingOut() const { return logout_wait_ != nullptr; }

    QMdiArea* MdiArea() const;
    CBitmapClient* BitmapClient() const { return client_; }
    WindowMessageMap& Messages() const { return *messages_; }
    FrameCommandMap& Commands() const { return *commands_; }
    CStatusBarEx* StatusBarEx() const { return status_bar_; }
    CToolBarHighColor* EditToolbar() const { return edit_toolbar_; }
    CToolBarHighColor* BackplotToolbar() const { return backplot_toolbar_; }
    CToolBarHighColor* MonitoringToolbar() const { return monitoring_toolbar_; }
    QDockWidget* ExplorerBar() const { return explorer_; }
    // The explorer inside the dock.
    CDirWindow* ExplorerWindow() const;
    // "Explorer.sys" in "_SETUP": where the explorer keeps its state.
    const std::filesystem::path& ExplorerStateFile() const { return explorer_state_file_; }

    // Where files handed to the frame wait for the application's idle pass:
    // the names of "DROPIN.TXT" (`drop_in_file`) on message 30018, and files
    // dropped on the frame.
    void SetPendingOpenSet(PendingOpenSet* pending, std::filesystem::path drop_in_file);
    // The client whose road logs out before the frame closes; expired or
    // never set: the frame closes at once.
    void SetRemoteClient(std::weak_ptr<RemoteServerClient> client) { remote_client_ = std::move(client); }
    // Starts the monitoring side once the remote client exists (null: no
    // servers): the dashboard list and kinds, and the tick on the one-second
    // timer. Also the client the close sequence logs out of. A later call
    // hands the tick and the dashboards another client (null in between)
    // after the server list changed.
    void StartStation(std::shared_ptr<RemoteServerClient> client);
    // Closes every dashboard window and the all-machines display: they
    // address machines by a server index that a new server list may give to
    // another server.
    void CloseServerWindows();
    // Null before StartStation.
    FrameStation* Station() const { return station_.get(); }
    // The serial windows' tick and the transmit commands.
    FrameSerialLink& SerialLink() const { return *serial_link_; }
    const Services& FrameServices() const { return services_; }
    PendingOpenSet* PendingOpen() const { return pending_open_; }
    // What the one-second timer runs before the command states are updated.
    void SetTickHandler(std::function<void()> tick) { tick_ = std::move(tick); }
    // What runs when the program becomes the active one (COVRADNCApp::CheckChangedDocuments).
    void SetActivateHandler(std::function<void()> handler) { on_activate_ = std::move(handler); }
    QTimer* Timer() const { return timer_; }

    // --- placement ---
    // "MwndPos.txt" in "_TMP"; empty without folders.
    std::filesystem::path PlacementFile() const;
    // Restores the frame's rectangle (the top-left quarter of the primary
    // screen when the file is missing or damaged), docks the toolbars and
    // hides all three. The rectangle is the outer one, frame included: once
    // the window manager has framed the window, its size is set again so that
    // the frame, not the client, gets the saved size.
    void LoadWindowPlacement();
    void SaveWindowPlacement();

    // --- toolbars and status bar ---
    // Large buttons unless the small-buttons setting is on or the frame is
    // narrower than the Edit toolbar's large row: then small ones, for every
    // child and the frame (BroadcastToolbarButtonSize).
    void RecalcToolbarLayout();
    // Message 32989 with wParam 1 (small) or 0 to every MDI child and to the
    // frame; ToolbarButtonSizeBroadcast tells everyone else.
    void BroadcastToolbarButtonSize(bool small);
    bool SmallButtonsSetting() const;
    void ShowCaretPosition(int line, int column);
    // The editor's form, which also passes the line count; the pane does not show it.
    void ShowCaretPosition(int line, int column, int /*line_count*/) { ShowCaretPosition(line, column); }
    void ShowInsertMode(bool overwrite);
    // Insert or overwrite, as the Insert key last set it; new views start so.
    bool IsOverwrite() const { return overwrite_; }
    // Print preview starts or ends; the caret and insert panes keep their
    // texts while it is shown and are set again when it ends.
    void OnSetPreviewMode(bool preview);
    bool InPreview() const { return preview_; }

    // --- documents ---
    TextEditDocument* GetActiveEditorDocument() const;
    std::vector<TextEditDocument*> OpenDocuments() const;
    std::size_t CountOpenDocuments() const;
    // Clears the compare marks of every open document and repaints its view.
    void ClearCompare();
    bool CompareMode() const { return compare_; }
    void SetCompareMode(bool on) { compare_ = on; }
    // How long Smart Compare waits under the wait cursor before it shows its
    // progress dialog (tests show it at once).
    void SetCompareQuietWait(std::chrono::milliseconds wait) { compare_quiet_wait_ = wait; }
    void OnActivateApp(bool active);

    // --- menus and commands ---
    // Routes a command (see the class comment); false when nobody handles it.
    bool ExecuteCommand(int command);
    // The command's state as its handler leaves it; disabled when none does.
    CommandUiState CommandState(int command) const;
    void UpdateCommandStates();
    // Shows the menu bar that fits the number of open documents.
    void UpdateMenuBar();
    FrameMenuBar ShownMenuBar() const { return shown_menu_; }
    std::vector<std::string> MenuBarItems(FrameMenuBar bar) const;
    // Inserts a pop-up into one of the two menu bars (0 = first); it stays.
    void InsertMenu(FrameMenuBar bar, int position, QMenu* menu);
    // A pop-up built from a definition with the frame's command actions.
    QMenu* BuildMenu(const MenuDefinition& definition);

    // --- commands and messages of the frame ---
    // 32990, 32991, 32992 (the toolbars), 32872 (the explorer).
    void OnToggleToolbar(int command);
    void OnUpdateToolbarToggle(int command, CommandUiState& state) const;
    // Message 32989, wParam non-zero for small buttons.
    void OnMsgToolbarButtonSize(std::uintptr_t small, std::intptr_t);
    void OnHelpCommand(int command);
    // "Smart Compare (2 files)" (32861): the two documents side by side, the
    // active one compared first; again: the marks are cleared.
    void OnSmartCompare();
    void OnUpdateSmartCompare(CommandUiState& state) const;
    // Message 30017, posted from outside the program: the close sequence.
    void OnMsgClose(std::uintptr_t, std::intptr_t);
    // Message 30018: every line of "DROPIN.TXT" into the PendingOpenSet; the
    // file is deleted.
    void OnMsgOpenDroppedFiles(std::uintptr_t, std::intptr_t);

    // --- dashboards and the remote client (shell/frame/frame_dashboards.cpp) ---
    // A created and initialised dashboard window joins the frame's list and
    // the registry, and the offline servers are asked for their
    // configuration. Nothing before StartStation.
    void RegisterDashboardWindow(std::shared_ptr<CDashboardWnd> window);
    void OnDashboardClosed(CDashboardWnd* window);
    // Closes every open dashboard window (the frame's close does at its end).
    void CloseDashboards();
    void RotateDashboards();
    // Delegate to the remote client, which does nothing once stopped or
    // without servers.
    void InitializeWebsocket();
    void UpdateHistory(const MachineSpecifier& machine);
    bool InitializeMachine(const MachineSpecifier& machine);

    // --- the remote send/receive dialog (shell/frame/commands_remote.cpp) ---
    // "&OvraDNC remote" (32945): after the password, the offline servers are
    // asked for their configuration and COvraRemote runs with the remote
    // client's transfer callables (none without servers).
    void OnMchRemoteUpDown();

    // --- shift files (shell/frame/commands_shift_files.cpp) ---
    // Message 32968 from the shift file chooser: a path without the ".MON"
    // extension (any letter case) is ignored; any other becomes the
    // MonitoringFolder and opens the display it was chosen for.
    void OnMsgShowShiftPie(ShiftFileDisplay display, const std::filesystem::path& path);
    // The shift pie of the file, when it exists, in a window of its own owned
    // by the frame; a file that cannot be read closes it again.
    void OpenShiftPie(const std::filesystem::path& path);
    // The shift file chooser at the MonitoringFolder for the graph (32952)
    // or the pie (32953); each choice comes back as message 32968.
    void RunShiftFileChooser(ShiftFileDisplay display);
    // The detailed shift graph of a ".MON" file, when it exists, for the
    // machine its name carries (ignoring ASCII case), as a dashboard.
    void OpenShiftGraphFile(const std::filesystem::path& path);

    // --- DashboardMessageSink: a dashboard's clicks; their windows come later ---
    void OnMsgShowShiftGraph(MachineIndex machine) override;
    void OnMsgSetStatus(MachineIndex machine) override;
    void OnMsgOpenMonitoringFile(MachineIndex machine) override;

    // --- RemoteRoadUi (network thread): both only queue work for the UI thread ---
    void RequestClose() override;
    void ShowMessage(std::string text) override;
    void MachineListArrived(std::size_t server_index) override;

signals:
    void ToolbarButtonSizeBroadcast(bool small);
    // On the UI thread, once a server's machine list has named its machines.
    void MachineListReceived(std::size_t server_index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool OnCreate();
    bool CreateToolbars();
    void BuildMenuBars();
    void OnTimer();
    // The close sequence. `new_request`: the user's or another program's
    // close, which asks about modified documents again; false for the next
    // pass after a logout reply.
    void OnClose(bool new_request);
    // Its steps; true when the frame may close now.
    bool RunCloseSequence(bool new_request);
    void OnMsgShowServerMessage(const WindowMessage& message);
    // Save, discard or cancel for every modified document; false on Cancel
    // or a failed save.
    bool AskAboutModifiedDocuments();
    // The status text and busy cursor while logouts wait, or their end.
    void ShowLoggingOut(bool waiting);
    std::vector<CChildFrame*> ChildFrames() const;
    CommandReceiver* ActiveReceiverFor(int command, CommandUiState* state) const;

    // Handlers by area (shell/frame/commands_*.cpp).
    void RegisterFileCommands();
    void RegisterViewCommands();
    void RegisterSerialCommands();
    void RegisterToolsCommands();
    void RegisterWindowCommands();
    void RegisterHelpCommands();
    // A key with no menu item: an action of the frame's own runs `command`.
    void AddFrameKey(const QKeySequence& key, int command);
    void RegisterAllMachinesCommands();
    void RegisterMonitoringCommands();
    void RegisterShiftFileCommands();
    // A graph window at the frame's top-left quarter, shown; null (after
    // "Could not create Graph Window") when it cannot be made.
    std::shared_ptr<CDetailedGraph> CreateShiftGraph(bool live);
    MachineRegistry& FrameMachines() const;
    void RegisterEditorCommands();
    void RegisterSettingsCommands();
    void RegisterRemoteCommands();

    Services services_;
    // The network thread's way to the frame (RemoteRoadUi).
    std::shared_ptr<WindowMessageTarget> road_target_;
    CBitmapClient* client_ = nullptr;
    WindowMessageMap* messages_ = nullptr;
    std::unique_ptr<FrameCommandMap> commands_;
    QDockWidget* explorer_ = nullptr;
    std::filesystem::path explorer_state_file_;
    bool explorer_shown_once_ = false;  // the explorer's tree is read at its first show
    bool preview_ = false;
    std::pair<int, int> caret_{0, 0};  // the last caret and insert mode asked for
    bool overwrite_ = false;
    bool compare_ = false;
    CompareWithProgress* running_compare_ = nullptr;   // while Smart Compare's search runs
    std::chrono::milliseconds compare_quiet_wait_ = kCompareQuietWait;
    bool created_ = false;
    CStatusBarEx* status_bar_ = nullptr;
    CToolBarHighColor* edit_toolbar_ = nullptr;
    CToolBarHighColor* backplot_toolbar_ = nullptr;
    CToolBarHighColor* monitoring_toolbar_ = nullptr;
    QTimer* timer_ = nullptr;

    std::vector<QMenu*> menus_[2];  // the top-level menus of each bar
    FrameMenuBar shown_menu_ = FrameMenuBar::kWithoutDocuments;
    bool menu_update_queued_ = false;

    PendingOpenSet* pending_open_ = nullptr;
    std::filesystem::path drop_in_file_;
    std::weak_ptr<RemoteServerClient> remote_client_;
    std::function<void()> tick_;
    std::unique_ptr<DashboardRegistry> own_dashboards_;  // when the services bring none
    std::unique_ptr<FrameStation> station_;
    std::unique_ptr<FrameSerialLink> serial_link_;
    std::function<void()> on_activate_;

    // The close chain: the documents answered No, closed without a second
    // question when the frame closes.
    bool documents_answered_ = false;
    std::vector<QPointer<CChildFrame>> discarded_;
    bool closing_ = false;
    bool fixing_title_ = false;
    // The outer rectangle read at start-up, until the frame's size is known.
    std::optional<WindowPlacement> pending_placement_;
    void ApplyPendingPlacement();
    std::unique_ptr<WaitCursor> logout_wait_;  // while a logout reply is awaited
};

}  // namespace ovra

#include "shell/main_frame.h"

#include "editor/frame/child_frame.h"
#include "editor/frame/document_commands.h"
#include "editor/frame/editor_document_template.h"
#include "editor/view/text_edit_view.h"
#include "foundation/app_path_configuration.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/dashboards/dashboard_registry.h"
#include "nc/text_edit_document.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_message.h"
#include "remote/remote_server_client.h"
#include "serial/dialogs/rs232_tick.h"
#include "shell/application_title.h"
#include "shell/explorer/dir_window.h"
#include "shell/frame/bitmap_client.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/frame/frame_menus.h"
#include "shell/frame/frame_serial_link.h"
#include "shell/frame/frame_station.h"
#include "shell/frame/status_bar_ex.h"
#include "shell/frame/toolbar_high_color.h"
#include "shell/frame/window_placement.h"
#include "shell/frame_messages.h"
#include "shell/frame_tick/command_file.h"
#include "shell/ovradnc_app.h"
#include "shell/program_icon.h"
#include "shell/settings/station_settings.h"
#include "shell/startup/pending_open_set.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <fmt/format.h>

#include <system_error>

namespace ovra {

namespace {

bool HasLocalFiles(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return false;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return true;
    }
    return false;
}

int BarIndex(FrameMenuBar bar)
{
    return bar == FrameMenuBar::kWithDocuments ? 1 : 0;
}

// The caption before a maximised child rewrote it, with the child's title
// behind it.
const QString& Title()
{
    static const QString title = QString::fromUtf8(kApplicationTitle);
    return title;
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : CMainFrame(Services{}, parent) {}

CMainFrame::CMainFrame(Services services, QWidget* parent)
    : QMainWindow(parent), services_(services), client_(new CBitmapClient(this)),
      messages_(new WindowMessageMap(this)),
      commands_(std::make_unique<FrameCommandMap>(this, [this](int command) { ExecuteCommand(command); }))
{
    road_target_ = WindowMessageTarget::Create(this);
    if (services_.machines == nullptr)
        services_.machines = &GetMachineRegistry();
    if (services_.dashboards == nullptr) {
        own_dashboards_ = std::make_unique<DashboardRegistry>();
        services_.dashboards = own_dashboards_.get();
    }
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(Title());
    setWindowIcon(ProgramIcon());
    setCentralWidget(client_);
    // Ctrl+Tab walks the children from the most recently active one.
    client_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    resize(1024, 768);
    messages_->On(kMsgClose, this, &CMainFrame::OnMsgClose);
    messages_->On(kMsgOpenDroppedFiles, this, &CMainFrame::OnMsgOpenDroppedFiles);
    messages_->On(kMsgToolbarButtonSize, this, &CMainFrame::OnMsgToolbarButtonSize);
    messages_->On(kMsgContinueClose, [this](const WindowMessage&) { OnClose(false); });
    messages_->On(kMsgShowServerMessage, this, &CMainFrame::OnMsgShowServerMessage);
    messages_->On(kMsgMachineListArrived,
                  [this](const WindowMessage& message) { emit MachineListReceived(message.WParam()); });

    timer_ = new QTimer(this);
    timer_->setInterval(kTimerInterval);
    connect(timer_, &QTimer::timeout, this, &CMainFrame::OnTimer);

    RegisterFileCommands();
    RegisterViewCommands();
    RegisterSerialCommands();
    RegisterToolsCommands();
    RegisterWindowCommands();
    RegisterHelpCommands();
    RegisterAllMachinesCommands();
    RegisterMonitoringCommands();
    RegisterShiftFileCommands();
    RegisterEditorCommands();
    RegisterSettingsCommands();
    RegisterRemoteCommands();
    created_ = OnCreate();

    connect(client_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* child) {
        static const char* const kWatched = "ovraMenuWatch";
        if (child != nullptr && !child->property(kWatched).toBool()) {
            // A child that goes changes the document count once it is gone.
            child->setProperty(kWatched, true);
            connect(child, &QObject::destroyed, this, [this] { UpdateMenuBar(); });
        }
        UpdateMenuBar();
        UpdateCommandStates();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { OnActivateApp(state == Qt::ApplicationActive); });
}

// The tick goes first (the dashboards hang on it), then the editor's children
// with the MDI client, the toolbars, the status bar and the explorer.
CMainFrame::~CMainFrame()
{
    timer_->stop();
    tick_ = nullptr;
    // The dashboards close and leave the registry; the client is let go.
    station_.reset();
    // The children go while the frame is still whole: their going updates it.
    client_->disconnect(this);
    for (QMdiSubWindow* child : client_->subWindowList())
        child->disconnect(this);
    delete client_;
    client_ = nullptr;
    delete monitoring_toolbar_;
    delete backplot_toolbar_;
    delete edit_toolbar_;
    delete status_bar_;
    if (CDirWindow* explorer_window = ExplorerWindow())
        explorer_window->SaveStateFile();
    delete explorer_;
}

CDirWindow* CMainFrame::ExplorerWindow() const
{
    return explorer_ != nullptr ? qobject_cast<CDirWindow*>(explorer_->widget()) : nullptr;
}

bool CMainFrame::OnCreate()
{
    // The menus come with the frame, before its bars: a toolbar button shares
    // its command's menu action.
    BuildMenuBars();

    // 1-3: the MDI client with its background painter is the central widget.
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);

    // 4. The status bar: messages, the caret pane and the insert-mode pane.
    status_bar_ = new CStatusBarEx(this);
    SetControlId(status_bar_, kStatusBarId);
    if (!status_bar_->SetIndicators({QString::fromLatin1(kCaretSizing), QString::fromLatin1(kInsertSizing)})) {
        ShowMessageBox(QString::fromLatin1(kStatusBarFailed));
        return false;
    }
    setStatusBar(status_bar_);

    // 5. The toolbars; a failure says nothing.
    if (!CreateToolbars())
        return false;

    // 6. The explorer's dock; its contents come with the explorer.
    explorer_ = new QDockWidget(QStringLiteral("Explorer View"), this);
    SetControlId(explorer_, kExplorerBarId);
    explorer_->setAllowedAreas(Qt::AllDockWidgetAreas);
    auto* explorer_window = new CDirWindow(this, explorer_, [this](const std::filesystem::path& path) {
        if (services_.app != nullptr)
            services_.app->OpenFromExplorer(path, 0);
    });
    explorer_->resize(200, 480);
    addDockWidget(Qt::LeftDockWidgetArea, explorer_);
    // Hidden until the explorer restores its state: an empty bar helps nobody.
    explorer_->hide();
    if (services_.folders != nullptr)
        explorer_state_file_ = services_.folders->GetSetupFolder() / "Explorer.sys";
    explorer_window->SetStateFile(explorer_state_file_);

    // 7. The indicator panes in black, with their first texts.
    status_bar_->SetPaneColor(1, Qt::black);
    status_bar_->SetPaneColor(2, Qt::black);
    ShowCaretPosition(0, 0);
    ShowInsertMode(false);

    // 8. The serial tick (the RS-232 link's 10 ms timer) starts here.

    // 9. The frame's one-second timer.
    timer_->start();

    UpdateCommandStates();
    return true;
}

bool CMainFrame::CreateToolbars()
{
    struct Bar {
        CToolBarHighColor*& bar;
        const char* title;
        int id, large, large_disabled, small, small_disabled;
        Qt::ToolBarArea area;
    };
    const Bar bars[] = {
        {edit_toolbar_, "Edit Toolbar", kEditToolbarId, 108, 204, 205, 206, Qt::TopToolBarArea},
        {backplot_toolbar_, "Backplot Toolbar", kBackplotToolbarId, 208, 209, 212, 213, Qt::RightToolBarArea},
        {monitoring_toolbar_, "Monitoring Toolbar", kMonitoringToolbarId, 210, 211, 214, 215, Qt::RightToolBarArea},
    };
    for (const Bar& entry : bars) {
        entry.bar = new CToolBarHighColor(this);
        if (!entry.bar->CreateWithImages(QString::fromLatin1(entry.title), entry.id, entry.id, entry.large,
                                         entry.large_disabled, entry.small, entry.small_disabled, *commands_))
            return false;
        // Backplot and Monitoring share the right dock: Monitoring below.
        addToolBar(entry.area, entry.bar);
        entry.bar->hide();
    }
    return true;
}

void CMainFrame::BuildMenuBars()
{
    const std::vector<MenuDefinition>* definitions[] = {&MenuWithoutDocuments(), &MenuWithDocuments()};
    for (int bar = 0; bar < 2; ++bar) {
        for (const MenuDefinition& definition : *definitions[bar])
            menus_[bar].push_back(BuildMenu(definition));
    }
    // Every action is the frame's, so its key works whichever bar shows.
    for (const int id : commands_->Ids())
        addActions(QList<QAction*>(commands_->Actions(id).begin(), commands_->Actions(id).end()));
    shown_menu_ = FrameMenuBar::kWithDocuments;  // so that the first update fills the bar
    UpdateMenuBar();
}

QMenu* CMainFrame::BuildMenu(const MenuDefinition& definition)
{
    QMenu* menu = ovra::BuildMenu(definition, *commands_, this);
    // The states of the items are brought up to date as the menu opens.
    const auto update = [this] { UpdateCommandStates(); };
    connect(menu, &QMenu::aboutToShow, this, update);
    for (QMenu* popup : menu->findChildren<QMenu*>())
        connect(popup, &QMenu::aboutToShow, this, update);
    return menu;
}

QMdiArea* CMainFrame::MdiArea() const
{
    return client_;
}

void CMainFrame::SetPendingOpenSet(PendingOpenSet* pending, std::filesystem::path drop_in_file)
{
    pending_open_ = pending;
    drop_in_file_ = std::move(drop_in_file);
}

// --- placement ---

std::filesystem::path CMainFrame::PlacementFile() const
{
    return services_.folders != nullptr ? services_.folders->GetTmpFolder() / "MwndPos.txt" : std::filesystem::path();
}

void CMainFrame::LoadWindowPlacement()
{
    if (!created_)
        return;
    // The screen's size, not its work area.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screen_size = screen != nullptr ? screen->size() : QSize(1024, 768);
    std::optional<WindowPlacement> placement;
    if (!PlacementFile().empty())
        placement = ReadWindowPlacement(PlacementFile());
    const WindowPlacement place = placement.value_or(DefaultWindowPlacement(screen_size.width(), screen_size.height()));

    const bool small = SmallButtonsSetting();
    for (CToolBarHighColor* bar : {edit_toolbar_, backplot_toolbar_, monitoring_toolbar_})
        bar->SetSmallButtons(small);
    addToolBar(Qt::TopToolBarArea, edit_toolbar_);
    addToolBar(Qt::RightToolBarArea, backplot_toolbar_);
    addToolBar(Qt::RightToolBarArea, monitoring_toolbar_);
    for (CToolBarHighColor* bar : {edit_toolbar_, backplot_toolbar_, monitoring_toolbar_})
        bar->hide();
    // The explorer where "Explorer.sys" puts it; at the top without it.
    if (CDirWindow* explorer_window = ExplorerWindow(); explorer_window != nullptr && !explorer_window->LoadStateFile())
        explorer_window->DockAtTop();

    // The file keeps the outer rectangle. Before the window is shown its
    // frame is not known (a window manager adds it when it maps the window):
    // the client gets the whole size for now, and the frame is taken off
    // once known.
    move(place.left, place.top);
    resize(std::max(1, place.Width()), std::max(1, place.Height()));
    pending_placement_ = place;
    ApplyPendingPlacement();
    update();
}

void CMainFrame::ApplyPendingPlacement()
{
    if (!pending_placement_ || windowHandle() == nullptr || !isVisible())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return;  // not framed yet; without a window manager it never is, and nothing needs mending
    const WindowPlacement place = *pending_placement_;
    pending_placement_.reset();
    // A size or state set since the file was read wins.
    if (isMaximized() || isMinimized() || isFullScreen() || size() != QSize(place.Width(), place.Height()))
        return;
    move(place.left, place.top);
    resize(std::max(1, place.Width() - frame.left() - frame.right()),
           std::max(1, place.Height() - frame.top() - frame.bottom()));
}

void CMainFrame::SaveWindowPlacement()
{
    if (PlacementFile().empty())
        return;
    const QRect outer = frameGeometry();
    WriteWindowPlacement(PlacementFile(),
                         WindowPlacement{outer.left(), outer.top(), outer.left() + outer.width(),
                                         outer.top() + outer.height()});
}

// --- toolbars and status bar ---

bool CMainFrame::SmallButtonsSetting() const
{
    return services_.settings != nullptr && services_.settings->editor_options.SmallToolbarButtons;
}

void CMainFrame::RecalcToolbarLayout()
{
    if (!created_)
        return;
    if (!SmallButtonsSetting()) {
        edit_toolbar_->SetSmallButtons(false);
        // The large row would not fit: small buttons whatever the setting.
        if (width() < edit_toolbar_->RowWidth()) {
            BroadcastToolbarButtonSize(true);
            return;
        }
    }
    BroadcastToolbarButtonSize(SmallButtonsSetting());
}

void CMainFrame::BroadcastToolbarButtonSize(bool small)
{
    for (QMdiSubWindow* child : client_->subWindowList()) {
        WindowMessage message(kMsgToolbarButtonSize, small ? 1 : 0, 0);
        QCoreApplication::sendEvent(child, &message);
    }
    WindowMessage message(kMsgToolbarButtonSize, small ? 1 : 0, 0);
    QCoreApplication::sendEvent(this, &message);
    emit ToolbarButtonSizeBroadcast(small);
}

void CMainFrame::OnMsgToolbarButtonSize(std::uintptr_t small, std::intptr_t)
{
    for (CToolBarHighColor* bar : {edit_toolbar_, backplot_toolbar_, monitoring_toolbar_}) {
        if (bar != nullptr)
            bar->SetSmallButtons(small != 0);
    }
}

void CMainFrame::ShowCaretPosition(int line, int column)
{
    caret_ = {line, column};
    if (preview_)
        return;
    status_bar_->SetPaneText(1, QString::fromStdString(fmt::format("Ln {}, Col {}", line, column)));
}

void CMainFrame::ShowInsertMode(bool overwrite)
{
    overwrite_ = overwrite;
    if (preview_)
        return;
    status_bar_->SetPaneText(2, overwrite ? QStringLiteral("OVR") : QStringLiteral("INS"));
}

void CMainFrame::OnSetPreviewMode(bool preview)
{
    preview_ = preview;
    if (!preview) {
        // The indicators come back with what was asked for meanwhile.
        status_bar_->SetIndicators({QString::fromLatin1(kCaretSizing), QString::fromLatin1(kInsertSizing)});
        ShowCaretPosition(caret_.first, caret_.second);
        ShowInsertMode(overwrite_);
    }
}

// --- documents ---

std::vector<CChildFrame*> CMainFrame::ChildFrames() const
{
    std::vector<CChildFrame*> frames;
    for (QMdiSubWindow* child : client_->subWindowList()) {
        if (auto* frame = qobject_cast<CChildFrame*>(child))
            frames.push_back(frame);
    }
    return frames;
}

TextEditDocument* CMainFrame::GetActiveEditorDocument() const
{
    // The current child stays current while the frame is not the active window.
    auto* frame = qobject_cast<CChildFrame*>(client_->currentSubWindow());
    return frame != nullptr ? &frame->GetDocument() : nullptr;
}

std::vector<TextEditDocument*> CMainFrame::OpenDocuments() const
{
    std::vector<TextEditDocument*> documents;
    if (services_.app != nullptr) {
        for (DocumentPosition at = services_.app->FirstDocumentPosition(); at;)
            documents.push_back(services_.app->GetNextDocument(at));
    } else {
        for (CChildFrame* frame : ChildFrames())
            documents.push_back(&frame->GetDocument());
    }
    return documents;
}

std::size_t CMainFrame::CountOpenDocuments() const
{
    return services_.app != nullptr ? services_.app->CountOpenDocuments() : ChildFrames().size();
}

void CMainFrame::ClearCompare()
{
    // A document may be about to change or go: a compare still reading it stops first.
    if (running_compare_ != nullptr)
        running_compare_->Cancel();
    for (TextEditDocument* document : OpenDocuments())
        document->ClearCompareMarks();
    for (CChildFrame* frame : ChildFrames()) {
        if (TextEditView* view = frame->GetEditView())
            view->update();
        frame->GetDocument().UpdateAllViews(nullptr);
    }
    compare_ = false;
}

void CMainFrame::OnActivateApp(bool active)
{
    if (active && on_activate_)
        on_activate_();
}

// --- menus and commands ---

CommandReceiver* CMainFrame::ActiveReceiverFor(int command, CommandUiState* state) const
{
    QMdiSubWindow* child = client_->currentSubWindow();
    if (child == nullptr)
        return nullptr;
    QWidget* start = QApplication::focusWidget();
    if (start == nullptr || !child->isAncestorOf(start))
        start = child->widget() != nullptr ? child->widget() : child;
    for (QWidget* widget = start; widget != nullptr; widget = widget->parentWidget()) {
        if (auto* receiver = dynamic_cast<CommandReceiver*>(widget)) {
            CommandUiState probe;
            if (receiver->UpdateCommandUi(command, probe)) {
                if (state != nullptr)
                    *state = probe;
                return receiver;
            }
        }
        if (widget == child)
            break;
    }
    return nullptr;
}

bool CMainFrame::ExecuteCommand(int command)
{
    bool handled = false;
    if (CommandReceiver* receiver = ActiveReceiverFor(command, nullptr))
        handled = receiver->HandleCommand(command);
    if (!handled)
        handled = commands_->Run(command);
    UpdateCommandStates();
    return handled;
}

CommandUiState CMainFrame::CommandState(int command) const
{
    CommandUiState state;
    if (ActiveReceiverFor(command, &state) != nullptr)
        return state;
    if (commands_->Update(command, state))
        return state;
    return CommandUiState{false, false};
}

void CMainFrame::UpdateCommandStates()
{
    for (const int id : commands_->Ids())
        commands_->Apply(id, CommandState(id));
}

void CMainFrame::UpdateMenuBar()
{
    const FrameMenuBar wanted = CountOpenDocuments() == 0 ? FrameMenuBar::kWithoutDocuments
                                                          : FrameMenuBar::kWithDocuments;
    if (wanted == shown_menu_ && !menuBar()->actions().isEmpty())
        return;
    shown_menu_ = wanted;
    // The bar's own menus stay the frame's: clearing only takes them off.
    menuBar()->clear();
    for (QMenu* menu : menus_[BarIndex(wanted)])
        menuBar()->addMenu(menu);
}

std::vector<std::string> CMainFrame::MenuBarItems(FrameMenuBar bar) const
{
    std::vector<std::string> items;
    for (const QMenu* menu : menus_[BarIndex(bar)])
        items.push_back(menu->title().toStdString());
    return items;
}

void CMainFrame::InsertMenu(FrameMenuBar bar, int position, QMenu* menu)
{
    std::vector<QMenu*>& menus = menus_[BarIndex(bar)];
    position = std::clamp(position, 0, static_cast<int>(menus.size()));
    menus.insert(menus.begin() + position, menu);
    for (QAction* action : menu->actions())
        addAction(action);
    if (bar == shown_menu_) {
        QList<QAction*> shown = menuBar()->actions();
        QAction* before = position < shown.size() ? shown[position] : nullptr;
        menuBar()->insertMenu(before, menu);
    }
}

// --- the toggles of the bars and the help ---

void CMainFrame::OnToggleToolbar(int command)
{
    if (command == command_id::kToggleExplorer) {
        CDirWindow* explorer_window = ExplorerWindow();
        if (!explorer_->isVisible() && explorer_window != nullptr) {
            // The tree is read at the first show only; the options at every show.
            const StationSettings* settings = services_.settings;
            if (!explorer_shown_once_) {
                explorer_shown_once_ = true;
                explorer_window->RefreshTree();
                explorer_window->SetTreeFolder(settings != nullptr ? settings->EditorDefaultFolder
                                                                   : std::filesystem::path());
            }
            explorer_window->ApplyExplorerOptions(settings != nullptr ? settings->editor_options.Explorer
                                                                      : ExplorerOptions());
        }
        explorer_->setVisible(!explorer_->isVisible());
        RecalcToolbarLayout();
        return;
    }
    QToolBar* bar = command == command_id::kToggleEditToolbar       ? edit_toolbar_
                    : command == command_id::kToggleBackplotToolbar ? static_cast<QToolBar*>(backplot_toolbar_)
                    : command == command_id::kToggleMonitoringToolbar ? monitoring_toolbar_
                                                                      : nullptr;
    if (bar != nullptr)
        bar->setVisible(!bar->isVisible());
}

void CMainFrame::OnUpdateToolbarToggle(int command, CommandUiState& state) const
{
    switch (command) {
    case command_id::kToggleEditToolbar: state.checked = edit_toolbar_->isVisible(); break;
    case command_id::kToggleBackplotToolbar: state.checked = backplot_toolbar_->isVisible(); break;
    case command_id::kToggleExplorer: state.checked = explorer_->isVisible(); break;
    case command_id::kToggleMonitoringToolbar:
        // Only with a server configured.
        state.enabled = services_.settings != nullptr && services_.settings->RemoteMenuFlags != 0;
        state.checked = monitoring_toolbar_->isVisible();
        break;
    default: break;
    }
}

// --- the timer ---

void CMainFrame::OnTimer()
{
    // The station's tick (dashboards, logins, remote menus) hooks in here.
    if (tick_)
        tick_();
    UpdateCommandStates();
}

// --- closing ---

void CMainFrame::OnMsgClose(std::uintptr_t, std::intptr_t)
{
    OnClose(true);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Inside the close event the frame must not close itself again: it
    // accepts the event instead.
    if (RunCloseSequence(true))
        event->accept();
    else
        event->ignore();
}

// Both run on the network thread. They post to the frame through its message
// target, which drops the post once the frame is gone and lets
// ThreadSanitizer see the hand-over (a queued lambda would hide it inside Qt).
void CMainFrame::RequestClose()
{
    road_target_->Post(kMsgContinueClose);
}

void CMainFrame::ShowMessage(std::string text)
{
    road_target_->Post(kMsgShowServerMessage, 0, 0, std::move(text));
}

void CMainFrame::MachineListArrived(std::size_t server_index)
{
    road_target_->Post(kMsgMachineListArrived, server_index, 0);
}

void CMainFrame::OnMsgShowServerMessage(const WindowMessage& message)
{
    // Never waits for the user on the network thread: the box comes up here.
    if (const std::string* text = message.Payload<std::string>())
        ShowMessageBox(QString::fromStdString(*text), MessageButtons::Ok, MessageIcon::None, this);
}

bool CMainFrame::AskAboutModifiedDocuments()
{
    discarded_.clear();
    for (CChildFrame* frame : ChildFrames()) {
        TextEditDocument& document = frame->GetDocument();
        if (!document.IsModified())
            continue;
        client_->setActiveSubWindow(frame);
        // The editor's own question and save: a document without a file goes
        // through Save As, and Cancel there, like a failed save, keeps it.
        if (!SaveModified(*frame))
            return false;  // Cancel: everything stays as it is
        if (document.IsModified())
            discarded_.emplace_back(frame);  // answered No
    }
    return true;
}

void CMainFrame::ShowLoggingOut(bool waiting)
{
    if (waiting == IsLoggingOut())
        return;
    if (waiting)
        logout_wait_ = std::make_unique<WaitCursor>();
    else
        logout_wait_.reset();
    if (status_bar_ != nullptr)
        status_bar_->SetPaneText(0, waiting ? QString::fromUtf8(kLoggingOut) : QString());
}

void CMainFrame::OnClose(bool new_request)
{
    if (RunCloseSequence(new_request))
        close();
}

bool CMainFrame::RunCloseSequence(bool new_request)
{
    if (closing_)
        return true;
    // Modified documents first, before any logout or teardown.
    if (new_request || !documents_answered_) {
        documents_answered_ = false;
        if (!AskAboutModifiedDocuments())
            return false;
        documents_answered_ = true;
    }

    // 1, 2. One server logs out per pass; its reply asks for the next pass.
    // A user who asks again while a reply is awaited has waited enough: the
    // frame closes at once.
    const bool impatient = new_request && IsLoggingOut();
    if (const std::shared_ptr<RemoteServerClient> client = remote_client_.lock(); client && !impatient) {
        if (!client->Road().OnClose()) {
            ShowLoggingOut(true);
            return false;
        }
    }
    ShowLoggingOut(false);

    // 3. The settings that change while the program runs.
    if (services_.settings != nullptr) {
        services_.settings->SaveMarginSettings();
        services_.settings->SaveDashboardSettings();
    }

    // 4. The serial tick (the RS-232 link's 10 ms timer) stops here.
    serial_link_->Tick().StopTimer();

    // 5. The placement, unless it is not the frame's normal one.
    if (!preview_ && !isMinimized() && !isMaximized())
        SaveWindowPlacement();

    // 6. A failure to delete is of no concern.
    if (services_.folders != nullptr) {
        std::error_code ignored;
        std::filesystem::remove(services_.folders->GetCommandFilePath(), ignored);
    }

    // 7. Documents answered No go without a second question.
    closing_ = true;
    timer_->stop();
    for (const QPointer<CChildFrame>& frame : discarded_) {
        if (frame != nullptr)
            frame->GetDocument().SetModifiedFlag(false);
    }
    client_->closeAllSubWindows();
    if (!client_->subWindowList().isEmpty()) {
        // A child refused to go (a document changed after its answer).
        closing_ = false;
        timer_->start();
        serial_link_->Tick().StartTimer();
        return false;
    }
    // The dashboards are windows of their own: they go with the frame, so
    // that the program ends when the frame closes. So do the serial windows.
    CloseDashboards();
    serial_link_->Stop();
    return true;
}

// --- the caption, the size and dropped files ---

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A maximised child puts its title into the caption: never here.
    if (event->type() == QEvent::WindowTitleChange && !fixing_title_ && windowTitle() != Title()) {
        fixing_title_ = true;
        setWindowTitle(Title());
        fixing_title_ = false;
    }
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (created_)
        RecalcToolbarLayout();
    ApplyPendingPlacement();
}

// The frame's margins become known at one of these, depending on the
// platform: when the window is shown, when the window manager moves it into
// its frame, or when it is first exposed.
void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (pending_placement_ && windowHandle() != nullptr)
        windowHandle()->installEventFilter(this);
    ApplyPendingPlacement();
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    ApplyPendingPlacement();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        ApplyPendingPlacement();
        if (!pending_placement_)
            watched->removeEventFilter(this);
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::OnMsgOpenDroppedFiles(std::uintptr_t, std::intptr_t)
{
    if (drop_in_file_.empty())
        return;
    // "DROPIN.TXT" holds one name a line, as "COMMAND.TXT" does: one reader for both.
    for (std::string& name : TakeCommandFile(drop_in_file_, pending_open_ != nullptr))
        pending_open_->Add(std::move(name));
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (pending_open_ != nullptr && HasLocalFiles(event->mimeData()))
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    if (pending_open_ == nullptr || !HasLocalFiles(event->mimeData()))
        return;
    // Dropped files take the road of handed-over ones: opened at line 0 at
    // the next idle pass.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            pending_open_->Add(QStringToPath(url.toLocalFile()).native());
    }
    event->acceptProposedAction();
    activateWindow();
}

}  // namespace ovra

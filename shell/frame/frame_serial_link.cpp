/*
 * Runs the frame's serial port commands: transmit, receive, terminal, and transmit from a chosen
 * line. Each one first settles on a setup whose port is free, then lets the user pick a file where
 * one is needed, starts the window, and enters it in the shared SerialWindowTable, which is what
 * later busy checks ask. Transmit from a line has two halves: OnTransmitRepos opens the file in an
 * editor and remembers its frame, and OnMsgTransmitFromLine continues when the repositioning
 * window answers. The start position reaches a transmission through the global TxStartOffset, so
 * each path sets it before the window starts.
 */
#include "shell/frame/frame_serial_link.h"

#include "editor/frame/child_frame.h"
#include "editor/frame/document_commands.h"
#include "editor/host/editor_host.h"
#include "foundation/app_path_configuration.h"
#include "nc/text_edit_document.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/settings_password.h"
#include "remote/dashboard_settings.h"
#include "serial/dialogs/receive_window.h"
#include "serial/dialogs/rs232_tick.h"
#include "serial/dialogs/select_dialog.h"
#include "serial/dialogs/serial_window.h"
#include "serial/dialogs/terminal_window.h"
#include "serial/dialogs/transmit_window.h"
#include "serial/dialogs/tx_repos_window.h"
#include "serial/line_start_offset.h"
#include "serial/serial_connection_manager.h"
#include "serial/serial_setup.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"
#include "shell/settings/station_settings.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <optional>

namespace ovra {
namespace {

constexpr const char* kTxFilter = "Tx File (*.*)|*.*||";
constexpr const char* kRxFilter = "Rx File (*.*)|*.*||";

const SerialSetup& CurrentSetup()
{
    // An index outside the table is drawn to its nearest end: -1 gives the first setup, and
    // kSerialSetupCount gives the last one.
    const int index = std::clamp(CurrentSerialSetup(), 0, kSerialSetupCount - 1);
    return SerialSetupTable()[static_cast<std::size_t>(index)];
}

// The transmit and receive windows sit 20 pixels further per port, so that
// windows of several ports do not cover each other.
int TransferWindowOffset(int port)
{
    // Port 1 is moved by 40 pixels and port 3 by 80. Zero and negative ports count as 0 and still
    // get 20.
    return std::max(port, 0) * 20 + 20;
}

// The terminal sits 20 pixels further per port, from its own place.
int TerminalWindowOffset(int port)
{
    // Port 1 is moved by 20 pixels and port 3 by 60; port 0 or below leaves the window where it
    // is.
    return std::max(port, 0) * 20;
}

}  // namespace

FrameSerialLink::FrameSerialLink(CMainFrame& frame, SerialWindowTable& table)
    : frame_(frame), table_(table), tick_(std::make_unique<CRS232Wnd>(table))
{
}

FrameSerialLink::~FrameSerialLink()
{
    Stop();
}

void FrameSerialLink::Stop()
{
    // The timer stops before the windows close, because the tick object works on the same table
    // that CloseAll goes through. The destructor calls this too, so it can run a second time after
    // an explicit Stop.
    tick_->StopTimer();
    table_.CloseAll();
}

std::filesystem::path FrameSerialLink::SetupFolder() const
{
    // The frame's own folders come before the global instance. With neither, the path is empty,
    // and callers have to cope with that.
    if (const AppPathConfiguration* folders = frame_.FrameServices().folders)
        return folders->GetSetupFolder();
    if (const auto folders = AppPathConfiguration::Instance())
        return folders->GetSetupFolder();
    return {};
}

std::shared_ptr<SerialConnectionManager> FrameSerialLink::Manager() const
{
    // A manager held here takes precedence over the application's. The result may be null and is
    // passed to the transmit window as it is.
    if (manager_)
        return manager_;
    if (const COVRADNCApp* app = frame_.FrameServices().app)
        return app->GetSerialConnectionManager();
    return nullptr;
}

CChildFrame* FrameSerialLink::FrameOfActiveDocument() const
{
    const TextEditDocument* document = frame_.GetActiveEditorDocument();
    if (document == nullptr || frame_.MdiArea() == nullptr)
        return nullptr;
    for (QMdiSubWindow* child : frame_.MdiArea()->subWindowList()) {
        auto* editor = qobject_cast<CChildFrame*>(child);
        // Documents are matched by address, so a second document opened on the same path would not
        // be mistaken for the active one.
        if (editor != nullptr && &editor->GetDocument() == document)
            return editor;
    }
    return nullptr;
}

CChildFrame* FrameSerialLink::ReposFrame() const
{
    return repos_frame_;
}

bool FrameSerialLink::IsPortBusy(const SerialSetup& setup) const
{
    // The message is shown here, so callers simply give up on true without telling the user again.
    if (!table_.IsBusy(setup.Port))
        return false;
    ShowMessageBox(QStringLiteral("Selected COM port is already busy"));
    return true;
}

void FrameSerialLink::EnterWindow(const SerialSetup& setup, SerialWindow& window, QWidget& widget, int offset)
{
    // Called only after a window's Start has succeeded, so a failed start never marks the port as
    // busy. The offset is added to the position the window already has.
    table_.Enter(setup.Port, window);
    widget.move(widget.pos() + QPoint(offset, offset));
}

LogFont FrameSerialLink::Rs232Font() const
{
    if (StationSettings* settings = frame_.FrameServices().settings)
        return settings->dashboard.Get().rs232_font;
    return DashboardSettings::DefaultRs232Font();
}

CTransmit* FrameSerialLink::StartTransmitWindow(const SerialSetup& setup, const std::filesystem::path& file)
{
    auto* window = new CTransmit();
    if (!window->Start(Manager(), file, setup, Rs232Font()))
        return nullptr;  // it has shown why and deletes itself
    EnterWindow(setup, *window, *window, TransferWindowOffset(setup.Port));
    return window;
}

std::optional<SerialSetup> FrameSerialLink::ChooseFreeSetup(bool ask_password, bool use_current_setup)
{
    // The order matters: the password comes before any choice, and the busy check comes last
    // because it needs the chosen port. Refusal, cancel and a busy port all come back as nullopt,
    // which callers treat alike.
    if (ask_password && !CheckSettingsPassword())
        return std::nullopt;
    if (!use_current_setup) {
        CSelect select(SetupFolder(), &frame_);
        if (select.exec() != QDialog::Accepted)
            return std::nullopt;
    }
    // Nothing is read from the selection dialog itself; the choice is taken from the current setup
    // once the dialog has been accepted. The copy keeps the caller's setup unchanged if the
    // selection moves on while a file dialog is open.
    SerialSetup setup = CurrentSetup();
    if (IsPortBusy(setup))
        return std::nullopt;
    return setup;
}

void FrameSerialLink::OnTransmit(bool use_current_setup)
{
    const std::optional<SerialSetup> chosen_setup = ChooseFreeSetup(true, use_current_setup);
    if (!chosen_setup)
        return;
    const SerialSetup& setup = *chosen_setup;

    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.title = Utf8ToQString("Transmit on " + setup.Name);
    request.filter = QString::fromLatin1(kTxFilter);
    request.parent = &frame_;
    const StationSettings* settings = frame_.FrameServices().settings;
    // With TransferEditedFile set, the dialog is offered the active document's path in place of
    // the setup's transmit folder. The user still confirms or changes the file.
    if (settings != nullptr && settings->TransferEditedFile != 0) {
        if (const CChildFrame* active = FrameOfActiveDocument())
            request.file_name = PathToQString(active->PathName());
    } else {
        request.folder = PathToQString(setup.DefaultTxDir);
    }
    const QStringList chosen = RunFileDialog(request);
    if (chosen.isEmpty())
        return;
    // The offset is global and may still hold the line start of an earlier repositioned
    // transmission; 0 sends this file from its beginning.
    TxStartOffset() = 0;
    StartTransmitWindow(setup, QStringToPath(chosen.front()));
}

void FrameSerialLink::OnReceive(bool use_current_setup)
{
    const std::optional<SerialSetup> chosen_setup = ChooseFreeSetup(true, use_current_setup);
    if (!chosen_setup)
        return;
    const SerialSetup& setup = *chosen_setup;

    FileDialogRequest request;
    request.mode = FileDialogMode::Save;
    request.confirm_overwrite = true;
    request.title = Utf8ToQString("Receive on " + setup.Name);
    request.filter = QString::fromLatin1(kRxFilter);
    request.folder = PathToQString(setup.DefaultRxDir);
    request.parent = &frame_;
    const QStringList chosen = RunFileDialog(request);
    if (chosen.isEmpty())
        return;
    auto* window = new CReceive();
    if (!window->Start(QStringToPath(chosen.front()), setup, Rs232Font()))
        return;  // it has shown why and deletes itself
    EnterWindow(setup, *window, *window, TransferWindowOffset(setup.Port));
}

void FrameSerialLink::OnTerminalMode()
{
    // The terminal asks for no password, but it always shows the setup selection.
    const std::optional<SerialSetup> setup = ChooseFreeSetup(false, false);
    if (!setup)
        return;
    auto* window = new CViewRS();
    if (!window->Start(*setup, Rs232Font()))
        return;  // it has shown why and deletes itself
    EnterWindow(*setup, *window, *window, TerminalWindowOffset(setup->Port));
}

void FrameSerialLink::OnTransmitRepos()
{
    const std::optional<SerialSetup> chosen_setup = ChooseFreeSetup(true, false);
    if (!chosen_setup)
        return;
    const SerialSetup& setup = *chosen_setup;

    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.title = QStringLiteral("Transmit on RS232...");
    request.filter = QString::fromLatin1(kTxFilter);
    request.folder = PathToQString(setup.DefaultTxDir);
    request.parent = &frame_;
    const QStringList chosen = RunFileDialog(request);
    if (chosen.isEmpty())
        return;
    TxStartOffset() = 0;

    const std::filesystem::path path = QStringToPath(chosen.front());
    EditorHost* host = CurrentEditorHost();
    // The document is opened so that the user can place the caret on the line to start from. Its
    // frame is then looked up among the MDI windows, as the host returns only the document.
    TextEditDocument* document = host != nullptr ? host->OpenEditorDocument(path, 0) : nullptr;
    CChildFrame* child = nullptr;
    if (document != nullptr && frame_.MdiArea() != nullptr) {
        for (QMdiSubWindow* window : frame_.MdiArea()->subWindowList()) {
            auto* editor = qobject_cast<CChildFrame*>(window);
            if (editor != nullptr && &editor->GetDocument() == document)
                child = editor;
        }
    }
    if (child == nullptr) {
        ShowMessageBox(QStringLiteral("Could not open file"));
        return;
    }
    // Both members are set before the window opens, since its answer is acted on only while
    // repos_open_ is true.
    repos_frame_ = child;
    repos_open_ = true;
    // The answer may come after the frame is gone, so the frame is checked before this object is
    // touched. This relies on the link living as long as the frame does.
    auto* repos = new CTxRepos([frame = QPointer<CMainFrame>(&frame_), this](std::uintptr_t answer) {
        if (frame != nullptr)
            OnMsgTransmitFromLine(answer);
    });
    repos->Open();
}

void FrameSerialLink::OnMsgTransmitFromLine(std::uintptr_t w_param)
{
    TxStartOffset() = 0;
    if (!repos_open_)
        return;
    // Cleared before anything else happens, so a second answer for the same window ends at the
    // check above and cannot start another transmission.
    repos_open_ = false;
    CChildFrame* child = repos_frame_;
    repos_frame_ = nullptr;
    if (child == nullptr)
        return;  // the user closed the program meanwhile: nothing to send

    // Every answer other than kTxReposTransmit counts as a cancel: the document is closed and
    // nothing is sent.
    if (w_param != kTxReposTransmit) {
        CloseDocument(*child);
        return;
    }
    // Path and caret line are taken now, because the frame and its document must not be used once
    // CloseDocument has succeeded.
    const std::filesystem::path path = child->PathName();
    const std::size_t caret_line = child->GetDocument().Caret().line;
    // Unsaved changes are asked about (the file on disk is what goes out);
    // Cancel keeps the document and sends nothing.
    if (!CloseDocument(*child))
        return;
    // The port may have been taken while the repositioning window was open.
    const SerialSetup setup = CurrentSetup();
    if (IsPortBusy(setup))
        return;
    // The line is looked up in the file on disk after the document has closed, so changes saved
    // during the close are included in the offset.
    const std::optional<std::int64_t> offset = FindLineStartOffset(path, caret_line);
    if (!offset) {
        ShowMessageBox(QStringLiteral("Failed to open TX file"));
        return;
    }
    // StartTransmitWindow has no parameter for the position, so the offset must be in place before
    // the call.
    TxStartOffset() = *offset;
    StartTransmitWindow(setup, path);
}

}  // namespace ovra

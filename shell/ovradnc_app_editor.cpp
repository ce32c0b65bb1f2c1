// COVRADNCApp: files into the editor and the editor's station-wide commands
// (File New and Open, Print Setup, the recent files, the View menu's editor
// options, the fonts, the other options and the colour sets).
#include "shell/ovradnc_app.h"

#include "editor/colors/text_edit_backplot_color_dialog.h"
#include "editor/colors/text_edit_color_dialog.h"
#include "editor/frame/child_frame.h"
#include "editor/frame/editor_document_template.h"
#include "editor/plot/text_edit_plot.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/font_conversion.h"
#include "platform/ui/font_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/print_setup.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/settings_password.h"
#include "shell/dialogs/options_dialog.h"
#include "shell/editor_documents.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/main_frame.h"
#include "shell/settings/station_settings.h"
#include "shell/startup/recent_file_list.h"

#include <QMetaObject>

#include <cmath>
#include <optional>
#include <system_error>

namespace ovra {

namespace {

namespace id = command_id;

// The View menu's flags of the edit views, by command.
bool* EditorOptionFlag(EditorOptions& options, int command)
{
    // The result points into the caller's own options, so one mapping serves both the toggle,
    // which writes through it, and the check mark, which only reads. A command outside these six
    // gives null, and both callers test for that. The colouring command is absent because its
    // switch is a number in the editor colours, which the callers handle first.
    switch (command) {
    case id::kEnableBlockSkip: return &options.EnableBlockSkip;
    case id::kMouseWheelScrollsAll: return &options.MouseWheelScrollsAll;
    case id::kScrollBarScrollsAll: return &options.ScrollBarScrollsAll;
    case id::kShowLineNumbers: return &options.ShowLineNumbers;
    case id::kShowSpaces: return &options.ShowSpaces;
    case id::kShowEob: return &options.ShowEob;
    default: return nullptr;
    }
}

// Names the same four commands as FontOfCommand. OnChooseFont asks that function first and leaves
// on null, so a new font command has to be added to both.
QString FontDialogTitle(int command)
{
    switch (command) {
    case id::kEditorFont: return QStringLiteral("Editor Font");
    case id::kPrinterFont: return QStringLiteral("Printer Font");
    case id::kRs232Font: return QStringLiteral("RS232 Port Window Font");
    case id::kDashboardFont: return QStringLiteral("Dashboard Font");
    default: return {};
    }
}

// The pointer goes into the settings object passed in and is good only as long as that object
// lives. OnChooseFont uses it twice, first on a copy and later on the stored settings.
LogFont* FontOfCommand(DashboardSettings& settings, int command)
{
    switch (command) {
    case id::kEditorFont: return &settings.editor_font;
    case id::kPrinterFont: return &settings.printer_font;
    case id::kRs232Font: return &settings.rs232_font;
    case id::kDashboardFont: return &settings.dashboard_font;
    default: return nullptr;
    }
}

}  // namespace

TextEditDocument* COVRADNCApp::OpenEditorDocument(const std::filesystem::path& path, int line)
{
    if (IsNonEditableProgramFile(path)) {
        ShowMessageBox(QString::fromLatin1(kNonEditableProgramMessage), MessageButtons::Ok, MessageIcon::Warning);
        return nullptr;
    }
    TextEditDocument* document = document_template_->OpenDocumentFile(path);
    if (document == nullptr)
        return nullptr;
    if (main_frame_ != nullptr)
        main_frame_->update();

    // The settings first: the centring below measures with the station's font.
    EndCompare();
    ApplySettingsToDocument(*this, *document);

    // Anchor and caret get the same position, so the file opens with nothing selected. Both are
    // set on the document even when it has no edit view to scroll.
    const TextPosition caret = OpenCaretPosition(*document, line);
    document->SetAnchor(caret);
    document->SetCaret(caret);
    TextEditView* view = GetEditView(*document);
    if (view != nullptr)
        view->ScrollToPosition(caret);
    document->UpdateAllViews(nullptr);
    if (view != nullptr) {
        view->setFocus();
        view->PlaceCaret(caret);
    }

    if (main_frame_ != nullptr)
        main_frame_->RecalcToolbarLayout();
    // The recent list takes the path from the child frame, not from the argument, so it holds the
    // name the frame goes by. A document without a frame is not listed.
    if (const CChildFrame* frame = document_template_->FrameOf(*document))
        recent_files_->Add(frame->PathName());
    return document;
}

// True means queued, not opened: the open happens later and its failure is not reported back. A
// path that cannot be examined counts as missing, because this form of exists returns false on an
// error instead of throwing.
bool COVRADNCApp::OpenFromExplorer(const std::filesystem::path& path, int line)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return false;
    // Each entry is paired with one posted command, and OnFileOpen takes one entry from the front
    // per call. Two quick double clicks therefore open two files in the order they were clicked.
    queued_open_.push_back(QueuedOpen{path, line});
    // Posted: the explorer's double click ends before the editor opens.
    if (main_frame_ != nullptr) {
        // The frame is also the context object of the call, so Qt drops the call if the frame is
        // destroyed first and the captured pointer is not used after that.
        QMetaObject::invokeMethod(
            main_frame_.get(), [frame = main_frame_.get()] { frame->ExecuteCommand(id::kFileOpen); },
            Qt::QueuedConnection);
    }
    return true;
}

void COVRADNCApp::ApplyEditorSettings(TextEditDocument& document)
{
    ApplySettingsToDocument(*this, document);
}

// Opening a file, starting a new one and closing a child frame all end a running comparison here.
// The test lets it be called while there is no main frame.
void COVRADNCApp::EndCompare()
{
    if (main_frame_ != nullptr)
        main_frame_->ClearCompare();
}

// Sends the given colours to the open plots without storing them; a caller that wants them kept
// stores them itself, as OnBackplotColors does. GetNextDocument moves the position on, and
// documents without a plot are passed over.
void COVRADNCApp::BroadcastBackplotColors(const BackplotColors& colors)
{
    for (DocumentPosition position = FirstDocumentPosition(); position;) {
        TextEditDocument* document = GetNextDocument(position);
        if (TextEditPlot* plot = document != nullptr ? GetPlotView(*document) : nullptr) {
            plot->SetColors(colors);
            plot->RefreshForSettings();
        }
    }
}

void COVRADNCApp::BroadcastBackplotColors()
{
    BroadcastBackplotColors(settings_->backplot_colors);
}

// The password comes before the document is made, so a refusal leaves nothing to undo. The new
// document gets the station's settings as an opened one does, but is not put in the recent list
// here.
void COVRADNCApp::OnFileNew()
{
    if (!CheckSettingsPassword())
        return;
    TextEditDocument* document = document_template_->NewDocument();
    if (document == nullptr)
        return;
    EndCompare();
    ApplySettingsToDocument(*this, *document);
    if (main_frame_ != nullptr)
        main_frame_->RecalcToolbarLayout();
}

void COVRADNCApp::OnFileOpen()
{
    // A queued file takes the place of the dialog, which appears only when the queue is empty.
    if (!queued_open_.empty()) {
        // Taken first: the open may run an event loop (a message box) that
        // lets the next File Open in.
        const QueuedOpen queued = std::move(queued_open_.front());
        queued_open_.pop_front();
        OpenEditorDocument(queued.path, queued.line);
        return;
    }
    FileDialogRequest request;
    request.mode = FileDialogMode::OpenMany;
    request.title = QStringLiteral("Open file");
    request.filter = QStringLiteral("All Files (*.*)|*.*|");
    request.folder = PathToQString(settings_->EditorDefaultFolder);
    request.parent = main_frame_.get();
    // The dialog's paths as they are: '*' is a legal character of a name here.
    for (const QString& chosen : RunFileDialog(request)) {
        const std::filesystem::path path = QStringToPath(chosen);
        // Only a file that really opened moves the default folder. When several are chosen, the
        // last one that opened decides: /nc/a/p1 followed by /nc/b/p2 leaves /nc/b.
        if (OpenEditorDocument(path, 0) != nullptr && settings_->RememberEditorFolder != 0)
            settings_->EditorDefaultFolder = path.parent_path();
    }
}

void COVRADNCApp::OnFilePrintSetup()
{
    RunPrintSetup(Printer(), main_frame_.get());
}

void COVRADNCApp::OnOpenRecentFile(std::size_t index)
{
    const std::vector<std::filesystem::path>& files = recent_files_->Files();
    if (index >= files.size())
        return;
    // A copy, because both Remove and the open below may change the list this element lies in.
    const std::filesystem::path path = files[index];
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        ShowMessageBox(QStringLiteral("%1\n\nThe file no longer exists. It is removed from the recent file list.")
                           .arg(PathToQString(path)),
                       MessageButtons::Ok, MessageIcon::Warning);
        recent_files_->Remove(path);
        return;
    }
    OpenEditorDocument(path, 0);
}

void COVRADNCApp::OnToggleEditorOption(int command_id)
{
    if (command_id == id::kColorizeEditor) {
        // The colouring switch is a number: any value but 0 counts as on and becomes 0, and 0
        // becomes 1. The change is made in the stored colours, which then go to the editors.
        EditorColors& colors = settings_->editor_colors;
        colors.ColorsOn = colors.ColorsOn != 0 ? 0 : 1;
        ApplyEditorColors(*this, colors);
        return;
    }
    EditorOptions& options = settings_->editor_options;
    // Points into the stored options, so the flip below changes the setting itself before the
    // views copy it.
    bool* flag = EditorOptionFlag(options, command_id);
    if (flag == nullptr)
        return;
    *flag = !*flag;
    // The scroll-together options change what the next scroll does, not
    // what a view shows: no view repaints.
    const bool repaint = command_id != id::kMouseWheelScrollsAll && command_id != id::kScrollBarScrollsAll;
    for (DocumentPosition position = FirstDocumentPosition(); position;) {
        TextEditDocument* document = GetNextDocument(position);
        TextEditView* view = document != nullptr ? GetEditView(*document) : nullptr;
        if (view == nullptr)
            continue;
        // All six flags are copied whichever one changed, so each view ends up equal to the stored
        // options.
        view->m_BlockSkip = options.EnableBlockSkip;
        view->m_WheelScrollsAll = options.MouseWheelScrollsAll;
        view->m_ScrollBarScrollsAll = options.ScrollBarScrollsAll;
        view->m_ShowLineNumbers = options.ShowLineNumbers;
        view->m_ShowSpaces = options.ShowSpaces;
        view->m_ShowEndOfBlock = options.ShowEob;
        if (repaint)
            view->ApplySettings();
    }
    // The plots read the program with the same block skip.
    if (command_id == id::kEnableBlockSkip)
        ApplyBlockSkipToPlots(*this, options.EnableBlockSkip);
}

bool COVRADNCApp::EditorOptionChecked(int command_id) const
{
    if (command_id == id::kColorizeEditor)
        return settings_->editor_colors.ColorsOn != 0;
    // Commands that are not editor options report unchecked.
    const bool* flag = EditorOptionFlag(settings_->editor_options, command_id);
    return flag != nullptr && *flag;
}

void COVRADNCApp::OnChooseFont(int command_id)
{
    // A copy, so that the font the dialog starts from stays put while the dialog is open. Only the
    // chosen font is written back later, into the settings as they are then, which keeps changes
    // made to the others meanwhile.
    DashboardSettings fonts = settings_->dashboard.Get();
    LogFont* stored = FontOfCommand(fonts, command_id);
    if (stored == nullptr)
        return;
    // The dialog starts on the stored font as it is drawn: it cannot show a
    // family that is only an alias, and would fall back to its default.
    const QFont start = InstalledFontFor(ToQFont(*stored));
    std::optional<QFont> chosen = ChooseFont(start, FontDialogTitle(command_id), main_frame_.get());
    if (!chosen)
        return;
    // A family left as it was keeps its stored name, not the stand-in's.
    if (chosen->family() == start.family())
        chosen->setFamilies(ToQFont(*stored).families());
    // A choice of 10.5 points is stored as 105 and one of 9 points as 90. A font sized in pixels
    // reports -1 points and keeps the height that the conversion gave it.
    LogFont font = FromQFont(*chosen, *stored);
    // Stored in tenths of a point whatever unit the dialog's font carries.
    if (chosen->pointSizeF() > 0)
        font.height = static_cast<std::int32_t>(std::lround(chosen->pointSizeF() * 10));
    settings_->dashboard.Update([&](DashboardSettings& settings) { *FontOfCommand(settings, command_id) = font; });
    // The editor and printer fonts are handed over as a pair, read again after the update,
    // whichever of the two was chosen. The other two fonts do not concern the edit views.
    if (command_id == id::kEditorFont || command_id == id::kPrinterFont) {
        const DashboardSettings now = settings_->dashboard.Get();
        ApplyEditorFonts(*this, now.editor_font, now.printer_font);
    }
    settings_->SaveFontSettings();
}

void COVRADNCApp::OnOtherOptions()
{
    if (!CheckSettingsPassword())
        return;
    EditorOptions& options = settings_->editor_options;
    COptions dialog(*settings_, main_frame_.get());
    // The dialog edits its own copies of these two groups, which are copied back only on
    // acceptance.
    dialog.print = options.Print;
    dialog.explorer = options.Explorer;
    if (dialog.exec() != QDialog::Accepted)
        return;
    options.Print = dialog.print;
    options.Explorer = dialog.explorer;
    // The views hold their own copy of the print options, so open ones must be given the new
    // values. The explorer options are not passed to them.
    for (DocumentPosition position = FirstDocumentPosition(); position;) {
        TextEditDocument* document = GetNextDocument(position);
        if (TextEditView* view = document != nullptr ? GetEditView(*document) : nullptr)
            view->m_Print = options.Print;
    }
    settings_->SaveMarginSettings();
}

void COVRADNCApp::OnEditorColors()
{
    // Through this callback the dialog can colour the open editors before its colours are
    // accepted.
    TextEditColorDialog dialog(main_frame_.get(), [this](const EditorColors& colors) { ApplyEditorColors(*this, colors); });
    dialog.m_Colors = settings_->editor_colors;
    if (dialog.exec() == QDialog::Accepted) {
        settings_->editor_colors = dialog.m_Colors;
        settings_->SaveEditorColors();
    }
    // Runs on both outcomes: after OK it applies the new colours, and after Cancel it puts the
    // stored ones back over anything the callback applied.
    ApplyEditorColors(*this, settings_->editor_colors);
}

void COVRADNCApp::OnBackplotColors()
{
    // No callback here, unlike the editor colours: the plots change only after acceptance, so a
    // cancel has nothing to restore.
    TextEditBackplotColorDialog dialog(main_frame_.get());
    dialog.Colors = settings_->backplot_colors;
    if (dialog.exec() != QDialog::Accepted)
        return;
    settings_->backplot_colors = dialog.Colors;
    settings_->SaveBackplotColors();
    BroadcastBackplotColors(settings_->backplot_colors);
}

}  // namespace ovra

/*
 * Links the application to its open documents. The host's methods hand a view's requests to the
 * application, its document template or its main frame. Other functions work the opposite way:
 * they walk the documents by DocumentPosition and push settings, overwrite mode or block skip into
 * edit views and plots, storing the values first and asking for the refresh last. A separate pass
 * compares each file's time on disk with the one the document holds and offers a reload.
 */
#include "shell/editor_documents.h"

#include "editor/frame/child_frame.h"
#include "editor/frame/editor_document_template.h"
#include "editor/plot/text_edit_plot.h"
#include "editor/view/text_edit_view.h"
#include "nc/text_edit_document.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"
#include "shell/settings/station_settings.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace ovra {

void AppEditorHost::ScrollAllEditorViews(int lines)
{
    app_.GetDocumentTemplate().ScrollAllEditorViews(lines);
}

void AppEditorHost::BroadcastVScroll(TextEditView* sender, int top_line)
{
    app_.GetDocumentTemplate().BroadcastVScroll(sender, top_line);
}

void AppEditorHost::ShowCaretPosition(std::size_t line, std::size_t column)
{
    CMainFrame* frame = app_.MainFrame();
    if (frame == nullptr)
        return;
    // A position past int's range would only come from a corrupt caret.
    const auto from_one = [](std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, INT_MAX - 1) + 1); };
    // The cap is applied before the 1 is added, so the sum cannot overflow: 0 shows as 1, and
    // anything from INT_MAX - 1 up shows as INT_MAX.
    frame->ShowCaretPosition(from_one(line), from_one(column));
}

TextEditDocument* AppEditorHost::GetActiveEditorDocument()
{
    const CMainFrame* frame = app_.MainFrame();
    if (frame == nullptr || frame->MdiArea() == nullptr)
        return nullptr;
    // The cast gives null both when no subwindow is active and when the active one is not a
    // CChildFrame.
    auto* child = qobject_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    return child == nullptr ? nullptr : &child->GetDocument();
}

void AppEditorHost::EndCompare()
{
    app_.EndCompare();
}

TextEditDocument* AppEditorHost::OpenEditorDocument(const std::filesystem::path& path, int line)
{
    return app_.OpenEditorDocument(path, line);
}

namespace {

std::vector<TextEditView*> EditViews(const COVRADNCApp& app)
{
    std::vector<TextEditView*> views;
    // GetNextDocument also moves the position on, so it must be called exactly once per pass; the
    // loop ends when the position turns false.
    for (DocumentPosition position = app.FirstDocumentPosition(); position;) {
        if (TextEditDocument* document = app.GetNextDocument(position))
            if (TextEditView* view = app.GetEditView(*document))
                views.push_back(view);
    }
    return views;
}

// Modification time in units of 100 ns since the epoch: 2 s and 500 ns give 20,000,005. A failed
// stat returns 0, which is also a possible time, so callers must test `readable` first.
std::int64_t ModifiedTicks(const std::filesystem::path& path, bool& readable)
{
    struct stat status {};
    readable = ::stat(path.c_str(), &status) == 0;
    return readable ? static_cast<std::int64_t>(status.st_mtim.tv_sec) * 10'000'000 + status.st_mtim.tv_nsec / 100 : 0;
}

}  // namespace

bool IsNonEditableProgramFile(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    if (name == "." || name == "..")
        return false;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    // Only the part from the last dot counts: "part.exe.nc" gives ".NC" and stays editable, while
    // "setup.Exe" gives ".EXE". Just a-z are raised, so the result does not depend on the locale.
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return extension == ".EXE" || extension == ".COM" || extension == ".DLL";
}

TextPosition OpenCaretPosition(const TextEditDocument& document, std::int64_t line)
{
    const std::size_t count = document.LineCount();
    // Without this return, count - 1 would wrap round to a huge line index.
    if (count == 0)
        return {};
    const std::size_t last = count - 1;
    const std::size_t last_length = document.GetLine(last).text.size();
    const std::size_t wanted = line < 0 ? 0 : static_cast<std::size_t>(line);
    if (wanted < last || (wanted == last && last_length > 0))
        return {wanted, 0};
    return {last, last_length};
}

void ApplySettingsToDocument(COVRADNCApp& app, TextEditDocument& document)
{
    TextEditView* view = app.GetEditView(document);
    if (view == nullptr)
        return;
    const StationSettings& settings = app.Settings();
    const EditorOptions& options = settings.editor_options;
    const DashboardSettings fonts = settings.dashboard.Get();
    view->m_Colors = settings.editor_colors;
    view->m_EditorFont = fonts.editor_font;
    view->m_PrinterFont = fonts.printer_font;
    view->m_ShowLineNumbers = options.ShowLineNumbers;
    view->m_ShowSpaces = options.ShowSpaces;
    view->m_ShowEndOfBlock = options.ShowEob;
    view->m_WheelScrollsAll = options.MouseWheelScrollsAll;
    view->m_ScrollBarScrollsAll = options.ScrollBarScrollsAll;
    view->m_BlockSkip = options.EnableBlockSkip;
    view->m_Print = options.Print;
    // Has to follow the assignments above, since it makes the view act on the fields just set.
    view->ApplySettings();
    // The insert or overwrite mode is held by the main frame, not the settings, so the view takes
    // it from there.
    if (const CMainFrame* frame = app.MainFrame())
        view->SetOverwrite(frame->IsOverwrite());
    if (TextEditPlot* plot = app.GetPlotView(document))
        ApplySettingsToPlot(*plot, settings.backplot_colors, options.EnableBlockSkip);
}

void ApplySettingsToPlot(TextEditPlot& plot, const BackplotColors& colors, bool block_skip)
{
    plot.SetColors(colors);
    plot.SetBlockSkip(block_skip);
    plot.RefreshForSettings();
}

void ApplyEditorColors(COVRADNCApp& app, const EditorColors& colors)
{
    for (TextEditView* view : EditViews(app)) {
        view->m_Colors = colors;
        view->ApplySettings();
    }
}

void ApplyEditorFonts(COVRADNCApp& app, const LogFont& editor_font, const LogFont& printer_font)
{
    for (TextEditView* view : EditViews(app)) {
        view->m_EditorFont = editor_font;
        view->m_PrinterFont = printer_font;
        view->ApplySettings();
    }
}

bool CheckChangedDocuments(COVRADNCApp& app)
{
    // Shared by all calls. Once it is set, each way out must pass the reset at the end, or every
    // later call would return false at once.
    static bool checking = false;
    if (checking)
        return false;
    checking = true;
    bool asked = false;
    std::vector<TextEditDocument*> documents;
    // The documents are gathered before the first question, so no DocumentPosition is held while a
    // message box runs its own event loop.
    for (DocumentPosition position = app.FirstDocumentPosition(); position;)
        documents.push_back(app.GetNextDocument(position));
    for (TextEditDocument* document : documents) {
        const CChildFrame* frame = app.GetDocumentTemplate().FrameOf(*document);
        // Documents with no frame, no path or no valid recorded file status have nothing to
        // compare and are passed over.
        if (frame == nullptr || frame->PathName().empty() || !document->FileStatus().valid)
            continue;
        const std::filesystem::path path = frame->PathName();
        bool readable = false;
        const std::int64_t ticks = ModifiedTicks(path, readable);
        // Any difference counts, not just a later time, so a file replaced by an older copy is
        // asked about too. A file that can't be read is skipped without a question.
        if (!readable || ticks == document->FileStatus().modifiedTicks)
            continue;
        asked = true;
        const QString question =
            QStringLiteral("%1\n\nThis file has been modified by another program. Do you want to reload it?")
                .arg(PathToQString(path));
        if (AskYesNo(question)) {
            if (const DocumentFileResult result = document->OnOpenDocument(path); !result)
                ShowMessageBox(Utf8ToQString(result.message), MessageButtons::Ok, MessageIcon::Warning);
            // Runs after a failed reload as well, so the views show whatever the document now
            // holds.
            document->UpdateAllViews(nullptr);
        } else {
            document->RefreshFileStatus(path);
        }
        if (TextEditView* view = app.GetEditView(*document))
            view->setFocus();
        if (CMainFrame* main = app.MainFrame())
            main->activateWindow();
    }
    checking = false;
    return asked;
}

void SetOverwriteInAllViews(COVRADNCApp& app, bool overwrite)
{
    for (TextEditView* view : EditViews(app))
        view->SetOverwrite(overwrite);
}

void ApplyBlockSkipToPlots(COVRADNCApp& app, bool block_skip)
{
    // Walks the documents itself because EditViews collects edit views, while this needs plots; a
    // document without a plot is skipped.
    for (DocumentPosition position = app.FirstDocumentPosition(); position;) {
        TextEditDocument* document = app.GetNextDocument(position);
        if (TextEditPlot* plot = document != nullptr ? app.GetPlotView(*document) : nullptr) {
            plot->SetBlockSkip(block_skip);
            plot->RefreshForSettings();
        }
    }
}

}  // namespace ovra

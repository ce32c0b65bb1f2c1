// The editor view's commands: clipboard, undo and redo, select all, insert
// file, compress and expand, and the right-button menu. Each edit runs
// through RunEdit, the one path that scrolls, repaints and tells the other
// views; the find and renumber commands use it too.
#include "editor/view/editor_clipboard.h"
#include "editor/view/text_edit_commands.h"
#include "editor/view/text_edit_input.h"
#include "editor/view/text_edit_view.h"
#include "platform/ui/drawing/canvas_widget.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <filesystem>
#include <new>

namespace ovra {

namespace id = editor_command;

// Takes the state from before the edit and passes it to AfterInput, which can then tell what the
// edit changed. If the edit throws, AfterInput is not reached, so an edit run through here must
// leave the document unchanged when it fails.
void TextEditView::RunEdit(const std::function<void()>& edit, bool ensure_visible)
{
    // Read before edit() runs, since afterwards the document holds only the new values.
    const TextPosition anchor = document_.Anchor();
    const TextPosition caret = document_.Caret();
    const std::uint64_t version = document_.TextVersion();
    edit();
    AfterInput(anchor, caret, version, ensure_visible);
}

// Returns whether this view knows the command; state.enabled says whether it can run now. Cases
// that only return true leave the state at its defaults.
bool TextEditView::UpdateCommandUi(int command, CommandUiState& state)
{
    state = CommandUiState{};
    if (UpdateFindCommandUi(command, state))
        return true;
    switch (command) {
    case id::kUndo: state.enabled = document_.CanUndo(); return true;
    case id::kRedo: state.enabled = document_.CanRedo(); return true;
    case id::kCut:
    case id::kCopy: state.enabled = document_.HasSelection(); return true;
    // The clipboard is asked on each call, as other programs can change it between two calls.
    case id::kPaste: state.enabled = ClipboardHasText(); return true;
    case id::kSelectAll:
    case id::kInsertFile:
    case id::kCompress:
    case id::kExpand:
    case id::kProperties:
    case id::kCycleTime:
    case id::kModifyValues:
    case id::kRotate:
    case id::kRenumber:
    case id::kRemoveBlockNumbers:
    case kIdEditDeleteChar:
    case kIdEditNewLine:
    case kIdEditBackspace:
    case kIdEditTab:
    case kIdEditBackTab:
    case kIdEditEscape: return true;
    default: return false;
    }
}

// Returns false only for a command that is not handled here. A command must be listed in
// UpdateCommandUi as well, or it never gets as far as the switch below. Undo with nothing to undo,
// for example, returns true and changes nothing.
bool TextEditView::HandleCommand(int command)
{
    CommandUiState state;
    if (!UpdateCommandUi(command, state))
        return false;
    if (!state.enabled)
        return true;   // a disabled command arriving from a key is dropped
    // The search commands have no case in the switch below and would fall through to
    // OnEditorCommand, so they are tried first.
    if (HandleFindCommand(command))
        return true;
    switch (command) {
    case id::kUndo: OnEditUndo(); break;
    case id::kRedo: OnEditRedo(); break;
    case id::kCut: OnEditCut(); break;
    case id::kCopy: OnEditCopy(); break;
    case id::kPaste: OnEditPaste(); break;
    case id::kSelectAll: OnEditSelectAll(); break;
    case id::kInsertFile: OnInsertFile(); break;
    case id::kCompress: OnCompress(); break;
    case id::kExpand: OnExpand(); break;
    case id::kProperties: OnProperties(); break;
    case id::kCycleTime: OnCycleTime(); break;
    case id::kModifyValues: OnModifyValues(); break;
    case id::kRotate: OnRotate(); break;
    case id::kRenumber: OnRenumber(); break;
    case id::kRemoveBlockNumbers: OnRemoveBlockNumbers(); break;
    // The kIdEdit commands, such as Delete and Tab, end here.
    default: return OnEditorCommand(command);
    }
    return true;
}

void TextEditView::OnEditCopy()
{
    CopySelectionToClipboard(document_);
}

// The copy has to come first, because the deletion takes away the selection it reads.
void TextEditView::OnEditCut()
{
    OnEditCopy();
    RunEdit([this] { document_.DeleteSelection(true, true); });
}

// InsertText puts the text in place of the selection, if there is one.
void TextEditView::OnEditPaste()
{
    const std::u16string text = ReadClipboardText();
    RunEdit([&] { document_.InsertText(text, true); });
}

void TextEditView::OnEditUndo()
{
    RunEdit([this] { document_.Undo(); });
}

void TextEditView::OnEditRedo()
{
    RunEdit([this] { document_.Redo(); });
}

// Passing false keeps the view where it is instead of bringing the caret into sight.
void TextEditView::OnEditSelectAll()
{
    RunEdit([this] { document_.SelectAll(); }, false);
}

void TextEditView::OnInsertFile()
{
    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.title = QStringLiteral("Insert File");
    request.filter = QStringLiteral("All Files (*.*)|*.*|");
    request.parent = this;
    const QStringList chosen = RunFileDialog(request);
    // An empty list means no file was chosen; the document is left alone.
    if (chosen.isEmpty())
        return;
    const std::filesystem::path path = QStringToPath(chosen.front());
    DocumentFileResult result;
    try {
        WaitCursor wait;
        // RunEdit takes a function without a result, so the outcome comes out through the captured
        // variable.
        RunEdit([&] { result = document_.InsertFile(path); });
    } catch (const std::bad_alloc&) {
        // A file too large for the memory left fails while it is read and
        // converted, before the text changes.
        result = DocumentFileResult{false, "Not enough memory to insert " + path.filename().string()};
    }
    // Shown outside the try block, where the wait cursor has already ended.
    if (!result)
        ShowMessageBox(Utf8ToQString(result.message), MessageButtons::Ok, MessageIcon::Warning, this);
}

void TextEditView::OnCompress()
{
    WaitCursor wait;
    RunEdit([this] { document_.Compress(true); });
}

void TextEditView::OnExpand()
{
    WaitCursor wait;
    RunEdit([this] { document_.Expand(true); });
}

// --- context menu ------------------------------------------------------------------

QPoint TextEditView::ContextMenuPointBelowCaret()
{
    const TextPosition caret = document_.Caret();
    // This may scroll the view, so it must come before m_TopLine and m_HorzOffset are read.
    EnsureVisible(caret);
    const std::int64_t row = static_cast<std::int64_t>(caret.line) - m_TopLine + 1;
    const int x = MarginWidth() + ColumnX(caret) - m_HorzOffset;
    // The product is formed in 64 bits and capped before it is narrowed to int.
    const int y = static_cast<int>(std::min<std::int64_t>(row * LineHeight(), 1 << 30));
    return TextArea()->mapToGlobal(QPoint(x, y));
}

// A negative coordinate stands for "no pointer position", which is how the keyboard case of
// contextMenuEvent asks for the place below the caret.
QMenu* TextEditView::OnContextMenu(QPoint screen_point)
{
    if (screen_point.x() < 0 || screen_point.y() < 0)
        screen_point = ContextMenuPointBelowCaret();
    return ShowContextMenuAt(screen_point);
}

// Opens the menu and returns at once, without waiting for a choice. The returned menu deletes
// itself when it closes, so a caller must not hold on to the pointer beyond that.
QMenu* TextEditView::ShowContextMenuAt(QPoint screen_point)
{
    // The enabled states are taken once, at opening; HandleCommand tests them again when an entry
    // is chosen.
    const bool selection = document_.HasSelection();
    struct Entry {
        const char* text;   // null: a separator
        int command;
        bool enabled;
    };
    const Entry entries[] = {
        {"C&ut\tCtrl+X", id::kCut, selection},
        {"&Copy\tCtrl+C", id::kCopy, selection},
        {"&Paste\tCtrl+V", id::kPaste, ClipboardHasText()},
        {nullptr, 0, false},
        {"Select &All\tCtrl+A", id::kSelectAll, true},
        {nullptr, 0, false},
        {"&Delete\tDel", kIdEditDeleteChar, selection},
    };
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("EditorContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const Entry& entry : entries) {
        if (entry.text == nullptr) {
            menu->addSeparator();
            continue;
        }
        // Qt shows the part after the tab as the shortcut column. It is only text here and binds
        // no key.
        QAction* action = menu->addAction(QString::fromUtf8(entry.text));
        action->setData(entry.command);
        action->setEnabled(entry.enabled);
        // Copied because the lambda runs after this function, and its local table, are gone.
        const int command = entry.command;
        // With the view as context object, the connection ends when the view is destroyed.
        connect(action, &QAction::triggered, this, [this, command] { HandleCommand(command); });
    }
    menu->popup(screen_point);
    return menu;
}

void TextEditView::contextMenuEvent(QContextMenuEvent* event)
{
    // From the keyboard the menu opens below the caret, not at the pointer.
    // A mouse point goes as it is: a screen left of or above the first one
    // has negative coordinates.
    if (event->reason() == QContextMenuEvent::Keyboard)
        OnContextMenu(QPoint(-1, -1));
    else
        ShowContextMenuAt(event->globalPos());
    event->accept();
}

}  // namespace ovra

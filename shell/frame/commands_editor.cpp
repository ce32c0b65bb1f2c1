// CMainFrame: the editor commands the frame itself keeps: the Insert key's
// switch between insert and overwrite, which holds for every editor view,
// and the second keys of the editor view's commands. The view's commands
// themselves reach the active view through the frame's command routing.
#include "editor/view/text_edit_commands.h"
#include "shell/editor_documents.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>

namespace ovra {

namespace {

// Brings the enabled states of the commands up to date before a key is
// matched against the shortcuts: a disabled action's key does nothing, and
// an edit in the view (a typed character makes Undo possible) does not run
// the frame's update pass by itself.
class ShortcutStateRefresher final : public QObject {
public:
    explicit ShortcutStateRefresher(CMainFrame& frame) : QObject(&frame), frame_(frame) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &frame_ && event->type() == QEvent::ShortcutOverride &&
            MayBeShortcut(*static_cast<QKeyEvent*>(event)))
            frame_.UpdateCommandStates();
        return false;
    }

private:
    // Every key the focus widget leaves comes here; plain letters and
    // arrows, which no accelerator uses, skip the update pass.
    static bool MayBeShortcut(const QKeyEvent& key)
    {
        if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return true;
        const int code = key.key();
        return code == Qt::Key_Insert || code == Qt::Key_Delete || code == Qt::Key_Backspace ||
               (code >= Qt::Key_F1 && code <= Qt::Key_F35);
    }

    CMainFrame& frame_;
};

}  // namespace

void CMainFrame::RegisterEditorCommands()
{
    commands_->On(command_id::kToggleInsert, [this] {
        const bool overwrite = !overwrite_;
        if (services_.app != nullptr)
            SetOverwriteInAllViews(*services_.app, overwrite);
        ShowInsertMode(overwrite);
    });
    // The key has no menu item: an action of the frame's own carries it.
    AddFrameKey(QKeySequence(Qt::Key_Insert), command_id::kToggleInsert);

    // The second keys of the view's commands (the menus show the first). The
    // view drops a command its enable rule refuses.
    const std::pair<QKeySequence, int> second_keys[] = {
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), editor_command::kUndo},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), editor_command::kCut},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), editor_command::kCopy},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), editor_command::kPaste},
    };
    for (const auto& [keys, command] : second_keys)
        AddFrameKey(keys, command);
    installEventFilter(new ShortcutStateRefresher(*this));
}

}  // namespace ovra

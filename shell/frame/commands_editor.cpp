// CMainFrame: the editor commands the frame itself keeps: the Insert key's
// switch between insert and overwrite, which holds for every editor view.
#include "shell/editor_documents.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"

#include <QAction>
#include <QKeySequence>

namespace ovra {

void CMainFrame::RegisterEditorCommands()
{
    commands_->On(command_id::kToggleInsert, [this] {
        const bool overwrite = !overwrite_;
        if (services_.app != nullptr)
            SetOverwriteInAllViews(*services_.app, overwrite);
        ShowInsertMode(overwrite);
    });
    // The key has no menu item: an action of the frame's own carries it.
    auto* insert_key = new QAction(this);
    insert_key->setShortcut(QKeySequence(Qt::Key_Insert));
    insert_key->setShortcutContext(Qt::WindowShortcut);
    connect(insert_key, &QAction::triggered, this, [this] { ExecuteCommand(command_id::kToggleInsert); });
    addAction(insert_key);
}

}  // namespace ovra

// CMainFrame: the "&Help" commands.
#include "platform/ui/desktop_services.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"

#include <QAction>
#include <QKeySequence>

namespace ovra {

void CMainFrame::OnHelpCommand(int command)
{
    // Help Topics opens the manual at its contents; F1 and Shift+F1 at the
    // chapter of the editor when an editor is active, at the start otherwise.
    QString topic;
    if (command == command_id::kHelpIndex)
        topic = QStringLiteral("contents");
    else if ((command == command_id::kHelp || command == command_id::kContextHelp) &&
             GetActiveEditorDocument() != nullptr)
        topic = QStringLiteral("editor");
    OpenHelpFile(this, topic);
}

void CMainFrame::RegisterHelpCommands()
{
    for (const int command : {command_id::kHelpIndex, command_id::kHelp, command_id::kContextHelp,
                              command_id::kHelpDefault})
        commands_->On(command, [this, command] { OnHelpCommand(command); });
    if (COVRADNCApp* app = services_.app)
        commands_->On(command_id::kAppAbout, [app] { app->OnAppAbout(); });

    // The keys have no menu item: actions of the frame's own carry them.
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::Key_F1), command_id::kHelp},
        {QKeySequence(Qt::SHIFT | Qt::Key_F1), command_id::kContextHelp},
    };
    for (const auto& [key, command] : keys)
        AddFrameKey(key, command);
}

void CMainFrame::AddFrameKey(const QKeySequence& key, int command)
{
    auto* action = new QAction(this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, command] { ExecuteCommand(command); });
    addAction(action);
}

}  // namespace ovra

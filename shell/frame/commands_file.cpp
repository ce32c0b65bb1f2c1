// CMainFrame: the commands of the "&File" menu that the frame handles.
#include "editor/frame/child_frame.h"
#include "editor/frame/document_commands.h"
#include "shell/frame/bitmap_client.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/main_frame.h"

#include <QMdiArea>

namespace ovra {

void CMainFrame::RegisterFileCommands()
{
    // Exit runs the whole close sequence, as the window's close button does.
    commands_->On(command_id::kAppExit, [this] { close(); });

    // Close, Save and Save As act on the active editor frame; without one
    // they are disabled.
    const auto active = [this] { return qobject_cast<CChildFrame*>(client_->currentSubWindow()); };
    const auto with_active = [active](CommandUiState& state) { state.enabled = active() != nullptr; };
    struct DocumentCommand {
        int id;
        bool (*run)(CChildFrame&);
    };
    for (const DocumentCommand command : {DocumentCommand{kIdFileClose, &CloseDocument},
                                          DocumentCommand{kIdFileSave, &SaveDocument},
                                          DocumentCommand{kIdFileSaveAs, &SaveDocumentAs}}) {
        commands_->On(
            command.id,
            [active, run = command.run] {
                if (CChildFrame* frame = active())
                    run(*frame);
            },
            with_active);
    }
}

}  // namespace ovra

// CMainFrame: the commands of the "&File" menu that the frame handles.
#include "editor/frame/child_frame.h"
#include "editor/frame/document_commands.h"
#include "editor/print/print_job.h"
#include "shell/frame/bitmap_client.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"

#include <QMdiArea>
#include <QPrinter>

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

    // Print, direct print and preview of the active editor view, on the
    // application's printer (a frame on its own keeps one of its own).
    const auto printer = [this]() -> QPrinter& {
        static QPrinter* const own = new QPrinter(QPrinter::HighResolution);  // lives to the end, as the frame's own
        return services_.app != nullptr ? services_.app->Printer() : *own;
    };
    for (const auto& [id, command] : {std::pair{command_id::kFilePrint, PrintCommand::kPrint},
                                     std::pair{command_id::kFilePrintDirect, PrintCommand::kPrintDirect},
                                     std::pair{command_id::kFilePrintPreview, PrintCommand::kPreview}}) {
        commands_->On(
            id,
            [active, printer, command] {
                if (CChildFrame* frame = active(); frame != nullptr && frame->GetEditView() != nullptr)
                    RunPrintCommand(*frame->GetEditView(), printer(), command);
            },
            with_active);
    }
}

}  // namespace ovra

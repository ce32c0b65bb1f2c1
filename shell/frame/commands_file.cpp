// CMainFrame: the commands of the "&File" menu that the frame handles.
#include "editor/frame/child_frame.h"
#include "editor/frame/document_commands.h"
#include "editor/print/print_job.h"
#include "platform/ui/qt_text.h"
#include "shell/frame/bitmap_client.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"
#include "shell/startup/recent_file_list.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QPrinter>

namespace ovra {

namespace {

// Shows the recent files in place of the "Recent File" item of each File
// menu ("&1 path" ... ), or that item greyed while the list is empty. A menu
// is rebuilt only when the list changed since it was last filled.
void ShowRecentFiles(const FrameCommandMap& commands, COVRADNCApp& app)
{
    const std::vector<std::filesystem::path>& files = app.GetRecentFileList().Files();
    QStringList texts;
    for (std::size_t i = 0; i < files.size(); ++i)
        texts << QStringLiteral("&%1 %2").arg(i + 1).arg(PathToQString(files[i]));
    for (QAction* placeholder : commands.Actions(command_id::kRecentFile)) {
        placeholder->setVisible(texts.isEmpty());
        placeholder->setEnabled(false);
        for (QObject* object : placeholder->associatedObjects()) {
            auto* menu = qobject_cast<QMenu*>(object);
            if (menu == nullptr || menu->property("ovraRecentFiles").toStringList() == texts)
                continue;
            menu->setProperty("ovraRecentFiles", texts);
            for (QAction* old : menu->actions()) {
                if (old->property("ovraRecentIndex").isValid())
                    delete old;
            }
            for (qsizetype i = 0; i < texts.size(); ++i) {
                auto* entry = new QAction(texts[i], menu);
                entry->setProperty("ovraRecentIndex", i);
                QObject::connect(entry, &QAction::triggered, menu,
                                 [&app, i] { app.OnOpenRecentFile(static_cast<std::size_t>(i)); });
                menu->insertAction(placeholder, entry);
            }
        }
    }
}

}  // namespace

void CMainFrame::RegisterFileCommands()
{
    // Exit runs the whole close sequence, as the window's close button does.
    commands_->On(command_id::kAppExit, [this] { close(); });

    if (COVRADNCApp* app = services_.app) {
        commands_->On(command_id::kFileNew, [app] { app->OnFileNew(); });
        commands_->On(command_id::kFileOpen, [app] { app->OnFileOpen(); });
        commands_->On(command_id::kFilePrintSetup, [app] { app->OnFilePrintSetup(); });
        commands_->On(
            command_id::kRecentFile, [] {},
            [this, app](CommandUiState& state) {
                state.enabled = false;
                ShowRecentFiles(*commands_, *app);
            });
    }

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
            // Bound by name: clang 14 cannot capture a structured binding.
            [active, printer, command = command] {
                if (CChildFrame* frame = active(); frame != nullptr && frame->GetEditView() != nullptr)
                    RunPrintCommand(*frame->GetEditView(), printer(), command);
            },
            with_active);
    }
}

}  // namespace ovra

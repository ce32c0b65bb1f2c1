// CMainFrame: the "&Tools" commands: the calculator and table windows, the
// desktop calculator and the file-cleanup utilities.
#include "editor/batch/run_batch_nc_utility.h"
#include "editor/calculators/calculator_windows.h"
#include "shell/directory_log/directory_log_commands.h"
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"
#include "shell/settings/station_settings.h"

namespace ovra {

// Binds the tools commands to their handlers in the frame's command map. The calculators and the
// desktop calculator are bound only when there is an application object, while the file cleanup
// and directory log commands are bound without one. The handlers run long after this method
// returns, so they capture ids, operation numbers and the directory log services by value.
void CMainFrame::RegisterToolsCommands()
{
    COVRADNCApp* app = services_.app;
    if (app != nullptr) {
        for (const CalculatorCommand& calculator : CalculatorCommands())
            commands_->On(calculator.id, [app, id = calculator.id] { app->OnSolver(id); });
        commands_->On(command_id::kDesktopCalculator, [app] { app->OnCalculator(); });
    }
    // Each table row ties a command to an operation number: 32942 runs operation 0, 33009 runs
    // operation 4.
    for (const BatchUtilityCommand& utility : kBatchUtilityCommands) {
        commands_->On(utility.id, [this, operation = utility.operation] {
            // The folder picker starts in the editor's default folder.
            const std::filesystem::path start =
                services_.settings != nullptr ? services_.settings->EditorDefaultFolder : std::filesystem::path();
            RunBatchNcUtility(static_cast<BatchNcOperation>(operation), start, this);
        });
    }
    // Without an application the log is still passed to this callback, which then opens nothing.
    const DirectoryLogServices directory_log{services_.machines, [app](const std::filesystem::path& log) {
                                                 if (app != nullptr)
                                                     app->OpenEditorDocument(log, 0);
                                             }};
    commands_->On(command_id::kCreateDirectoryLog, [this, directory_log] { OnCreateDirectoryLog(directory_log, this); });
    commands_->On(command_id::kViewDirectoryLog, [this, directory_log] { OnViewDirectoryLog(directory_log, this); });
}

}  // namespace ovra

// CMainFrame: the "&View" commands of the bars.
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/main_frame.h"
#include "shell/ovradnc_app.h"
#include "shell/settings/station_settings.h"

namespace ovra {

// Binds the view commands, pairing each action with an update callback that sets the state of its
// menu item or button. The bar toggles go to the frame's own methods, the small-buttons option
// changes the settings directly, and the editor options go to the application object. The last two
// groups are bound only when their service is present.
void CMainFrame::RegisterViewCommands()
{
    for (const int command : {command_id::kToggleEditToolbar, command_id::kToggleBackplotToolbar,
                              command_id::kToggleMonitoringToolbar, command_id::kToggleExplorer}) {
        commands_->On(
            command, [this, command] { OnToggleToolbar(command); },
            [this, command](CommandUiState& state) { OnUpdateToolbarToggle(command, state); });
    }
    // The small-buttons option flips the setting and lays the bars out again.
    if (services_.settings != nullptr) {
        commands_->On(
            command_id::kSmallToolbarButtons,
            [this] {
                // The pointer is tested only at registration, so the settings must outlive this
                // handler. The flip comes before the layout call, so the bars are laid out with
                // the new value already stored.
                bool& small = services_.settings->editor_options.SmallToolbarButtons;
                small = !small;
                RecalcToolbarLayout();
            },
            [this](CommandUiState& state) { state.checked = SmallButtonsSetting(); });
    }
    // The editor's view options: the application's flags, passed to every view.
    if (COVRADNCApp* app = services_.app) {
        // One pair of handlers serves all seven options; the captured id tells the application
        // which flag to flip or report.
        for (const int command : {command_id::kEnableBlockSkip, command_id::kMouseWheelScrollsAll,
                                  command_id::kScrollBarScrollsAll, command_id::kShowLineNumbers,
                                  command_id::kShowSpaces, command_id::kShowEob, command_id::kColorizeEditor}) {
            commands_->On(
                command, [app, command] { app->OnToggleEditorOption(command); },
                [app, command](CommandUiState& state) { state.checked = app->EditorOptionChecked(command); });
        }
    }
}

}  // namespace ovra

// CMainFrame: the "&View" commands of the bars.
#include "shell/frame/frame_command_ids.h"
#include "shell/frame/frame_command_map.h"
#include "shell/main_frame.h"
#include "shell/settings/station_settings.h"

namespace ovra {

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
                bool& small = services_.settings->editor_options.SmallToolbarButtons;
                small = !small;
                RecalcToolbarLayout();
            },
            [this](CommandUiState& state) { state.checked = SmallButtonsSetting(); });
    }
}

}  // namespace ovra

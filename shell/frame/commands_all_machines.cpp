// CMainFrame: command 32955, the all-machines display.
#include "foundation/app_path_configuration.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/all_machines/machine_display_position.h"
#include "monitoring/all_machines/mch_disp.h"
#include "platform/ui/message_box.h"
#include "shell/frame/frame_command_map.h"
#include "shell/frame/machine_display_window.h"
#include "shell/frame_tick/remote_menus.h"
#include "shell/main_frame.h"

#include <algorithm>
#include <exception>

namespace ovra {

// The QPointer turns null by itself when the window is destroyed, so a later open creates a new
// one instead of using a dangling pointer.
QPointer<CMchDisp>& MachineDisplayWindow()
{
    static QPointer<CMchDisp> window;
    return window;
}

void OpenMachineDisplay(QWidget& frame, MachineRegistry& machines, std::filesystem::path position_file)
{
    QPointer<CMchDisp>& open = MachineDisplayWindow();
    if (!open.isNull()) {
        // A window that is already open is restored and brought forward; the position file passed
        // in is then ignored.
        open->showNormal();
        open->raise();
        open->activateWindow();
        return;
    }
    const QSize half = frame.rect().size() / 2;
    try {
        open = new CMchDisp(machines, std::move(position_file), &frame);
        open->move(0, 0);
        // A 1000x700 frame gives 499x349. The lower bound of 1 keeps the size valid for a tiny
        // frame.
        open->resize(std::max(1, half.width() - 1), std::max(1, half.height() - 1));
        open->show();
        open->Initialize();
    } catch (const std::exception&) {
        // If the constructor threw, the pointer is still null and the delete does nothing; if a
        // later step threw, the half-built window goes and the pointer turns null.
        delete open.data();
        ShowMessageBox(QStringLiteral("Could not create Machine Display Window"));
    }
}

void CMainFrame::RegisterAllMachinesCommands()
{
    commands_->On(remote_command::kDisplayAllMachines, [this] {
        MachineRegistry& machines = services_.machines != nullptr ? *services_.machines : GetMachineRegistry();
        std::filesystem::path position_file;
        // Without the folder service the display gets an empty path for its position file.
        if (services_.folders != nullptr) {
            position_file = services_.folders->GetTmpFolder() / kMachineDisplayPositionFile;
        }
        OpenMachineDisplay(*this, machines, std::move(position_file));
    });
}

}  // namespace ovra

#pragma once

class QWidget;

namespace ovra {

class AppPathConfiguration;
class MachineRegistry;
class StationSettings;

inline constexpr int kCommandMonitoringList = 32960;  // main frame: "&Create list to Display"
inline constexpr int kCommandViewGraphColors = 32895;  // application: "&View graph/pie colors..."

// What the two commands use. Each outlives the call.
struct MonitoringDialogServices {
    StationSettings* settings = nullptr;      // required
    AppPathConfiguration* folders = nullptr;  // required: "_SETUP"
    MachineRegistry* machines = nullptr;      // required
};

// Command 32960: runs the "Monitoring list" dialog on copies of the
// dashboard settings and rotation. On OK it stores back only what the dialog
// edits: the seven display flags (through the settings' guard, so a server
// reply that arrived meanwhile keeps its other fields) and the five display
// times (the rotation's position stays). The dialog writes the list files.
void RunMonitoringListCommand(const MonitoringDialogServices& services, QWidget* parent);

// Command 32895: shows the graph colours and the state table of server 0's
// first machine (group 0, channel 0), read-only. The table is copied under
// the machine's lock, which is not held while the dialog runs; nothing is
// written back.
void RunGraphColorsCommand(const MonitoringDialogServices& services, QWidget* parent);

}  // namespace ovra

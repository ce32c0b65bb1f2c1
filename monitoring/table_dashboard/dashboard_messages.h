#pragma once

#include "machines/registry/machine_specifier.h"

#include <optional>

namespace ovra {

// What a click on a dashboard cell asks of the main frame; the numbers are
// the private messages the dashboards always posted (lParam = MachineIndex).
enum class DashboardMessage : unsigned {
    kShowShiftGraph = 30022,       // MSG_SHOW_SHIFT_GRAPH: a machine's name
    kSetStatus = 30023,            // MSG_SET_STATUS: its status
    kSetPartNumber = 30024,        // MSG_SET_PART_NUMBER: its part number; the frame ignores it
    kOpenMonitoringFile = 30025,   // MSG_OPEN_MONITORING_FILE: its name with Ctrl held
};

struct DashboardRequest {
    DashboardMessage message = DashboardMessage::kShowShiftGraph;
    MachineIndex machine = 0;

    friend bool operator==(const DashboardRequest&, const DashboardRequest&) = default;
};

// The main frame's side of the four messages, under its handlers' names.
// CMainFrame implements it; the dashboards reach it only through
// PostDashboardRequest, so a handler's modal dialog never runs inside a
// dashboard's mouse handler.
class DashboardMessageSink {
public:
    virtual ~DashboardMessageSink() = default;

    virtual void OnMsgShowShiftGraph(MachineIndex machine) = 0;
    virtual void OnMsgSetStatus(MachineIndex machine) = 0;
    virtual void OnMsgOpenMonitoringFile(MachineIndex machine) = 0;
    // 30024: no effect.
    virtual void OnMsgDashboardIgnored(MachineIndex /*machine*/) {}
};

// Calls the sink's handler of the request's message, now.
void DeliverDashboardRequest(DashboardMessageSink& sink, const DashboardRequest& request);

}  // namespace ovra

/*
 * Turns a dashboard click's request into one direct call on the sink, handing over just the
 * machine index. A message value outside the four cases matches nothing, and the request is
 * dropped.
 */
#include "monitoring/table_dashboard/dashboard_messages.h"

namespace ovra {

void DeliverDashboardRequest(DashboardMessageSink& sink, const DashboardRequest& request)
{
    switch (request.message) {
    case DashboardMessage::kShowShiftGraph:
        sink.OnMsgShowShiftGraph(request.machine);
        return;
    case DashboardMessage::kSetStatus:
        sink.OnMsgSetStatus(request.machine);
        return;
    case DashboardMessage::kSetPartNumber:
        sink.OnMsgDashboardIgnored(request.machine);
        return;
    case DashboardMessage::kOpenMonitoringFile:
        sink.OnMsgOpenMonitoringFile(request.machine);
        return;
    }
}

}  // namespace ovra

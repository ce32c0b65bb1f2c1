#pragma once

#include "machines/registry/machine_specifier.h"
#include "monitoring/table_dashboard/row_dashboard_input.h"

#include <optional>

namespace ovra {

// The name, status and part-number cells the left button went down on, and
// the request a release makes of them. `hit(point, span)` gives the machine
// whose cell in that column holds the point, or "none".
class PressedCells {
public:
    template <class Hit>
    void Press(Point point, const ClickColumns& columns, Hit&& hit)
    {
        name_ = hit(point, columns.name);
        status_ = hit(point, columns.status);
        part_ = hit(point, columns.part);
    }

    // The request when the button comes up on the cell it went down on (name
    // first, then status, then part number; Ctrl on the name opens a
    // monitoring file instead); the cells are cleared either way.
    template <class Hit>
    std::optional<DashboardRequest> Release(Point point, const ClickColumns& columns, bool ctrl, Hit&& hit)
    {
        std::optional<DashboardRequest> request;
        if (name_.IsValid() && hit(point, columns.name) == name_) {
            request = DashboardRequest{ctrl ? DashboardMessage::kOpenMonitoringFile : DashboardMessage::kShowShiftGraph,
                                       MachineIndexOf(name_)};
        } else if (status_.IsValid() && hit(point, columns.status) == status_) {
            request = DashboardRequest{DashboardMessage::kSetStatus, MachineIndexOf(status_)};
        } else if (part_.IsValid() && hit(point, columns.part) == part_) {
            request = DashboardRequest{DashboardMessage::kSetPartNumber, MachineIndexOf(part_)};
        }
        name_ = status_ = part_ = MachineSpecifier();
        return request;
    }

    const MachineSpecifier& Name() const { return name_; }
    const MachineSpecifier& Status() const { return status_; }
    const MachineSpecifier& Part() const { return part_; }

private:
    MachineSpecifier name_;  // "none" while no button is down on a name
    MachineSpecifier status_;
    MachineSpecifier part_;
};

}  // namespace ovra

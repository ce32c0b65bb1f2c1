#pragma once

#include "monitoring/table_dashboard/dashboard_messages.h"
#include "platform/core/drawing/rect.h"
#include "platform/core/drawing/scroll_model.h"

#include <optional>

namespace ovra {

// A column's left and right edge in client pixels (right exclusive).
struct ColumnSpan {
    int left = 0;
    int right = 0;
};

// The clickable columns of a row dashboard: name, status, part number.
struct ClickColumns {
    ColumnSpan name;
    ColumnSpan status;
    ColumnSpan part;
};

// What the shared row window (CRowDashboardWnd) asks of its model:
// scrolling, the blink phase and the pressed cells.
class RowDashboardInput {
public:
    virtual ScrollModel& ScrollBar() = 0;
    virtual const ScrollModel& ScrollBar() const = 0;
    // The scroll range 0..maximum with its page; the position held within it.
    virtual void UpdateScrollBar() = 0;
    virtual void Wheel(int wheel_delta) = 0;
    virtual void ToggleBlink() = 0;
    // Left button down: the pressed cells are the hits in the three columns.
    virtual void Press(Point point, const ClickColumns& columns) = 0;
    // Left button up: the request when it comes up on the cell it went down
    // on; the pressed cells are cleared.
    virtual std::optional<DashboardRequest> Release(Point point, const ClickColumns& columns, bool ctrl) = 0;

protected:
    ~RowDashboardInput() = default;
};

}  // namespace ovra

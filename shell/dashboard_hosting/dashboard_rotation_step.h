#pragma once

#include "remote/dashboard_rotation.h"

#include <functional>

namespace ovra {

// What one rotation step decided.
struct RotationStep {
    bool switched = false;  // a switch was due and was made
    int previous = -1;      // the position shown before
    int next = -1;          // the position shown now; -1: none
};

// One step of the rotation at `now`, on the record:
// - a switch is due when `now` is not before the last switch (a clock set
//   back waits until it passes it again) and either nothing is shown yet or
//   the current position's display time has passed (equal is enough);
// - the next position is the first of current + 1 ... current + 5 (mod 5)
//   with a display time that `can_show` accepts (null: every one), -1 when
//   none; it becomes current and `now` the last switch.
RotationStep StepRotation(DashboardRotation& rotation, Ticks now,
                          const std::function<bool(RotatingDashboard)>& can_show = {});

}  // namespace ovra

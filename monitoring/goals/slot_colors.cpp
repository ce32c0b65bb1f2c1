/*
 * Grades a slot's good-part count against a goal and returns the cell's background. Both functions
 * keep no state and test for too few parts before too many.
 */
#include "monitoring/goals/slot_colors.h"

namespace ovra {

ColorRef RunningSlotColor(std::optional<std::int32_t> achievable, std::optional<double> fraction, std::int32_t good,
                          std::int32_t parts_in_cycle, double tolerance)
{
    if (!achievable || !fraction)
        return kSlotNoGoalColor;
    const double goal = *achievable;
    // With 100 achievable, half the shift gone, 2 parts in cycle and tolerance 0.1, the limits are
    // 39.2 and 60: 39 parts give yellow, 50 green, 61 orange.
    const double made = good;
    // Formed in double: achievable - parts in cycle may leave the int range.
    if ((goal - parts_in_cycle) * (*fraction - tolerance) > made)
        return kSlotBehindColor;
    if (made > (*fraction + tolerance) * goal)
        return kSlotAheadColor;
    return kSlotOnGoalColor;
}

ColorRef EarlierSlotColor(std::int32_t best, std::int32_t good, double tolerance)
{
    if (best < 0 || good < 0)
        return kSlotNoGoalColor;
    const double goal = best;
    const double made = good;
    if ((1.0 - tolerance) * goal > made)
        return kSlotBehindColor;
    if (made > (1.0 + tolerance) * goal)
        return kSlotAheadColor;
    return kSlotOnGoalColor;
}

}  // namespace ovra

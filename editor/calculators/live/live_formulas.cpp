/*
 * Stateless arithmetic on doubles: one expression per calculator, with nothing stored between
 * calls, so the order of calls does not matter and bad input passes through the arithmetic instead
 * of being refused.
 */
#include "editor/calculators/live/live_formulas.h"

namespace ovra {

double RpmFromCuttingSpeed(double cutting_speed, double diameter)
{
    // A cutting speed of 100 at diameter 0.5 gives 200 x 3.82 = 764.
    return cutting_speed / diameter * 3.82;
}

double TapDrillSize(double outside_diameter, double threads_per_inch)
{
    return outside_diameter - 1.0 / threads_per_inch;
}

double TaperPerFoot(double large_end, double small_end, double length)
{
    return (large_end - small_end) * 12.0 / length;
}

double MillFeed(double cutting_speed, double diameter, double chip_load, double teeth)
{
    return cutting_speed / diameter * 3.82 * chip_load * teeth;
}

double SquareAcrossCorners(double side)
{
    return side * 1.4142;
}

double HexagonAcrossCorners(double across_flats)
{
    return across_flats * 1.1547;
}

double InchesToMillimetres(double inches)
{
    return inches / 0.03937;
}

double MillimetresToInches(double millimetres)
{
    return millimetres * 0.03937;
}

double DmsToDegrees(double degrees, double minutes, double seconds)
{
    // Seconds are folded into minutes first: 10, 15, 30 gives 15.5 minutes, then 10.2583 degrees.
    return (seconds / 60.0 + minutes) / 60.0 + degrees;
}

}  // namespace ovra

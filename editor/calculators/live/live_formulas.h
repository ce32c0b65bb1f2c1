#pragma once

namespace ovra {

// The shop formulas of the live calculators, evaluated exactly as written:
// the constants are the shop's rounded ones (3.82 rather than 12/pi, 1.4142
// and 1.1547 rather than the roots, 0.03937 rather than 1/25.4), and
// divisions are not guarded, so a zero divisor gives an infinite or
// not-a-number result that the calculator shows as such.

// Spindle speed: 3.82 x cutting speed / diameter, as (speed / diameter) x 3.82.
double RpmFromCuttingSpeed(double cutting_speed, double diameter);
// Tap drill size: outside diameter - 1 / threads per inch.
double TapDrillSize(double outside_diameter, double threads_per_inch);
// Taper inches per foot: (large end - small end) x 12 / length.
double TaperPerFoot(double large_end, double small_end, double length);
// Mill feed: cutting speed / diameter x 3.82 x chip load x teeth.
double MillFeed(double cutting_speed, double diameter, double chip_load, double teeth);
// Distance across the corners of a square of side `side`: side x 1.4142.
double SquareAcrossCorners(double side);
// Distance across the corners of a hexagon: across the flats x 1.1547.
double HexagonAcrossCorners(double across_flats);
// inches / 0.03937 and millimetres x 0.03937.
double InchesToMillimetres(double inches);
double MillimetresToInches(double millimetres);
// (seconds / 60 + minutes) / 60 + degrees.
double DmsToDegrees(double degrees, double minutes, double seconds);

}  // namespace ovra

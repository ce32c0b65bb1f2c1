/*
 * Works out which fields were filled in, as a bit mask, and lets the mask select the formulas for
 * the missing ones. The relation is pi x DIA x RPM, solved for whichever quantity is absent.
 * Values are checked while the mask is built, so a value that is too small is reported before a
 * wrong combination is.
 */
#include "editor/calculators/on_demand/surface_speed_solver.h"

#include "editor/calculators/base/solver_text.h"

namespace ovra {
namespace {

constexpr double kPi = 3.141592653589793;

// Bit i stands for field i, so these values must follow the field order used when the mask is
// built.
enum : unsigned { kRpm = 1, kDia = 2, kInchPerSec = 4, kFeetPerMin = 8 };

constexpr const char* kTooSmall[kSurfaceFields] = {
    "RPM value too small", "DIA value too small", "Surface Speed value too small", "Surface Speed value too small",
};

}  // namespace

SurfaceSpeedResult SolveSurfaceSpeed(const std::array<std::string_view, kSurfaceFields>& texts)
{
    double value[kSurfaceFields] = {};
    unsigned mask = 0;
    for (std::size_t i = 0; i < kSurfaceFields; ++i) {
        if (texts[i].empty())
            continue;
        value[i] = ReadLeadingDouble(texts[i]);
        // The lower limit also keeps zero and negative numbers out of the divisions below.
        if (value[i] < 0.001)
            return {kTooSmall[i], {}};
        mask |= 1u << i;
    }

    // Surface speed in inches a minute is pi x DIA x RPM; inch/sec is a
    // sixtieth of it, feet/min a twelfth.
    double rpm = value[0];
    double dia = value[1];
    double ips = value[2];
    double fpm = value[3];
    SurfaceSpeedResult result;
    switch (mask) {
    case kRpm | kDia:
        // RPM 1000 with DIA 1 gives 52.3599 inch/sec and 261.7994 feet/min.
        ips = kPi * dia * rpm / 60.0;
        fpm = kPi * dia * rpm / 12.0;
        result.fields[2] = FormatFourDecimals(ips);
        result.fields[3] = FormatFourDecimals(fpm);
        break;
    case kRpm | kInchPerSec:
        dia = 60.0 * ips / (kPi * rpm);
        // The second speed uses the unrounded diameter, not the four-decimal text, so rounding
        // does not carry over.
        fpm = dia * rpm * kPi / 12.0;
        result.fields[1] = FormatFourDecimals(dia);
        result.fields[3] = FormatFourDecimals(fpm);
        break;
    case kDia | kInchPerSec:
        rpm = 60.0 * ips / (kPi * dia);
        fpm = dia * rpm * kPi / 12.0;
        result.fields[0] = FormatFourDecimals(rpm);
        result.fields[3] = FormatFourDecimals(fpm);
        break;
    case kRpm | kFeetPerMin:
        dia = 12.0 * fpm / (kPi * rpm);
        ips = dia * rpm * kPi / 60.0;
        result.fields[1] = FormatFourDecimals(dia);
        result.fields[2] = FormatFourDecimals(ips);
        break;
    case kDia | kFeetPerMin:
        rpm = 12.0 * fpm / (kPi * dia);
        ips = dia * rpm * kPi / 60.0;
        result.fields[0] = FormatFourDecimals(rpm);
        result.fields[2] = FormatFourDecimals(ips);
        break;
    // Reached with fewer than two values, with both speeds alone, and with three or four values,
    // even when they agree with one another.
    default:
        return {"Incorrect data", {}};
    }
    return result;
}

}  // namespace ovra

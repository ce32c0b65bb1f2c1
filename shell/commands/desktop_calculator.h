#pragma once

#include <array>
#include <string_view>

namespace ovra {

class ILogger;

// The desktop calculators the Calculator command looks for on PATH, in this
// order: those of the common desktops first, then the stand-alone ones.
inline constexpr std::array<std::string_view, 8> kDesktopCalculators = {
    "gnome-calculator", "kcalc",       "mate-calc",   "galculator",
    "qalculate-qt",     "qalculate-gtk", "speedcrunch", "xcalc",
};

// Starts the first calculator of kDesktopCalculators found on PATH, detached,
// without a shell and without arguments. Never looked up in the current
// folder (the NC program folder, where a file could take its name). With
// none found, or when the one found does not start, one line goes to
// `logger` and false is returned; nothing is shown to the user.
bool StartDesktopCalculator(ILogger& logger);

}  // namespace ovra

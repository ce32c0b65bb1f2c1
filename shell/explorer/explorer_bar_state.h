#pragma once

#include <iosfwd>

namespace ovra {

// Where the explorer bar sits: the side code of "Explorer.sys" (1 left,
// 2 right, 3 top, 4 bottom, anything else floating), its window's top-left in
// screen coordinates, and one size per situation.
struct SizingBarState {
    struct Size {
        int width = 200;
        int height = 200;
        friend bool operator==(const Size&, const Size&) = default;
    };
    int side_code = 1;
    int left = 0;
    int top = 0;
    Size floating;    // while floating
    Size horizontal;  // docked top or bottom: its height is the bar's
    Size vertical;    // docked left or right: its width is the bar's
};

inline constexpr double kDefaultSplitRatio = 0.33;
inline constexpr double kMinSplitRatio = 0.05;
inline constexpr double kMaxSplitRatio = 0.95;

// The ratio within 0.05-0.95; a ratio that is not a number is the default.
double ClampSplitRatio(double ratio);

// The four lines of comma-separated integers: "side,left,top", then the
// floating, horizontal and vertical "width,height". Fields may be quoted
// ("" inside for a quote); a field that is not an optional minus and decimal
// digits fitting 32 bits reads as 0. False when a line ends early or has a
// field too many; each size is stored as soon as its line is read.
bool ReadSizingBarState(std::istream& in, SizingBarState& state);
void WriteSizingBarState(std::ostream& out, const SizingBarState& state);

// "Explorer.sys": the split ratio on its own line (the rest of that line is
// passed over), then the four lines above. False when the ratio does not
// read (the ratio is then unchanged) or the bar's lines are bad; a ratio read
// before a bad line stays, clamped.
bool ReadExplorerBarState(std::istream& in, double& ratio, SizingBarState& state);
void WriteExplorerBarState(std::ostream& out, double ratio, const SizingBarState& state);

}  // namespace ovra

#pragma once

#include <optional>

namespace ovra {

// The roll-up of a pinned calculator window, without a window. Heights are
// whole-window heights (caption included); `caption_extra` is the height of
// a caption button plus 5 pixels, the height of a rolled-up window.
//
// A 300-ms watch looks where the mouse is. The second sighting outside a
// pinned, unrolled window starts the roll-up timer (4 ms); a sighting inside
// a pinned, rolled-up window starts the roll-down timer (2 ms). Each tick of
// those timers moves `step` percent of the full height.
class SolverRoll {
public:
    static constexpr int kWatchTimer = 3000;     // the 300-ms watch
    static constexpr int kRollUpTimer = 1000;    // 4-ms roll-up ticks
    static constexpr int kRollDownTimer = 2000;  // 2-ms roll-down ticks
    static constexpr int kWatchPeriodMs = 300;
    static constexpr int kRollUpPeriodMs = 4;
    static constexpr int kRollDownPeriodMs = 2;

    enum class Start { none, roll_up, roll_down };

    // What one tick of a roll timer does: resize the window to `height`
    // (when set), and stop the timer (when `stop`).
    struct Tick {
        std::optional<int> height;
        bool stop = false;
        bool restore_full_size = false;  // resize to the full width and height instead
    };

    SolverRoll() = default;
    SolverRoll(int caption_extra, int full_height) : caption_extra_(caption_extra), full_height_(full_height) {}

    // One sighting of the 300-ms watch.
    Start Watch(bool mouse_inside, bool pinned);
    Tick RollUpTick();
    Tick RollDownTick();

    // The window height that `percent` of the full height below the caption
    // gives; the product is taken in single precision and truncated.
    int HeightAt(int percent) const;

    bool IsRolledUp() const { return m_bRolledUp; }
    bool IsLeaveArmed() const { return m_bLeaveArmed; }
    int Percent() const { return m_nPercent; }
    int CaptionExtra() const { return caption_extra_; }
    int FullHeight() const { return full_height_; }

private:
    int caption_extra_ = 0;
    int full_height_ = 0;
    bool m_bRolledUp = false;
    int m_nStep = 100;      // percent of the full height a tick
    int m_nPercent = 100;   // shown below the caption, 0 to 100
    bool m_bLeaveArmed = false;
};

// True when the mouse at (x, y) in client coordinates is over the client
// area of `width` by `height` or up to `caption_extra` pixels above it (the
// caption), left and top edges included.
bool MouseInsideWatchArea(int x, int y, int width, int height, int caption_extra);

}  // namespace ovra

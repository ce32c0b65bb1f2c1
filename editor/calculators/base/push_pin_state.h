#pragma once

namespace ovra {

// The mouse state machine of the push-pin button, without a window: the
// button feeds it the mouse events and repaints after each one.
//
// The image shown (`m_nState`), one cell of the button's strip:
//   0 unpinned flat, 1 unpinned hot, 2 unpinned pressed,
//   3 pinned flat,   4 pinned hot,   5 pinned pressed.
// A strip of three images (plain mode) is an ordinary push button: it shows
// 0 to 2 and a click never toggles it.
class PushPinState {
public:
    static constexpr int kPushPinFrames = 6;
    static constexpr int kPlainFrames = 3;

    explicit PushPinState(bool push_pin = true) { SetPushPin(push_pin); }

    // Six images (push pin) or three (plain); the state stays as it is.
    void SetPushPin(bool push_pin) { m_nFrames = push_pin ? kPushPinFrames : kPlainFrames; }
    bool IsPushPin() const { return m_nFrames == kPushPinFrames; }

    // Left button down on the button (the widget captures the mouse).
    void Press();
    // The mouse moved, inside the button or, while captured, outside it.
    // True when the button must ask for a mouse-leave notification (none is
    // pending yet).
    bool Move(bool inside);
    // Left button up (the widget releases the capture). True when the click
    // command must be sent: a release inside the button.
    bool Release(bool inside);
    // Another window took the capture.
    void CaptureLost() { m_bDown = false; }
    // The mouse left the button.
    void Leave();

    // Push-pin mode only: pinned flat (3) or unpinned flat (0).
    void SetPinned(bool pinned);
    bool IsPinned() const { return m_nState >= 3; }

    int Image() const { return m_nState; }
    bool IsDown() const { return m_bDown; }
    bool IsTracking() const { return m_bTracking; }
    int Frames() const { return m_nFrames; }

private:
    bool m_bDown = false;      // pressed on the button, not yet released
    int m_nState = 0;          // the image shown, 0 to 5
    bool m_bTracking = false;  // a mouse-leave notification is pending
    int m_nFrames = kPushPinFrames;
};

struct PinCellSize {
    int width = 0;
    int height = 0;
};

// One cell of a strip of `frames` equal images side by side: the strip's
// width divided by the frames, the whole width when no bitmap id is set.
PinCellSize PushPinCellSize(int strip_width, int strip_height, int frames, bool has_bitmap_id);

}  // namespace ovra

/*
 * Moves the button between its images on mouse events. The image number also carries the pin: 3
 * and above means pinned, so every change of image must stay in its half unless it is meant to
 * toggle.
 */
#include "editor/calculators/base/push_pin_state.h"

namespace ovra {

void PushPinState::Press()
{
    m_bDown = true;
    // A pinned button keeps its image, because 2 would unpin it.
    if (!IsPinned())
        m_nState = 2;
}

bool PushPinState::Move(bool inside)
{
    if (inside) {
        if (m_nState == 3 || m_nState == 5)
            m_nState = 4;
        else if (m_nState != 4)
            m_nState = m_bDown ? 2 : 1;
    } else if (!IsPinned() && m_nState != 1) {
        m_nState = 1;
    }
    if (m_bTracking)
        return false;
    m_bTracking = true;
    return true;
}

bool PushPinState::Release(bool inside)
{
    m_bDown = false;
    if (inside) {
        // A click toggles: from 4 to 0, from 2 to 3.
        if (IsPushPin())
            m_nState = IsPinned() ? 0 : 3;
        return true;
    }
    if (IsPushPin())
        m_nState = IsPinned() ? 3 : 0;
    return false;
}

void PushPinState::Leave()
{
    m_bTracking = false;
    m_nState = IsPinned() ? 3 : 0;
}

void PushPinState::SetPinned(bool pinned)
{
    if (IsPushPin())
        m_nState = pinned ? 3 : 0;
}

PinCellSize PushPinCellSize(int strip_width, int strip_height, int frames, bool has_bitmap_id)
{
    // A strip 120 wide with 6 frames gives 20.
    const int width = has_bitmap_id && frames > 0 ? strip_width / frames : strip_width;
    return {width, strip_height};
}

}  // namespace ovra

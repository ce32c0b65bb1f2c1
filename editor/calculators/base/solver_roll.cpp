/*
 * Decides when a pinned window rolls and which height each tick gives it, leaving timers and
 * resizing to the caller. Watch only names the roll to start; the rolled-up flag changes in the
 * final tick of that roll.
 */
#include "editor/calculators/base/solver_roll.h"

namespace ovra {

SolverRoll::Start SolverRoll::Watch(bool mouse_inside, bool pinned)
{
    if (!mouse_inside && pinned && !m_bRolledUp) {
        // The first sighting outside only arms; a sighting inside between
        // the two does not disarm.
        if (m_bLeaveArmed) {
            m_bLeaveArmed = false;
            return Start::roll_up;
        }
        m_bLeaveArmed = true;
        return Start::none;
    }
    if (mouse_inside && pinned && m_bRolledUp)
        return Start::roll_down;
    return Start::none;
}

SolverRoll::Tick SolverRoll::RollUpTick()
{
    // With a step of 100 the first tick goes from 100 to 0 and returns the bare caption height;
    // the second marks the window rolled up and stops.
    if (m_nPercent > 0) {
        m_nPercent -= m_nStep;
        return {HeightAt(m_nPercent), false, false};
    }
    m_bRolledUp = true;
    m_nPercent = 0;
    return {std::nullopt, true, false};
}

SolverRoll::Tick SolverRoll::RollDownTick()
{
    if (m_nPercent < 100) {
        m_nPercent += m_nStep;
        return {HeightAt(m_nPercent), false, false};
    }
    m_bRolledUp = false;
    m_nPercent = 100;
    return {std::nullopt, true, true};
}

// For an extra of 35 and a full height of 230, 100 percent gives 265 and 0 percent gives 35.
int SolverRoll::HeightAt(int percent) const
{
    const float shown = static_cast<float>(full_height_) * static_cast<float>(percent) / 100.0f;
    return caption_extra_ + static_cast<int>(shown);
}

bool MouseInsideWatchArea(int x, int y, int width, int height, int caption_extra)
{
    return x >= 0 && x < width && y >= -caption_extra && y < height;
}

}  // namespace ovra

// G81 and G82 drilling: one hole per block while the cycle is in force.

#include "editor/backplot/backplot_interpreter.h"
#include "editor/backplot/path_motion.h"

namespace ovra {

bool BackplotInterpreter::AddDrillingCycle(BlockState& state, PathMotionSink& motion)
{
    bool handled = false;
    if (m_BlockCodes.Contains(81) || m_BlockCodes.Contains(82)) {
        // The block naming the cycle sets its levels for every later hole.
        m_Cycles.DrillRPlane = state.Number('R');
        m_Cycles.DrillBottom = state.Number('Z');
        if (const std::optional<float> height = motion.Height())
            m_Cycles.DrillInitialLevel = *height;
        handled = true;
    }
    if (m_ModalCodes.Contains(81) || m_ModalCodes.Contains(82)) {
        const float x = state.Number('X');
        const float y = state.Number('Y');
        const CycleState& c = m_Cycles;
        motion.Rapid(x, y, c.DrillInitialLevel, m_CurrentLine);
        motion.Rapid(x, y, c.DrillRPlane, m_CurrentLine);
        motion.Feed(m_CurrentTool, x, y, c.DrillRPlane, m_CurrentLine);
        motion.Feed(m_CurrentTool, x, y, c.DrillBottom, m_CurrentLine);
        motion.Rapid(x, y, c.DrillBottom, m_CurrentLine);
        motion.Rapid(x, y, c.DrillInitialLevel, m_CurrentLine);
        handled = true;
    }
    return handled;
}

}  // namespace ovra

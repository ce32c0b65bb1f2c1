#pragma once

// What the canned cycles remember between blocks: the drilling levels, the
// armed G71 roughing cycle, the two-block G76 threading cycle and the G92
// thread cut.

#include <cstdint>

namespace ovra {

struct CycleState {
    // G81/G82 drilling: the levels named by the block that started the cycle.
    float DrillRPlane = 0;
    float DrillBottom = 0;
    float DrillInitialLevel = 0;        // the height the tool came from

    // G71 roughing: armed by a depth block (U depth, R retract).
    bool RoughingArmed = false;
    float RoughingDepth = 0;
    float RoughingRetract = 0;
    float RoughingAllowanceX = 0;
    float RoughingAllowanceZ = 0;

    // G76 threading: a first block (P, Q, R) and a second one (X, Z, P, Q, F),
    // or one block (X, Z, I, K, D, P, F).
    float ThreadStartX = 0;
    float ThreadStartZ = 0;
    std::int32_t ThreadFinishPasses = 0;
    float ThreadMinDepth = 0;
    float ThreadFinishAllowance = 0;
    float ThreadEndX = 0;
    float ThreadEndZ = 0;
    float ThreadFirstDepth = 0;
    bool ThreadFirstBlockSeen = false;
    bool ThreadReady = false;
    // Read with the cycle but not drawn.
    std::int32_t ThreadChamfer = 0;
    std::int32_t ThreadAngle = 0;
    float ThreadHeight = 0;
    float ThreadTaper = 0;
    float ThreadLead = 0;

    // G92 thread cutting.
    float CutStartX = 0;
    float CutStartZ = 0;
    float CutEndZ = 0;

    // A rebuild starts the drilling and threading values afresh but for the
    // thread's start point; the roughing values, the thread cut and the
    // cycles' flags carry over from the previous rebuild.
    void ZeroForRebuild()
    {
        DrillRPlane = DrillBottom = DrillInitialLevel = 0;
        ThreadFinishPasses = 0;
        ThreadMinDepth = ThreadFinishAllowance = ThreadEndX = ThreadEndZ = ThreadFirstDepth = 0;
        ThreadChamfer = ThreadAngle = 0;
        ThreadHeight = ThreadTaper = ThreadLead = 0;
    }
};

}  // namespace ovra

#pragma once

// The plot pane's view settings that the interpreter reads. The pane owns
// them; the interpreter only changes PlaneView when it detects a lathe program.

#include <cstdint>

namespace ovra {

struct PlotViewState {
    std::int32_t ViewMode = 0;    // 0 no chart, 1 2D, 2 3D
    std::int32_t PlaneView = 1;   // 0 lathe plane ZX, 1 XY, 2 YZ, 3 XZ
    bool LatheMode = false;       // X words are diameters, arcs turn the lathe's way
    bool BlockSkip = true;        // the editor's block skip: "/" hides the rest of a line

    // The 2D plot of the lathe plane: X halved, the path mirrored below the axis.
    bool IsLatheView() const { return ViewMode == 1 && PlaneView == 0; }
};

}  // namespace ovra

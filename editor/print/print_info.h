#pragma once

#include "editor/print/print_layout.h"
#include "editor/print/print_page.h"

#include <ctime>
#include <optional>

namespace ovra {

// One print run of an editor view, from the dialog to the last page.
struct PrintInfo {
    // The dialog: whether it offers the selection, and whether it was chosen.
    bool selection_available = false;
    bool print_selection = false;
    // The paper, whole millimetres.
    int page_width_mm = 0;
    int page_height_mm = 0;
    // When the run prints; none: now. Tests fix it.
    std::optional<std::time_t> printed_at;

    // Set when printing begins: pages 1 to max_page (0 when no row fits).
    int max_page = 0;
    int current_page = 1;
    PrintPageLayout layout;
    PrintPageHeading heading;
};

}  // namespace ovra

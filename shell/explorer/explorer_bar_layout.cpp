/*
 * Computes the pane rectangles from the client size and split ratio, with fixed gaps in pixels.
 */
#include "shell/explorer/explorer_bar_layout.h"

#include "shell/explorer/explorer_bar_state.h"

namespace ovra {

ExplorerBarLayout LayoutExplorerBar(int width, int height, double ratio)
{
    const int top = 0;
    const int split = static_cast<int>(width * ClampSplitRatio(ratio));
    // Width 400 at ratio 0.5: split 200, list 193 wide from x 203, buttons 96 wide from 203 and
    // 301.
    const int list_width = width - split - 7;
    const int button_width = list_width / 2;
    ExplorerBarLayout layout;
    layout.split_x = split;
    layout.tree = QRect(2, top, split - 4, height - top - 4);
    layout.list = QRect(split + 3, top, list_width, height - top - 38);
    layout.find = QRect(split + 3, height - 36, button_width, 30);
    layout.find_next = QRect(split + button_width + 5, height - 36, button_width, 30);
    return layout;
}

}  // namespace ovra

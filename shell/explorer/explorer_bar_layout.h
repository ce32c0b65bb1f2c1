#pragma once

#include <QRect>

namespace ovra {

// Where the explorer bar's panes go in its client area (W x H): the tree left
// of the split, the list right of it above the "Find..." and "Find Next"
// buttons. The dock's title lies outside the client area, so nothing is kept
// free at the top.
struct ExplorerBarLayout {
    QRect tree;
    QRect list;
    QRect find;
    QRect find_next;
    int split_x = 0;  // the splitter line
};

// `ratio` is clamped into 0.05-0.95 first (and so stored back by the caller).
ExplorerBarLayout LayoutExplorerBar(int width, int height, double ratio);

}  // namespace ovra

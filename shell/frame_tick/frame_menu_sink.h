#pragma once

#include <string>
#include <vector>

namespace ovra {

struct MenuDefinition;

// The frame's two menu bars: the one shown while no editor document is open
// and the one shown while documents are open.
enum class FrameMenuBar { kWithoutDocuments, kWithDocuments };

// What the main frame's tick changes on the frame's menu bars and toolbars.
// The frame implements it on its QMenuBar contents and QToolBars; every call
// comes on the UI thread.
class FrameMenuSink {
public:
    virtual ~FrameMenuSink() = default;

    // The texts of the bar's top-level items in order, as they stand ("&File").
    virtual std::vector<std::string> MenuBarItems(FrameMenuBar bar) const = 0;
    // Inserts `menu` as a pop-up titled menu.title at `position` (0 = first)
    // of that bar. It stays until the program ends.
    virtual void InsertMenu(FrameMenuBar bar, int position, const MenuDefinition& menu) = 0;
    // Shows or hides the Edit toolbar's button of `command`.
    virtual void SetEditToolbarButtonVisible(int command, bool visible) = 0;
    virtual void HideMonitoringToolbar() = 0;
    // Lays the frame out again after toolbar buttons changed.
    virtual void RecalcLayout() = 0;
    virtual void RedrawMenuBar(FrameMenuBar bar) = 0;
};

}  // namespace ovra

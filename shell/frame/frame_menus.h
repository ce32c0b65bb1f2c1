#pragma once

#include "shell/frame_tick/remote_menus.h"

#include <vector>

class QMenu;
class QWidget;

namespace ovra {

class FrameCommandMap;

// The top-level menus of the frame's menu bar while no editor document is
// open (menu 105) and while documents are open (menu 103), each a pop-up
// with its items. Both have "&File" and "&Tools", behind which the remote
// menus go.
const std::vector<MenuDefinition>& MenuWithoutDocuments();
const std::vector<MenuDefinition>& MenuWithDocuments();

// A pop-up menu of the definition's items, their actions taken from the
// command map (the same action wherever a command appears with one text).
QMenu* BuildMenu(const MenuDefinition& definition, FrameCommandMap& commands, QWidget* parent);

}  // namespace ovra

#pragma once

#include <deque>
#include <string>

class QListWidget;
class QWidget;

namespace ovra {

// The list of a serial window, as control `id` of `parent`: read-only, no
// selection, and long lines scroll sideways instead of being cut.
QListWidget* NewSerialList(QWidget& parent, int id);

// Puts `lines` (UTF-8, oldest first) into a serial window's list and scrolls
// to the last. The list keeps its items and sets only the texts that
// changed, so a tick that added a few characters repaints one line.
void ShowListLines(QListWidget& list, const std::deque<std::string>& lines);

}  // namespace ovra

#pragma once

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QObject;
class QWidget;

namespace ovra {

// The drop-down combo boxes of the Find and Replace dialogs: editable, in
// history order (not sorted), and never adding what is typed by themselves.
QComboBox* MakeSearchCombo(QWidget* parent, int id);

// Lists the history, most recent first; its first entry, when there is one,
// becomes `text`; `text` goes into the edit field.
void FillSearchCombo(QComboBox& combo, const std::vector<std::u16string>& history, std::u16string& text);

// Calls `changed` when the user changes the edit field's text, by typing or
// by choosing an entry of the list (not when the program sets it).
void OnSearchTextEdited(QComboBox* combo, QObject* context, std::function<void()> changed);

}  // namespace ovra

#pragma once

#include <QString>
#include <QWidget>

#include <string>
#include <string_view>

class QComboBox;
class QListWidget;

namespace ovra {

// Dialogs are built in code; each control that a Part names by a numeric id
// gets the object name ControlName(id), and everything that looks a control
// up (these helpers, the tests' modal runner) finds it by that name, at any
// depth below the dialog. OK and Cancel buttons carry the ids 1 and 2.
//
//   auto* name = new QLineEdit(this);
//   SetControlId(name, 1446);
//   ...
//   SetDlgItemUtf8(this, 1446, entry.name);
QString ControlName(int id);
void SetControlId(QWidget* control, int id);
QWidget* FindControl(const QWidget* dialog, int id);

template <class Control>
Control* FindControl(const QWidget* dialog, int id)
{
    return qobject_cast<Control*>(FindControl(dialog, id));
}

// A control's window text: a line or text edit's text, a label's or button's
// text, a combo box's current text, a group box's title, an IP address
// control's address text (dotted, or its IPv6 text form). Empty for a null
// control or one with no text.
QString ControlText(const QWidget* control);
// Sets it; labels are switched to plain text first, so text from a server,
// a machine or a file never renders as HTML.
void SetControlText(QWidget* control, const QString& text);

// The dialog control helpers. A missing control (or one of another kind)
// reads as empty, false or -1 and is not changed; nothing throws or crashes.

// True when the check box or radio button is checked (the low bit of its
// check state: a partly checked three-state box reads false).
bool IsButtonChecked(const QWidget* dialog, int id);
// Sets the check state to the low byte of `state`: 0 unchecked, 1 checked,
// 2 partly checked (three-state check boxes; other buttons show checked),
// anything else checked. A radio button can be unchecked like any button.
void SetButtonCheck(QWidget* dialog, int id, unsigned state);

// The text of one list-box item; empty when the index is out of range.
std::u16string GetListBoxText(const QListWidget* list, int index);
// When 0 <= index < count: replaces the item at index (deleted and inserted:
// a replaced current item leaves none current); otherwise appends the text.
// The index the text now has; -1 for a null list.
int ReplaceListBoxString(QListWidget* list, int index, std::u16string_view text);
// The same for the list of a combo box.
std::u16string GetComboBoxText(const QComboBox* combo, int index);
int ReplaceComboBoxString(QComboBox* combo, int index, std::u16string_view text);

// The control's window text as a wide string.
std::u16string GetDlgItemString(const QWidget* dialog, int id);
// Sets the window text; like the Windows call it ends at the first NUL.
void SetDlgItemString(QWidget* dialog, int id, std::u16string_view text);
// The decimal form of the number.
void SetDlgItemNumber(QWidget* dialog, int id, int number);
// UTF-8 through FromUtf8UpToNul (invalid UTF-8 reads as Windows-1252).
void SetDlgItemUtf8(QWidget* dialog, int id, std::string_view text);
// Cut at the first NUL (WideUpToNul); takes wide strings and wide C strings.
void SetDlgItemWide(QWidget* dialog, int id, std::u16string_view text);

}  // namespace ovra

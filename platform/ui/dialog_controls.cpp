/*
 * Gives Qt widgets the numeric-id access of Windows dialogs. An id becomes an object name,
 * FindControl turns it back into a widget, and ControlText and SetControlText pick the right
 * accessor for the widget's class. The SetDlgItem and GetDlgItem helpers chain these steps and
 * convert the text. A failed lookup travels on as a null pointer, which each step accepts, so
 * callers need no check of their own.
 */
#include "platform/ui/dialog_controls.h"

#include "foundation/text_conversion.h"
#include "platform/ui/ip_address_control.h"
#include "platform/ui/qt_text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <fmt/format.h>

namespace ovra {

QString ControlName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

void SetControlId(QWidget* control, int id)
{
    if (control != nullptr)
        control->setObjectName(ControlName(id));
}

// Searches the descendants but not the dialog itself. An id must be unique within the dialog,
// because findChild returns just one match.
QWidget* FindControl(const QWidget* dialog, int id)
{
    if (dialog == nullptr)
        return nullptr;
    return dialog->findChild<QWidget*>(ControlName(id), Qt::FindChildrenRecursively);
}

// Base classes cover their derived widgets: the QAbstractButton branch serves push buttons, check
// boxes and radio buttons alike. Rich text is read without its markup.
QString ControlText(const QWidget* control)
{
    if (control == nullptr)
        return {};
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(control))
        return rich->toPlainText();
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        return group->title();
    if (const auto* address = qobject_cast<const IpAddressControl*>(control))
        return address->AddressText();
    // Pairs with the last branch of SetControlText, so a widget of some other class gives back the
    // text set there.
    return control->windowTitle();
}

// Tests the same classes as ControlText; a class added to one belongs in the other, or text set
// here will not read back. A drop-down list without a matching item keeps its current one.
void SetControlText(QWidget* control, const QString& text)
{
    if (control == nullptr)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // Editable: the edit text; a drop-down list: the matching item.
        combo->setCurrentText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setPlainText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* address = qobject_cast<IpAddressControl*>(control)) {
        address->SetAddressText(text);
    } else {
        control->setWindowTitle(text);
    }
}

bool IsButtonChecked(const QWidget* dialog, int id)
{
    const QWidget* control = FindControl(dialog, id);
    // Check boxes are tested first because isChecked() is also true for a partly checked box,
    // which has to read false here.
    if (const auto* check = qobject_cast<const QCheckBox*>(control))
        return check->checkState() == Qt::Checked;
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->isCheckable() && button->isChecked();
    return false;
}

void SetButtonCheck(QWidget* dialog, int id, unsigned state)
{
    auto* button = FindControl<QAbstractButton>(dialog, id);
    if (button == nullptr)
        return;
    // The higher bits are ignored: 0x102 gives 2, partly checked, and 0x100 gives 0, unchecked.
    const unsigned low_byte = state & 0xFFu;
    if (auto* check = qobject_cast<QCheckBox*>(button)) {
        if (low_byte == 2) {
            // Nothing here switches this off again, so the box stays three-state after a later 0
            // or 1.
            check->setTristate(true);
            check->setCheckState(Qt::PartiallyChecked);
        } else {
            check->setCheckState(low_byte == 0 ? Qt::Unchecked : Qt::Checked);
        }
        return;
    }
    // Qt ignores setChecked on a button that is not checkable, such as a plain push button.
    button->setCheckable(true);
    // An exclusive radio button refuses to be unchecked by setChecked;
    // the Windows call unchecks it, so exclusivity is lifted meanwhile.
    const bool auto_exclusive = button->autoExclusive();
    if (low_byte == 0 && auto_exclusive)
        button->setAutoExclusive(false);
    button->setChecked(low_byte != 0);
    // Restored after the change, so the next click unchecks the sibling buttons again.
    if (auto_exclusive)
        button->setAutoExclusive(true);
}

std::u16string GetListBoxText(const QListWidget* list, int index)
{
    if (list == nullptr || index < 0 || index >= list->count())
        return {};
    return ToU16String(list->item(index)->text());
}

int ReplaceListBoxString(QListWidget* list, int index, std::u16string_view text)
{
    if (list == nullptr)
        return -1;
    if (index >= 0 && index < list->count()) {
        // As the Windows delete-and-insert: the new item is not selected,
        // and Qt must not move the selection to a neighbour meanwhile.
        const bool was_current = list->currentRow() == index;
        // takeItem passes ownership to the caller, so the item must be deleted here. Removing the
        // current row makes Qt choose a neighbour, which is why was_current is read beforehand and
        // the selection is cleared after the insertion.
        delete list->takeItem(index);
        list->insertItem(index, ToQString(text));
        if (was_current)
            list->setCurrentRow(-1);
        return index;
    }
    list->addItem(ToQString(text));
    return list->count() - 1;
}

std::u16string GetComboBoxText(const QComboBox* combo, int index)
{
    if (combo == nullptr || index < 0 || index >= combo->count())
        return {};
    return ToU16String(combo->itemText(index));
}

// Works as ReplaceListBoxString does, including the append for a negative or too large index.
// Signals are not blocked, so listeners may see the current index change in between.
int ReplaceComboBoxString(QComboBox* combo, int index, std::u16string_view text)
{
    if (combo == nullptr)
        return -1;
    if (index >= 0 && index < combo->count()) {
        const bool was_current = combo->currentIndex() == index;
        combo->removeItem(index);
        combo->insertItem(index, ToQString(text));
        if (was_current)
            combo->setCurrentIndex(-1);
        return index;
    }
    combo->addItem(ToQString(text));
    return combo->count() - 1;
}

// A missing control gives an empty string, the same result as an empty field.
std::u16string GetDlgItemString(const QWidget* dialog, int id)
{
    return ToU16String(ControlText(FindControl(dialog, id)));
}

void SetDlgItemString(QWidget* dialog, int id, std::u16string_view text)
{
    SetControlText(FindControl(dialog, id), ToQString(WideUpToNul(text)));
}

// The digits come out without group separators, 1234567 as "1234567", a form that ParseDialogInt
// can read back.
void SetDlgItemNumber(QWidget* dialog, int id, int number)
{
    SetControlText(FindControl(dialog, id), QString::fromStdString(fmt::format("{}", number)));
}

// The text is decoded and cut before the control is touched; a missing control then simply ignores
// it.
void SetDlgItemUtf8(QWidget* dialog, int id, std::string_view text)
{
    SetControlText(FindControl(dialog, id), ToQString(FromUtf8UpToNul(text)));
}

void SetDlgItemWide(QWidget* dialog, int id, std::u16string_view text)
{
    SetControlText(FindControl(dialog, id), ToQString(WideUpToNul(text)));
}

}  // namespace ovra

/*
 * Makes the editable combo boxes for search texts, loads a caller's history and text into them and
 * reports user edits through a callback, keeping no state of its own between calls.
 */
#include "editor/find/search_combo.h"

#include "platform/ui/dialog_controls.h"

#include <QComboBox>
#include <QLineEdit>

namespace ovra {

QComboBox* MakeSearchCombo(QWidget* parent, int id)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // No completion from the history: typing G1 must not turn into G10.
    combo->setCompleter(nullptr);
    combo->setMinimumContentsLength(24);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SetControlId(combo, id);
    return combo;
}

void FillSearchCombo(QComboBox& combo, const std::vector<std::u16string>& history, std::u16string& text)
{
    combo.clear();
    for (const std::u16string& entry : history)
        combo.addItem(QString::fromStdU16String(entry));
    if (!history.empty())
        text = history.front();
    // Set last, because clear() and the first addItem() change the edit field themselves.
    combo.setEditText(QString::fromStdU16String(text));
}

void OnSearchTextEdited(QComboBox* combo, QObject* context, std::function<void()> changed)
{
    // setEditText() does not emit textEdited, so FillSearchCombo cannot trigger `changed`; picking
    // a list entry does not emit it either, hence the second connection.
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, context, [changed](const QString&) { changed(); });
    QObject::connect(combo, &QComboBox::textActivated, context, [changed](const QString&) { changed(); });
}

}  // namespace ovra

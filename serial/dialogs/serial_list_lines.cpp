/*
 * Creates the list of a serial window and keeps its rows in step with a deque of lines. Rows and
 * lines are matched by position: surplus rows go from the top, differing texts are replaced and
 * missing rows are appended.
 */
#include "serial/dialogs/serial_list_lines.h"

#include "platform/ui/dialog_controls.h"
#include "platform/ui/qt_text.h"

#include <QListWidget>

namespace ovra {

QListWidget* NewSerialList(QWidget& parent, int id)
{
    auto* list = new QListWidget(&parent);
    SetControlId(list, id);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setTextElideMode(Qt::ElideNone);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    return list;
}

void ShowListLines(QListWidget& list, const std::deque<std::string>& lines)
{
    // From rows A, B, C to lines B, C only A is removed and no text is set. To lines B, C, D the
    // count is equal, so all three rows get a new text.
    const int wanted = static_cast<int>(lines.size());
    // The oldest lines scroll off the top.
    while (list.count() > wanted)
        delete list.takeItem(0);
    int row = 0;
    for (const std::string& line : lines) {
        const QString text = Utf8ToQString(line);
        if (row < list.count()) {
            QListWidgetItem* item = list.item(row);
            if (item->text() != text)
                item->setText(text);
        } else {
            list.addItem(text);
        }
        ++row;
    }
    list.scrollToBottom();
}

}  // namespace ovra

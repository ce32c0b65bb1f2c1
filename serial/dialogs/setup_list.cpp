/*
 * Gives the setup dialogs a checked way to the current record and fills their name lists from the
 * setup table.
 */
#include "serial/dialogs/setup_list.h"

#include "foundation/text_conversion.h"
#include "platform/ui/qt_text.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace ovra {

SerialSetup& CurrentSetupRecord()
{
    // A reference, so the correction to 0 also holds for later readers of the index.
    int& current = CurrentSerialSetup();
    if (current < 0 || current >= kSerialSetupCount)
        current = 0;
    return SerialSetupTable()[static_cast<std::size_t>(current)];
}

void FillSetupNameList(QComboBox& list)
{
    // Keeps clear and addItem from signalling index changes while the list is half filled.
    const QSignalBlocker quiet(list);
    list.clear();
    for (const SerialSetup& setup : SerialSetupTable())
        list.addItem(ToQString(FromUtf8(setup.Name)));
}

}  // namespace ovra

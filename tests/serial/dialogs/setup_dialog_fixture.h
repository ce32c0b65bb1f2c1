#pragma once

#include "platform/ui/dialog_controls.h"
#include "serial/serial_setup.h"
#include "serial/serial_setup_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QComboBox>
#include <QDialog>

#include <gtest/gtest.h>

#include <string>

namespace ovra::test {

// The setup dialogs on a fresh settings folder: the process-wide table is
// reset before each test, and every message box is recorded.
class SetupDialogTest : public UiTest {
protected:
    void SetUp() override
    {
        ResetSerialSetups(SerialSetupTable());
        CurrentSerialSetup() = 0;
    }

    const std::filesystem::path& Folder() const { return dir_.Path(); }
    std::filesystem::path File() const { return dir_.Path() / kSerialSetupFileName; }
    std::string FileBytes() const { return TempDir::ReadFile(File()); }

    // Writes "ComConf.sys" for `table`.
    void WriteSetups(const SerialSetupArray& table) const
    {
        dir_.WriteFile(kSerialSetupFileName, FormatSerialSetupFile(table));
    }

    // The table as the file holds it now.
    SerialSetupArray ReadSetups() const
    {
        SerialSetupArray table;
        EXPECT_TRUE(ReadSerialSetupFile(File(), table));
        return table;
    }

    static SerialSetupArray ResetTable()
    {
        SerialSetupArray table;
        ResetSerialSetups(table);
        return table;
    }

    TempDir dir_;
    ScriptedMessageBoxes boxes_;
};

inline QString Text(const QWidget& dialog, int id)
{
    return ControlText(FindControl(&dialog, id));
}

inline bool Enabled(const QWidget& dialog, int id)
{
    const QWidget* control = FindControl(&dialog, id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return control != nullptr && control->isEnabled();
}

// Picks a setup in a name list as a user does: with the mouse the list drops
// down first; by key or wheel it does not.
inline void PickSetup(QDialog& dialog, int listId, int index, bool dropDown)
{
    if (dropDown) {
        auto* list = FindControl<QComboBox>(&dialog, listId);
        ASSERT_NE(list, nullptr);
        list->showPopup();
        list->hidePopup();
    }
    SelectItem(dialog, listId, index);
}

}  // namespace ovra::test

#pragma once

#include <filesystem>

class QWidget;

namespace ovra {

// The RS232 parameters command (Settings, "&RS232 parameters...", command
// 32934): asks for the settings password, then edits the serial setups of
// the station's settings folder with RunSerialParametersDialog. The main
// frame's action calls it. UI thread only.
void RunSerialParametersCommand(QWidget* parent);

// The command after the password, on "ComConf.sys" of `setupFolder`: shows
// CConfigure modally. "Save && Exit" has written the file already. After
// "Cancel" the file is written only when it does not exist yet, which
// creates it with the defaults the dialog showed; an existing file is never
// rewritten behind the user's back (one whose reading stopped at a bad
// section line would lose its later sections). A failed write shows "File
// open error". Returns the dialog's result (QDialog::Accepted or Rejected).
int RunSerialParametersDialog(const std::filesystem::path& setupFolder, QWidget* parent);

}  // namespace ovra

#pragma once

#include <filesystem>
#include <string>

namespace ovra {

class COVRADNCApp;

// Prints an NC file without asking anything, for a caller that runs
// unattended: on the printer of that name (UTF-8; the name goes to the print
// system as data only), or on the default printer when the name is empty.
// The file opens in the editor (or its open window comes forward and prints
// what it shows), in one or two columns with the application's other print
// options, as the job "OvraDNC Upload"; the editor window is then closed
// through its frame, so a modified document still asks whether to save.
// True when every page printed. False, showing nothing, when the printer
// does not exist, the file does not exist (a file the editor cannot read
// gets the editor's message), the margins leave no row, or the
// job or a page would not start (the window then stays open).
bool PrintNcFile(COVRADNCApp& app, const std::filesystem::path& path, const std::string& printer_name,
                 bool two_columns);

}  // namespace ovra

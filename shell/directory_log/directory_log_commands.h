#pragma once

#include <filesystem>
#include <functional>

class QWidget;

namespace ovra {

class MachineRegistry;

// Message texts of the two commands.
inline constexpr const char* kNoMachineNameFound = "No machine name found";
inline constexpr const char* kNoDirectoryLog = "There was no Directory Log File created";

struct DirectoryLogServices {
    MachineRegistry* machines = nullptr;  // required
    // Opens a file in the editor at its first line (the view command).
    std::function<void(const std::filesystem::path&)> open_in_editor;
};

// Tools, Directory log, "&Create" (32941): after the settings password, a
// machine chosen in "Machine Selection" and found by its exact name; the
// folder picker "Directory log" starts at its download folder (the picker's
// own start when that is not mapped to a local folder); the log is written
// in the chosen folder without a message when done. A folder that cannot be
// listed, or a log that fails while it is written, is reported naming it; a
// log that cannot be created at all is not.
void OnCreateDirectoryLog(const DirectoryLogServices& services, QWidget* parent);

// Tools, Directory log, "&View" (32976): the same first steps, then the
// "Directory log" file dialog at the download folder; the chosen log opens
// in the editor, or kNoDirectoryLog is shown when it does not exist.
void OnViewDirectoryLog(const DirectoryLogServices& services, QWidget* parent);

}  // namespace ovra

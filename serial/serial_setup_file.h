#pragma once

#include "serial/serial_setup.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace ovra {

// "ComConf.sys": the ten serial setups as tagged text lines, one section per
// setup. The file mixes UTF-8 texts (names, folders) and raw bytes (the five
// setting characters), so it is never converted or validated as a whole.

inline constexpr std::string_view kSerialSetupFileName = "ComConf.sys";
// What the caller shows when the file cannot be written.
inline constexpr std::string_view kSerialSetupFileOpenError = "File open error";

// Every record to its reset value: "Config 1" .. "Config 10" on COM1 .. COM10.
void ResetSerialSetups(SerialSetupArray& table);

// The whole file content for `table`, CR LF line ends.
std::string FormatSerialSetupFile(const SerialSetupArray& table);

// Resets `table` and reads the file content into it. Malformed lines are
// skipped; a bad section number ends the reading, keeping what was read.
void ParseSerialSetupFile(std::string_view content, SerialSetupArray& table);

// Resets `table` and reads `file` into it. False (table left at its reset
// values) when the file cannot be opened.
bool ReadSerialSetupFile(const std::filesystem::path& file, SerialSetupArray& table);

// Writes `table` to `file` through a temporary file beside it, so a failed
// write never leaves half a file. False when it cannot be written.
bool WriteSerialSetupFile(const std::filesystem::path& file, const SerialSetupArray& table);

// The process-wide table against "ComConf.sys" in `setupFolder` (found in
// any letter case when reading). Loading a missing file makes setup 1
// current; a present one keeps the current index. Saving returns false when
// the file cannot be written; the caller then shows kSerialSetupFileOpenError.
void LoadSerialSetups(const std::filesystem::path& setupFolder);
bool SaveSerialSetups(const std::filesystem::path& setupFolder);

// The same in the station's settings folder (AppPathConfiguration).
void LoadSerialSetups();
bool SaveSerialSetups();

}  // namespace ovra

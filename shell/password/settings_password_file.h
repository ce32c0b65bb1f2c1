#pragma once

#include "foundation/settings_password_hash.h"

#include <filesystem>
#include <string>

namespace ovra {

// The stored settings password lies in kSettingsPasswordFileName ("psw.sys")
// in the program's own folder, never in "_SETUP". Its first line holds the
// password in the stored form of foundation/settings_password_hash.h;
// nothing else in the file is read. The station never writes the file:
// tools/psw does.

// Longest first line read; a stored line is about 200 bytes. A longer line
// is returned cut at this length, so it still reads as a (damaged) password
// and never as none.
inline constexpr std::size_t kMaxSettingsPasswordLine = 1024;

// "psw.sys" in `program_folder`: the exact name, else one that differs only
// in letter case (a file copied from a Windows station).
std::filesystem::path SettingsPasswordFilePath(const std::filesystem::path& program_folder);

// The first line of "psw.sys" in `program_folder`, still in its stored form,
// read in text mode: a UTF-8 byte-order mark before it and one CR before its
// LF are dropped, and so is a 0x1A that is the file's last byte. Empty when
// the file is missing or cannot be read, or its first line is empty: no
// password is set then.
std::string ReadSettingsPassword(const std::filesystem::path& program_folder);

// The same in the station's program folder (AppPathConfiguration).
std::string ReadSettingsPassword();

}  // namespace ovra

#pragma once

#include "platform/core/log_font.h"

#include <string>
#include <string_view>

namespace ovra {

class SettingsTextReader;
class SettingsTextWriter;
struct DashboardSettings;

inline constexpr std::string_view kFontsFileName = "C2Fonts.sys";

// A face name holds at most this many UTF-16 code units.
inline constexpr std::size_t kMaxFaceNameUnits = 31;

// One font record of "C2Fonts.sys": the five integers, the eight byte fields
// (italic, underline and strike-out read as 1 when not 0, the others as
// their low byte), the face name on a line of its own (UTF-8, else
// Windows-1252; cut at a NUL and to 31 UTF-16 units, never between the two
// halves of a surrogate pair) and an empty line. True when the whole record
// was read; `font` is changed only then.
bool ReadFontRecord(SettingsTextReader& in, LogFont& font);
// Writes the record as ReadFontRecord reads it; a line break in the face
// name is written as a blank so that it cannot shift the later records.
void WriteFontRecord(SettingsTextWriter& out, const LogFont& font);

// The four fonts of the settings in file order: editor, printer, RS232
// window, dashboard. Each record that reads whole replaces its font; the
// first that does not leaves itself and the later fonts as they were.
void ParseFontsFile(std::string_view text, DashboardSettings& settings);
std::string FormatFontsFile(const DashboardSettings& settings);

}  // namespace ovra

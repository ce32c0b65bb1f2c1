/*
 * Reads and writes the fonts of the settings as text records laid end to end. ParseFontsFile
 * passes one reader from record to record, so each begins where the last one stopped. Records
 * carry no name, so a font is known by its position alone, and a change to the fields or their
 * order must be made on both the reading and the writing side.
 */
#include "shell/settings/font_file.h"

#include "foundation/text_conversion.h"
#include "remote/dashboard_settings.h"
#include "shell/settings/settings_text.h"

#include <array>

namespace ovra {
namespace {

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

std::u16string FaceNameFromLine(std::string_view line)
{
    std::u16string face = FromUtf8UpToNul(line);
    // With a surrogate pair at units 31 and 32, the cut leaves its first half at the end, and
    // dropping that gives a name of 30 units.
    if (face.size() > kMaxFaceNameUnits) {
        face.resize(kMaxFaceNameUnits);
        // A high surrogate whose partner was cut off would be a broken character.
        if (IsHighSurrogate(face.back()))
            face.pop_back();
    }
    return face;
}

std::uint8_t LowByte(std::int32_t value)
{
    // Values outside a byte wrap: 256 becomes 0 and -1 becomes 255.
    return static_cast<std::uint8_t>(value & 0xFF);
}

std::array<LogFont*, 4> FontsInFileOrder(DashboardSettings& s)
{
    return {&s.editor_font, &s.printer_font, &s.rs232_font, &s.dashboard_font};
}

}  // namespace

bool ReadFontRecord(SettingsTextReader& in, LogFont& font)
{
    // Everything is gathered in locals and the reader's state is tested once after the face name,
    // so a record that breaks off midway never reaches `font`.
    LogFont read;
    std::array<std::int32_t, 8> bytes{};
    in.ReadInt32(read.height);
    in.ReadInt32(read.width);
    in.ReadInt32(read.escapement);
    in.ReadInt32(read.orientation);
    in.ReadInt32(read.weight);
    for (std::int32_t& byte : bytes)
        in.ReadInt32(byte);
    std::string line;
    in.ReadLine(line);  // the rest of the last number's line
    in.ReadLine(line);  // the face name
    if (!in)
        return false;
    read.italic = bytes[0] != 0 ? 1 : 0;
    read.underline = bytes[1] != 0 ? 1 : 0;
    read.strike_out = bytes[2] != 0 ? 1 : 0;
    read.char_set = LowByte(bytes[3]);
    read.out_precision = LowByte(bytes[4]);
    read.clip_precision = LowByte(bytes[5]);
    read.quality = LowByte(bytes[6]);
    read.pitch_and_family = LowByte(bytes[7]);
    read.face_name = FaceNameFromLine(line);
    font = std::move(read);
    return true;
}

void WriteFontRecord(SettingsTextWriter& out, const LogFont& font)
{
    out.Int(font.height);
    out.Int(font.width);
    out.Int(font.escapement);
    out.Int(font.orientation);
    out.Int(font.weight);
    for (std::uint8_t byte : {font.italic, font.underline, font.strike_out, font.char_set, font.out_precision,
                              font.clip_precision, font.quality, font.pitch_and_family})
        out.Int(byte);
    std::string face = ToUtf8(font.face_name);
    for (char& c : face) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    out.Line(face);
    // ReadFontRecord stops after the face name; the next record's first number is read across this
    // empty line.
    out.Line("");
}

void ParseFontsFile(std::string_view text, DashboardSettings& settings)
{
    SettingsTextReader in(text);
    for (LogFont* font : FontsInFileOrder(settings)) {
        if (!ReadFontRecord(in, *font))
            return;
    }
}

std::string FormatFontsFile(const DashboardSettings& settings)
{
    SettingsTextWriter out;
    // The same order as FontsInFileOrder, which needs non-const settings and so cannot serve here.
    // Change both together.
    for (const LogFont* font : {&settings.editor_font, &settings.printer_font, &settings.rs232_font,
                                &settings.dashboard_font})
        WriteFontRecord(out, *font);
    return out.Text();
}

}  // namespace ovra

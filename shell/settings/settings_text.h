#pragma once

#include "foundation/color_text.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ovra {

// The station's own settings files ("EColors.sys", "Margins.sys", ...) are
// text: numbers separated by white space, and texts on lines of their own.
// They were written and read by Windows text-mode streams, and this pair
// reads and writes them the same way, without ever consulting a locale: a
// decimal-comma locale changes neither what is written nor what is read.

// Reads values off the front of a text whose line ends are LF (text mode
// has already dropped the CR of every CR LF). Like a stream: the first value
// that cannot be read fails the reader, and every later read fails too, so a
// caller reads its fields in order and stops caring at the first failure.
// A failed read leaves its target as it was.
class SettingsTextReader {
public:
    explicit SettingsTextReader(std::string_view text) : text_(text) {}

    // No read has failed yet.
    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }

    // Numbers skip leading white space (line ends included), then read:
    // a signed decimal that fits 32 bits (optional sign),
    bool ReadInt32(std::int32_t& value);
    // a signed decimal that fits 64 bits,
    bool ReadInt64(std::int64_t& value);
    // a colour: an unsigned decimal of 32 bits, a minus sign wrapping it as
    // C's "%u" does (a magnitude above 2^32 - 1 fails),
    bool ReadColor(ColorRef& value);
    // a flag: a decimal number that is exactly 0 or 1,
    bool ReadFlag(bool& value);
    // a decimal floating-point number (no "inf", "nan" or hexadecimal form;
    // one beyond the float range fails).
    bool ReadFloat(float& value);

    // The rest of the current line, without its LF, which is consumed. Fails
    // only at the end of the text with nothing left to read.
    bool ReadLine(std::string& line);

    // Skips everything up to and including the next `c`, or to the end.
    // Never fails; reading after the end does.
    void SkipPast(char c);

private:
    bool Fail();
    // Skips white space; false (failing the reader) at the end of the text.
    bool SkipSpace();

    std::string_view text_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// Builds a settings file; every line ends with CR LF.
class SettingsTextWriter {
public:
    void Line(std::string_view text);
    void Int(std::int64_t value);
    void Color(ColorRef value);
    void Flag(bool value);
    // At most six significant digits, no trailing zeros: 1, 0.75, 1e+06.
    void Float(float value);

    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A float as the files keep it (see SettingsTextWriter::Float).
std::string FormatSettingsFloat(float value);

// A path as UTF-8 text: its bytes when they are UTF-8, else those bytes read
// as Windows-1252 (so the text is always valid, as JSON requires).
std::string PathToUtf8Text(const std::filesystem::path& path);
// A folder as the line of a settings file that holds it. A line break inside
// it would shift every later value of the file, so such a folder is written
// as an empty line instead.
std::string FolderLine(const std::filesystem::path& folder);
// A folder read from a settings file: UTF-8, or else Windows-1252 as older
// installations wrote it; a NUL ends it.
std::filesystem::path PathFromSettingsText(std::string_view text);

}  // namespace ovra

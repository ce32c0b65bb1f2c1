#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// UTF-16 ("wide") text to UTF-8. Every code point becomes its 1-4 byte form,
// NUL included; an unpaired surrogate becomes U+FFFD (EF BF BD) rather than an
// error, so the conversion never loses the rest of a window text. Throws
// std::runtime_error "Cannot convert to UTF-8" only for a text of 2^31 code
// units or more, the limit every caller was built around.
std::string ToUtf8(std::u16string_view text);
std::string ToUtf8(std::u16string text);
std::string ToUtf8(const char16_t* text);

// Narrow text to UTF-16. Strictly valid UTF-8 (no overlong form, no encoded
// surrogate, nothing above U+10FFFF, no cut-off sequence) is read as UTF-8;
// anything else is read whole as Windows-1252, the code page older settings
// files were written in. That fallback maps every byte, so the only failure is
// a text of 2^31 bytes or more: std::runtime_error "Cannot convert from UTF-8
// or native codepage".
std::u16string FromUtf8(std::string_view text);
std::u16string FromUtf8(std::string text);
std::u16string FromUtf8(const char* text);

// FromUtf8, then cut before the first NUL: a window text ends there.
std::u16string FromUtf8UpToNul(std::string_view text);

// The code units up to, not including, the first NUL (all of them without one).
std::u16string WideUpToNul(std::u16string_view text);

// Windows-1252 bytes to UTF-16. The five bytes the code page leaves unassigned
// map to the C1 controls U+0081, U+008D, U+008F, U+0090 and U+009D, as Windows
// maps them, so every byte string converts.
std::u16string FromWindows1252(std::string_view text);

// The reverse of FromWindows1252 for one UTF-16 unit: its byte in the code
// page (the five C1 controls above give back their unassigned bytes), or
// nullopt when the code page has no byte for it.
std::optional<char> ToWindows1252Byte(char16_t unit);

// The reverse for a whole text; nullopt when any unit has no byte.
std::optional<std::string> ToWindows1252(std::u16string_view text);

}  // namespace ovra

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// Caret notation of configuration texts: a control byte 0x00-0x1F is written
// as '^' and the byte plus 0x40 ("^J" for LF), the caret itself as "^=" and
// 0x7F as "^?". Every other byte, 0x80-0xFF included, stands for itself.

// Takes one character off the front of `view` and returns it; nothing (and
// the view unchanged) for an empty view. A caret that starts no known pair is
// returned as itself and only the caret is taken, so "^a" reads as '^', 'a'.
std::optional<char> ParseCaretChar(std::string_view& view);

// The same on a copy: the first character of a one-character setting. The
// caller's view, if it passed one, is left alone.
std::optional<char> ParseCaretChar(std::string_view&& view);

// Every character of `view`, decoded; a decoded NUL is kept as a byte.
std::string DecodeCaretText(std::string_view view);

// The printable form of one byte.
std::string EncodeCaretChar(char ch);

// The printable form of a byte string; DecodeCaretText gives the bytes back.
std::string EncodeCaretText(std::string_view bytes);

// The printable form of a one-character setting; empty when it is unset.
std::string OptionalByteToString(std::optional<char> ch);

}  // namespace ovra

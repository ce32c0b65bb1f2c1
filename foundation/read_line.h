#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace ovra {

// Reads one line whatever its ending: LF, CR, CR LF or LF CR (the ending is
// taken and not stored). The pair is recognised even when its second byte only
// arrives with the next fill of the stream's buffer. Every other byte, NUL and
// 0x80-0xFF included, belongs to the line.
//
// At the end of input eofbit is set, and failbit as well when nothing was read,
// so a last line without an ending is still delivered and `while (stream)`
// loops end after it. A line ending at the very end yields no extra empty line.
std::istream& ReadLineAnyEnding(std::istream& in, std::string& line);

// The same with a cap on what one line may hold: a longer line keeps its first
// `max_length` bytes and the rest is read and dropped up to its ending, so the
// next call reads the true next line. For files of any origin, where one
// endless line must not exhaust memory. A `max_length` of 0 keeps nothing.
std::istream& ReadLineAnyEnding(std::istream& in, std::string& line, std::size_t max_length);

}  // namespace ovra

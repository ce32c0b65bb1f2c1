#pragma once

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

}  // namespace ovra

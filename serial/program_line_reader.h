#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace ovra {

// Line reading of the block-mode transmit side, over a file opened "rb" so
// that ftell gives the byte offsets the transfer resumes from.

// Reads as fgets does on a file opened in text mode: up to and including the
// next LF, at most `maxChars` characters; one CR right before an LF is
// dropped, and a 0x1A that is the file's last byte ends it. False at the end
// of the file with nothing read.
bool ReadTextModeLine(std::FILE* file, std::size_t maxChars, std::string& line);

// Reads one whole line ended by CR LF, LF or CR (the end not stored). Keeps at
// most `limit` bytes; `tooLong` tells whether the line held more. False at the
// end of the file with nothing read.
bool ReadWholeLine(std::FILE* file, std::size_t limit, std::string& line, bool& tooLong);

}  // namespace ovra

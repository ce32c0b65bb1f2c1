#pragma once

#include "foundation/stdio_file.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>

namespace ovra {

// How a program file is framed for a machine: 0 not yet known, 1 to 13 typed
// formats made of framed elements, 14 and 15 plain NC text, 16 (inside the
// received-program splitter only) a file already taken as one program.
using TransferFormat = std::uint8_t;

inline constexpr TransferFormat kFirstTypedFormat = 1;
inline constexpr TransferFormat kLastTypedFormat = 13;

constexpr bool IsPlainTextFormat(TransferFormat format) { return format == 14 || format == 15; }
// The Mazatrol formats, read and written element by element.
constexpr bool IsMazatrolFormat(TransferFormat format) { return format >= 2 && format <= 13; }

// Frame characters of the typed formats.
inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;
inline constexpr char kEot = 0x04;

// Element kinds.
enum : std::uint8_t {
    kElementUnknown = 0,  // no rule matched, or an error; the text says which
    kElementEnd = 1,      // end of program: the separator between programs
    kElementLine = 2,     // program line (data block)
    kElementStart = 3,    // program line that also opens a new program
};

// One element of a typed program file: its payload with framing and
// checksum removed (empty for an end element), or for kind 0 the error text.
// One element is reused for a whole file: formats 3 and 10 compare the first
// character of the previous element's text.
struct ProgramElement {
    std::uint8_t kind = kElementUnknown;
    std::string text;

    friend bool operator==(const ProgramElement&, const ProgramElement&) = default;
};

inline constexpr std::string_view kUnknownElementText = "Unknown element type";

// The byte sum of the element's text modulo 256.
std::uint8_t ElementChecksum(const ProgramElement& element);
std::uint8_t ElementChecksum(std::string_view text);

// Checks the checksum that follows the separator at `separator` (an index into
// the text) and cuts the text to its payload (at most 128 characters). With no
// separator the text is only cut. A missing, overflowing or wrong checksum
// turns the element into kind 0 with "Checksum error, {received} does not
// match calculated value {sum}".
void CheckElementChecksum(ProgramElement& element, std::optional<std::size_t> separator);

// Clears the stream's state and seeks to its start.
void RewindStream(std::istream& in);

// Rewinds and moves past the file header of formats 5 (to the first 0xAB at
// or after byte 3424) and 9 (to byte 369). Call once before the first
// ReadTypedElement.
void PositionElementStream(std::istream& in, TransferFormat format);

// Reads the next element of a typed format into `element`; loop while the
// returned stream has neither failbit nor badbit. Never throws on content:
// unmatched or damaged elements come back as kind 0. A format outside 1..13
// sets failbit (raising the stream's exception when it has that bit enabled).
std::istream& ReadTypedElement(std::istream& in, ProgramElement& element, TransferFormat format);

// Recognises the transfer format of a file from its first bytes; 0 when the
// path is empty, the file cannot be read or nothing is recognised.
TransferFormat DetectTransferFormat(const std::filesystem::path& path);
// The same for the bytes of a seekable stream, read from its start; the
// stream is left at no particular position.
TransferFormat DetectTransferFormat(std::istream& in);

// Opens a program file as a C stream, closed with fclose when the handle
// goes; empty when the open failed. The stdio file service does the work.
inline StdioFileHandle OpenCFile(const std::filesystem::path& path, const char* mode)
{
    return OpenStdioFile(path, mode);
}

// The C-stream twin of ReadLineAnyEnding: a line up to CR or LF, a CR LF or
// LF CR pair taken as one ending. False only at end of file with nothing read.
bool ReadFileLineAnyEnding(std::FILE* file, std::string& line);

}  // namespace ovra

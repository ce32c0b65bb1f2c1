#pragma once

#include "activity/transfers/program_element.h"
#include "machines/config/dnc_configuration.h"
#include "machines/config/remote_request_settings.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace ovra {

// Writes one element in the frame of a typed format (1 to 13): an end element
// as the separator between programs, a data element with its checksum as two
// upper-case hex digits, a start element as both. Any other format or kind
// sets failbit and writes nothing.
std::ostream& WriteProgramSeparator(std::ostream& out, const ProgramElement& element, TransferFormat format);

// What the text writers read of a machine's DNC configuration; each member
// is named after the configuration member it comes from.
struct ProgramTextForm {
    std::string tape_start = "%";        // "TS:": each byte 0x0E stands for the program name
    std::string tape_end = "%\n";        // "TE:": its "%" marks the input's tape mark
    std::optional<char> char_qu;         // "QU:": a line is cut at it and the program ends
    std::int32_t value_nu = 0;           // "NU:": NUL bytes written by WriteNulCharacters
    std::uint8_t end_of_block = 0;       // "EB:": kind of line end (EndOfBlockText)
    RemoteRequestSettings transmit{0};   // per-line edits (FilterTransferLine)
};

// The text writers' view of a machine's DNC configuration.
ProgramTextForm TextFormOf(const DncConfiguration& dnc);

// Replaces every LF of `text` by `end_of_block`.
void ReplaceLineFeeds(std::string& text, std::string_view end_of_block);

// The tape start with the program name put in (dots of the name become "_"
// when the tape start begins with "%_N_") and the machine's line ends.
std::string ProgramNameLine(const ProgramTextForm& form, std::string_view name);

// The tape end with the machine's line ends.
std::string TapeEndText(const ProgramTextForm& form);

void WriteProgramNameLine(std::ostream& out, const ProgramTextForm& form, std::string_view name);
void WriteTapeEnd(std::ostream& out, const ProgramTextForm& form);
void WriteNulCharacters(std::ostream& out, const ProgramTextForm& form);
void WriteTextPair(std::ostream& out, std::string_view first, std::string_view second);

// Copies a text NC program from `in` to `out` in the machine's form: the name
// line, the lines from the first one holding `start_text` on (each filtered by
// FilterTransferLine and ended by the machine's line end), cut at the end
// character or the tape mark, then the tape end. With `comment_lines_only`
// only lines with a comment are written (plain-text formats only: other
// formats are not tokenized, so no program line qualifies).
void WriteProgramText(std::ostream& out, const ProgramTextForm& form, std::istream& in, std::string_view name,
                      TransferFormat format, std::string_view start_text, bool comment_lines_only = false);

// Mode 2: a complete program as WriteProgramText. Mode 1: a further part of a
// combined program (no name line, no tape end; the tape mark still cuts).
// Other modes: the lines only.
void WriteProgramTextPart(std::ostream& out, const ProgramTextForm& form, std::istream& in, std::string_view name,
                          TransferFormat format, int mode, std::string_view start_text);

}  // namespace ovra

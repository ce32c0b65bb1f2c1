#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// The bytes of the Mazak request-and-answer exchange.
inline constexpr char kMazakStx = 0x02;
inline constexpr char kMazakEtx = 0x03;
inline constexpr char kMazakEot = 0x04;

inline constexpr std::string_view kMazakAnswerP00{"p00\x04", 4};
inline constexpr std::string_view kMazakAnswerQ00{"q00\x04", 4};
inline constexpr std::string_view kMazakAnswerP02{"p02\x04", 4};

// Longest record the receive side keeps, and longest data of a stored line
// the transmit side answers with.
inline constexpr std::size_t kMazakMaxRecord = 1030;
inline constexpr std::size_t kMazakMaxLineData = 1030;

// The answer to a '4' request for a stored line (its line end already
// taken off) that holds "p1": "p00", STX, the rest of the line after "p1" (an
// STX right after it skipped), the last '_' as ETX, and EOT. Empty optional
// when the line holds no "p1".
std::optional<std::string> MazakLineAnswer(std::string_view line);

// A kept record as it goes to the receive file: from its first 'p' on, NUL
// and LF end a line (CR LF), ETX becomes '_', other bytes below 27 are
// dropped. Only the control's own NUL or LF ends a line: a record sent
// without one is continued by the next, as the control meant it. Empty when
// the record holds no 'p'.
std::string MazakRecordFileText(std::string_view record);

}  // namespace ovra

#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ovra {

// Byte 0x11 resumes and 0x13 pauses a sender that follows XON/XOFF.
inline constexpr char kXon = 0x11;
inline constexpr char kXoff = 0x13;

// Conversions between the bytes of a program and the bytes on the line, by
// the setup's character code (SerialCode; any other value acts as BIN).

// ASCII 0x00-0x7F to the EIA tape byte; 0x7F marks a character without a code.
extern const std::array<std::uint8_t, 128> EiaEncodeTable;
// Tape byte to ASCII; 0x7F marks a code without a character. Not the inverse
// of EiaEncodeTable: it yields upper case only and knows no DC1-DC4.
extern const std::array<std::uint8_t, 256> EiaDecodeTable;

// ISO: low 7 bits with bit 7 as even parity; EIA: the tape byte (0x7F for a
// byte of 0x80 or more); BIN: unchanged.
std::uint8_t EncodeSerialByte(std::uint8_t code, std::uint8_t byte);

// EncodeSerialByte over every byte, in place.
void EncodeSerialString(std::uint8_t code, std::string& bytes);
void EncodeSerialBytes(std::uint8_t code, char* bytes, std::size_t count);

// ISO: low 7 bits; EIA: EiaDecodeTable; BIN: unchanged.
std::uint8_t DecodeSerialByte(std::uint8_t code, std::uint8_t byte);

// A serial byte as display text (UTF-8): controls in caret notation ("^M"),
// '^' as "^=", DEL as "^?", a byte of 0x80 or more as the code point
// U+0080-U+00FF. The setup file writes such bytes raw instead.
std::string FormatCaretChar(std::uint8_t byte);

}  // namespace ovra

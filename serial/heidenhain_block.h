#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ovra {

// The control characters of the HEIDENHAIN block protocol.
inline constexpr char kHeidenhainSoh = 0x01;
inline constexpr char kHeidenhainStx = 0x02;
inline constexpr char kHeidenhainEtx = 0x03;
inline constexpr char kHeidenhainAck = 0x06;
inline constexpr char kHeidenhainNak = 0x15;
inline constexpr char kHeidenhainEtb = 0x17;

// Longest program name a request may carry, and longest data of a received
// block: what the block buffers hold.
inline constexpr std::size_t kHeidenhainMaxProgramName = 262;
inline constexpr std::size_t kHeidenhainMaxBlockData = 1030;

// The block check character of `framed` (the opening STX or SOH through the
// ETB): the exclusive-or of its bytes, bit 7 cleared.
std::uint8_t HeidenhainBlockCheck(std::string_view framed);

// STX, `data`, ETB and the block check character.
std::string MakeHeidenhainBlock(std::string_view data);

}  // namespace ovra

/*
 * Frames data as HEIDENHAIN blocks with their check character.
 */
#include "serial/heidenhain_block.h"

namespace ovra {

std::uint8_t HeidenhainBlockCheck(std::string_view framed)
{
    std::uint8_t check = 0;
    for (const char c : framed)
        check ^= static_cast<std::uint8_t>(c);
    return check & 0x7F;
}

std::string MakeHeidenhainBlock(std::string_view data)
{
    std::string block;
    block.reserve(data.size() + 3);
    block += kHeidenhainStx;
    block += data;
    block += kHeidenhainEtb;
    // Computed after the ETB is in place; data "A" gives 0x02 ^ 0x41 ^ 0x17 = 0x54.
    block += static_cast<char>(HeidenhainBlockCheck(block));
    return block;
}

}  // namespace ovra

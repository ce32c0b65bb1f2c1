#pragma once

#include <array>
#include <cstdint>

namespace ovra {

// Which e-mail address list (numbered from 1; 0 = none) to notify in each of
// the three shifts of a day. Stored and written back unchanged.
struct ShiftEmailRecipients {
    std::array<std::uint32_t, 3> lists{};  // shift 1, 2, 3

    // The list for shift index 0-2; 0 for any other index (-1 = no shift).
    constexpr std::uint32_t ForShift(int shift) const
    {
        return shift >= 0 && shift < 3 ? lists[static_cast<std::size_t>(shift)] : 0;
    }
    // An index above 2 changes nothing.
    constexpr void Set(unsigned shift, std::uint32_t list)
    {
        if (shift < 3)
            lists[shift] = list;
    }

    friend constexpr bool operator==(const ShiftEmailRecipients&, const ShiftEmailRecipients&) = default;
};

}  // namespace ovra

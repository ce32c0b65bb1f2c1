#include "editor/backplot/g_code_set.h"

#include <cstddef>

namespace ovra {

namespace {

// A short list of G numbers, -1 ending it early.
using CodeList = std::array<std::int32_t, 10>;

// The codes a G word cancels, in the block's codes and in the modal codes.
// Codes not listed cancel nothing and stay in force for the rest of the pass.
struct GCodeRemovals {
    CodeList codes;
    CodeList fromBlock;
    CodeList fromModal;
};

constexpr std::int32_t kEnd = -1;

constexpr std::array<GCodeRemovals, 10> kRemovals{{
    {{0, kEnd}, {1, 2, 92, kEnd}, {92, 0, 1, 2, 3, 32, 33, 76, kEnd}},
    {{1, kEnd}, {0, 2, kEnd}, {0, 1, 2, 3, 32, 33, 76, kEnd}},
    {{2, kEnd}, {0, 1, kEnd}, {0, 1, 2, 3, 32, 33, 76, kEnd}},
    {{3, kEnd}, {kEnd}, {0, 1, 2, 3, 32, 33, 76, kEnd}},
    {{32, 33, 76, kEnd}, {0, 2, 3, kEnd}, {0, 1, 2, 3, 32, 33, 76, kEnd}},
    {{17, 18, 19, kEnd}, {kEnd}, {17, 18, 19, kEnd}},
    {{70, 92, kEnd}, {kEnd}, {81, 82, 71, 0, 1, 2, 3, 32, 33, 76}},
    {{71, kEnd}, {kEnd}, {81, 82, 70, 0, 1, 2, 3, 32, 33, 76}},
    {{80, kEnd}, {81, 82, 76, kEnd}, {81, 82, 32, 33, 76, kEnd}},
    {{81, 82, kEnd}, {kEnd}, {71, 70, 0, 1, 2, 3, 32, 33, 76}},
}};

constexpr SmallGCodeBits BitsOf(const CodeList& list)
{
    SmallGCodeBits bits{};
    for (std::int32_t code : list) {
        if (code == kEnd)
            break;
        bits[static_cast<std::size_t>(code) / 64] |= std::uint64_t{1} << (code % 64);
    }
    return bits;
}

// Each row's lists as bit masks, by code: applying a G word is two mask
// operations. Codes of no row remove nothing.
struct RemovalBits {
    SmallGCodeBits fromBlock{};
    SmallGCodeBits fromModal{};
};

constexpr std::array<RemovalBits, GCodeSet::kSmallCodes> kRemovalBits = [] {
    std::array<RemovalBits, GCodeSet::kSmallCodes> byCode{};
    for (const GCodeRemovals& row : kRemovals)
        for (std::int32_t code : row.codes) {
            if (code == kEnd)
                break;
            byCode[static_cast<std::size_t>(code)] = {BitsOf(row.fromBlock), BitsOf(row.fromModal)};
        }
    return byCode;
}();

}  // namespace

void ApplyGCode(GCodeSet& blockCodes, GCodeSet& modalCodes, std::int32_t code)
{
    if (code >= 0 && code < GCodeSet::kSmallCodes) {
        const RemovalBits& removals = kRemovalBits[static_cast<std::size_t>(code)];
        blockCodes.RemoveSmall(removals.fromBlock);
        modalCodes.RemoveSmall(removals.fromModal);
    }
    blockCodes.Insert(code);
    modalCodes.Insert(code);
}

}  // namespace ovra

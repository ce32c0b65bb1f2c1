#pragma once

// A set of G numbers: the codes in force (modal) or given in one block.

#include <array>
#include <cstdint>
#include <set>

namespace ovra {

// Codes below 128 as bits: every code the interpreter acts on.
using SmallGCodeBits = std::array<std::uint64_t, 2>;

class GCodeSet {
public:
    static constexpr std::int32_t kSmallCodes = 128;

    bool Contains(std::int32_t code) const
    {
        return IsSmall(code) ? (m_Small[Word(code)] & Bit(code)) != 0 : m_Other.count(code) != 0;
    }
    void Insert(std::int32_t code)
    {
        if (IsSmall(code))
            m_Small[Word(code)] |= Bit(code);
        else
            m_Other.insert(code);
    }
    void Remove(std::int32_t code)
    {
        if (IsSmall(code))
            m_Small[Word(code)] &= ~Bit(code);
        else
            m_Other.erase(code);
    }
    // Removes every code below 128 whose bit is set in `codes`.
    void RemoveSmall(const SmallGCodeBits& codes)
    {
        m_Small[0] &= ~codes[0];
        m_Small[1] &= ~codes[1];
    }
    void Clear()
    {
        m_Small = {};
        if (!m_Other.empty())
            m_Other.clear();
    }
    bool Empty() const { return m_Small[0] == 0 && m_Small[1] == 0 && m_Other.empty(); }
    // The codes in ascending order.
    template <class Fn>
    void ForEach(Fn&& fn) const
    {
        for (std::int32_t code : m_Other)
            if (code < 0)
                fn(code);
        for (std::int32_t code = 0; code < kSmallCodes; ++code)
            if (Contains(code))
                fn(code);
        for (std::int32_t code : m_Other)
            if (code >= 0)
                fn(code);
    }

private:
    static bool IsSmall(std::int32_t code) { return code >= 0 && code < kSmallCodes; }
    static std::size_t Word(std::int32_t code) { return static_cast<std::size_t>(code) / 64; }
    static std::uint64_t Bit(std::int32_t code) { return std::uint64_t{1} << (static_cast<unsigned>(code) % 64); }

    // The per-block checks are bit tests; any other number a program names
    // goes to the tree.
    SmallGCodeBits m_Small{};
    std::set<std::int32_t> m_Other;
};

// One G word's effect on the block's and the modal codes: each set first
// loses the codes that the word cancels, then takes the word's own code.
void ApplyGCode(GCodeSet& blockCodes, GCodeSet& modalCodes, std::int32_t code);

}  // namespace ovra

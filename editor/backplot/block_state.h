#pragma once

// The address-word registers of the backplot: the value of every letter as
// the program has set it so far, and the value each had before its last word.

#include <array>
#include <bit>
#include <cstdint>

namespace ovra {

// The value of one address letter. A register that is not known reads as 0.
struct WordRegister {
    bool Known = false;          // holds a value
    bool Given = false;          // a word of this letter appeared in the current block
    bool IsInteger = false;      // the value is IntegerValue, else FloatValue
    float FloatValue = 0;
    std::int64_t IntegerValue = 0;

    // Known and given in the current block.
    bool IsGiven() const { return Known && Given; }
    // The value as a number: the float, or the integer converted to float.
    float Number() const
    {
        if (!Known)
            return 0;
        return IsInteger ? static_cast<float>(IntegerValue) : FloatValue;
    }
};

// Two register files indexed by the letter's character code. Storing a word
// first copies the letter's Current register into Previous, so Previous holds
// the value the letter had before its last word. One state lives for one
// rebuild; the nested passes of the canned cycles share it.
class BlockState {
public:
    std::array<WordRegister, 256> Current{};
    std::array<WordRegister, 256> Previous{};

    const WordRegister& operator[](char letter) const { return Current[Index(letter)]; }
    float Number(char letter) const { return Current[Index(letter)].Number(); }
    bool IsGiven(char letter) const { return Current[Index(letter)].IsGiven(); }

    // A word of the block: Previous takes Current, then Current the value,
    // known and given.
    void StoreFloat(char letter, float value)
    {
        WordRegister& reg = BeginStore(letter);
        reg.IsInteger = false;
        reg.FloatValue = value;
    }
    void StoreInteger(char letter, std::int64_t value)
    {
        WordRegister& reg = BeginStore(letter);
        reg.IsInteger = true;
        reg.IntegerValue = value;
    }

    // A computed value (the arc offsets): Previous is left alone; an unknown
    // register becomes known and given, a known one keeps its Given flag.
    void SetFloat(char letter, float value)
    {
        WordRegister& reg = Current[Index(letter)];
        if (!reg.Known) {
            reg.Known = true;
            reg.Given = true;
            MarkGiven(Index(letter));
        }
        reg.IsInteger = false;
        reg.FloatValue = value;
    }

    // The start of a block: I, J and K forgotten (arc offsets never carry over
    // to the next block) and no register given.
    void BeginBlock()
    {
        for (const char letter : {'I', 'J', 'K'})
            Current[Index(letter)].Known = false;
        for (std::size_t word = 0; word < m_GivenMask.size(); ++word) {
            for (std::uint64_t bits = m_GivenMask[word]; bits != 0; bits &= bits - 1)
                Current[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))].Given = false;
            m_GivenMask[word] = 0;
        }
    }

private:
    static std::size_t Index(char letter) { return static_cast<unsigned char>(letter); }

    WordRegister& BeginStore(char letter)
    {
        const std::size_t index = Index(letter);
        WordRegister& reg = Current[index];
        Previous[index] = reg;
        reg.Known = true;
        reg.Given = true;
        MarkGiven(index);
        return reg;
    }

    void MarkGiven(std::size_t index) { m_GivenMask[index / 64] |= std::uint64_t{1} << (index % 64); }

    // The registers whose Given flag is set, so a block start clears a handful
    // of flags instead of walking all 256 registers.
    std::array<std::uint64_t, 4> m_GivenMask{};
};

}  // namespace ovra

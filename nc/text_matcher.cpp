/*
 * Finds a search text in single lines by jumping between places where a match could begin and
 * comparing in full there. The constructor does the costly work once: it lower-cases the text if
 * case is ignored, and works out which first units are possible for byte lines and for UTF-16
 * lines. The public functions pick the template instance for the line's width. A candidate must
 * then pass SameText and, for whole words, WholeWordAt, which looks at the line's units as stored.
 */
#include "nc/text_matcher.h"

#include "foundation/wide_char.h"
#include "nc/find_unit.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovra {

namespace {

using FoldTable = std::array<char16_t, 65536>;

// The lower case of every UTF-16 unit by ToLowerWide, made once: a table
// look-up per unit instead of a call into the C library.
const FoldTable& Folds()
{
    // A function-local static is built on first use, and C++ makes other threads wait until it is
    // ready. The constructor asks for it even with "Match case", so the first matcher pays for it.
    static const FoldTable table = [] {
        FoldTable made{};
        for (std::size_t unit = 0; unit < made.size(); ++unit) {
            const int lower = ToLowerWide(static_cast<int>(unit));
            // A lower case outside the unit's own plane cannot stand in one
            // unit; such a unit compares as itself.
            made[unit] = lower >= 0 && lower <= 0xFFFF ? static_cast<char16_t>(lower) : static_cast<char16_t>(unit);
        }
        return made;
    }();
    return table;
}

// The first index in [from, end) whose unit is `a` or `b`; `end` when none.
std::size_t FindEither(const unsigned char* data, std::size_t from, std::size_t end, unsigned char a, unsigned char b)
{
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i wanted_a = _mm_set1_epi8(static_cast<char>(a));
    const __m128i wanted_b = _mm_set1_epi8(static_cast<char>(b));
    // The caller must keep from <= end, since end - i is unsigned. Loads stay below end; the plain
    // loop afterwards takes the last 15 bytes or fewer.
    for (; end - i >= 16; i += 16) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(units, wanted_a), _mm_cmpeq_epi8(units, wanted_b));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#endif
    for (; i < end; ++i)
        if (data[i] == a || data[i] == b)
            return i;
    return end;
}

std::size_t FindEither(const char16_t* data, std::size_t from, std::size_t end, char16_t a, char16_t b)
{
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i wanted_a = _mm_set1_epi16(static_cast<short>(a));
    const __m128i wanted_b = _mm_set1_epi16(static_cast<short>(b));
    for (; end - i >= 8; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(units, wanted_a), _mm_cmpeq_epi16(units, wanted_b));
        // The mask has one bit per byte, so two per unit, hence the halving: a first hit in unit 3
        // sets bits 6 and 7, ctz gives 6, and 6 / 2 is 3.
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
    }
#endif
    for (; i < end; ++i)
        if (data[i] == a || data[i] == b)
            return i;
    return end;
}

}  // namespace

TextMatcher::TextMatcher(std::u16string_view text, bool matchCase, bool wholeWord,
                         std::u16string_view wordCharacters)
    : text_(text), match_case_(matchCase), whole_word_(wholeWord)
{
    // Word characters are not lower-cased, because they are tested against the line's own units; a
    // set must list both cases to cover both.
    for (const char16_t unit : wordCharacters)
        word_.set(unit);
    can_match_ = text.find(u'\n') == std::u16string_view::npos;
    const FoldTable& folds = Folds();
    if (!match_case_) {
        for (char16_t& unit : text_)
            unit = folds[unit];
    }

    // What a Latin-1 line can match.
    if (match_case_) {
        // Masking keeps latin1_text_ as long as text_. Where it loses bits, latin1_possible_ is
        // false and the searches return before comparing these bytes.
        for (const char16_t unit : text_) {
            if (unit > 0xFF)
                latin1_possible_ = false;
            latin1_text_.push_back(static_cast<char>(unit & 0xFF));
        }
    } else {
        // The text is already lower-cased, so the question is whether some byte folds to each of
        // its units. Testing the typed text for units above 0xFF would wrongly rule out one whose
        // lower case lies in Latin-1.
        std::bitset<65536> latin1_folds;
        for (std::size_t byte = 0; byte < 256; ++byte)
            latin1_folds.set(folds[byte]);
        for (const char16_t unit : text_)
            if (!latin1_folds[unit])
                latin1_possible_ = false;
    }
    if (!text_.empty()) {
        // For "g1" without "Match case", bytes 0x47 and 0x67 both fold to the first unit, so they
        // become a and b with a count of 2. The table is filled whatever the count, and the count
        // stops at 3.
        for (std::size_t byte = 0; byte < 256; ++byte) {
            const char16_t compared = match_case_ ? static_cast<char16_t>(byte) : folds[byte];
            if (compared != text_[0])
                continue;
            latin1_first_[byte] = true;
            if (latin1_first_count_ == 0)
                latin1_first_a_ = static_cast<unsigned char>(byte);
            else if (latin1_first_count_ == 1)
                latin1_first_b_ = static_cast<unsigned char>(byte);
            latin1_first_count_ = latin1_first_count_ < 3 ? latin1_first_count_ + 1 : 3;
        }
        // The units a UTF-16 line's match can start with.
        if (match_case_) {
            wide_first_a_ = text_[0];
            wide_first_count_ = 1;
        } else {
            // Stops at the third unit found, as the quick scans handle two at most and the exact
            // number no longer matters.
            for (std::size_t unit = 0; unit < folds.size() && wide_first_count_ < 3; ++unit) {
                if (folds[unit] != text_[0])
                    continue;
                if (wide_first_count_ == 0)
                    wide_first_a_ = static_cast<char16_t>(unit);
                else if (wide_first_count_ == 1)
                    wide_first_b_ = static_cast<char16_t>(unit);
                ++wide_first_count_;
            }
        }
    }
}

template <class Unit>
bool TextMatcher::SameText(const Unit* data) const
{
    // Does no bounds check: the caller must have made sure that Length() units can be read from
    // data. Without "Match case" just the line's side is folded here, text_ having been folded in
    // the constructor.
    const std::size_t n = text_.size();
    if (n == 0)
        return true;
    if constexpr (sizeof(Unit) == 1) {
        if (match_case_)
            return std::memcmp(data, latin1_text_.data(), n) == 0;
    }
    if (match_case_) {
        for (std::size_t k = 0; k < n; ++k)
            if (static_cast<char16_t>(data[k]) != text_[k])
                return false;
        return true;
    }
    const FoldTable& folds = Folds();
    for (std::size_t k = 0; k < n; ++k)
        if (folds[static_cast<char16_t>(data[k])] != text_[k])
            return false;
    return true;
}

template <class Unit>
bool TextMatcher::WholeWordAt(const Unit* data, std::size_t size, std::size_t at) const
{
    // The line's edges count as word boundaries. "X1" at 0 in "X10" fails because end is 2 and the
    // unit there is "0"; at 3 in "G1 X1" it passes, as a space precedes it and end equals size.
    const std::size_t end = at + text_.size();
    if (at > 0 && IsWordUnit(static_cast<char16_t>(data[at - 1])))
        return false;
    return end >= size || !IsWordUnit(static_cast<char16_t>(data[end]));
}

template <class Unit>
bool TextMatcher::At(const Unit* data, std::size_t size, std::size_t at) const
{
    // at > size is tested before size - at is formed, which would otherwise wrap. An empty text
    // may still match at the line's end.
    if (!can_match_ || at > size || text_.size() > size - at)
        return false;
    if constexpr (sizeof(Unit) == 1) {
        if (!latin1_possible_)
            return false;
    }
    return SameText(data + at) && (!whole_word_ || WholeWordAt(data, size, at));
}

template <class Unit>
std::size_t TextMatcher::Forward(const Unit* data, std::size_t size, std::size_t from) const
{
    const std::size_t n = text_.size();
    if (!can_match_ || n > size || from > size - n)
        return npos;
    // The place after the last unit counts too, hence s <= size. With whole words, the empty text
    // needs a non-word unit or a line edge on both sides: in "A  B", with two spaces, that is
    // place 2.
    if (n == 0) {
        for (std::size_t s = from; s <= size; ++s)
            if (!whole_word_ || WholeWordAt(data, size, s))
                return s;
        return npos;
    }
    const std::size_t end = size - n + 1;   // candidates are [from, end)
    int first_count = wide_first_count_;
    if constexpr (sizeof(Unit) == 1) {
        if (!latin1_possible_)
            return npos;
        first_count = latin1_first_count_;
    }
    // After a failed comparison the search moves on by one unit, not by n, so overlapping
    // candidates are not missed: "aab" in "aaab" fails at 0 and is found at 1.
    for (std::size_t s = from; s < end; ++s) {
        // Jump to the next unit a match can start with.
        if constexpr (sizeof(Unit) == 1) {
            if (first_count == 1) {
                const void* hit = std::memchr(data + s, latin1_first_a_, end - s);
                if (hit == nullptr)
                    return npos;
                s = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - data);
            } else if (first_count == 2) {
                s = FindEither(data, s, end, latin1_first_a_, latin1_first_b_);
            } else {
                while (s < end && !latin1_first_[data[s]])
                    ++s;
            }
        } else {
            if (first_count == 1) {
                // The view is cut at end, so a first unit too close to the line's end to hold the
                // whole text is not reported.
                s = FindUnit(std::u16string_view(data, end), wide_first_a_, s);
                if (s == std::u16string_view::npos)
                    return npos;
            } else if (first_count == 2) {
                s = FindEither(data, s, end, wide_first_a_, wide_first_b_);
            } else {
                const FoldTable& folds = Folds();
                while (s < end && folds[data[s]] != text_[0])
                    ++s;
            }
        }
        // FindEither and the table loops report "none" by reaching end, unlike the two branches
        // that return by themselves.
        if (s >= end)
            return npos;
        if (SameText(data + s) && (!whole_word_ || WholeWordAt(data, size, s)))
            return s;
    }
    return npos;
}

template <class Unit>
std::size_t TextMatcher::Backward(const Unit* data, std::size_t size, std::size_t column) const
{
    const std::size_t n = text_.size();
    if (!can_match_ || n > size)
        return npos;
    if constexpr (sizeof(Unit) == 1) {
        if (!latin1_possible_)
            return npos;
    }
    // Starts one above the highest place because s-- lowers it before the body runs; this also
    // lets place 0 be tried without unsigned wrap. With size 10, n 3 and column 20, places 7 down
    // to 0 are tried. The bound size - n keeps SameText inside the line.
    for (std::size_t s = std::min(column, size - n) + 1; s-- > 0;) {
        if (SameText(data + s) && (!whole_word_ || WholeWordAt(data, size, s)))
            return s;
    }
    return npos;
}

std::size_t TextMatcher::FindForward(const LineText& line, std::size_t from) const
{
    if (line.IsWide())
        return Forward(line.Utf16().data(), line.size(), from);
    // Unsigned bytes matter here: they index the first-byte and fold tables, and a negative char
    // would index wrongly.
    return Forward(reinterpret_cast<const unsigned char*>(line.Latin1().data()), line.size(), from);
}

std::size_t TextMatcher::FindBackward(const LineText& line, std::size_t column) const
{
    if (line.IsWide())
        return Backward(line.Utf16().data(), line.size(), column);
    return Backward(reinterpret_cast<const unsigned char*>(line.Latin1().data()), line.size(), column);
}

bool TextMatcher::MatchesAt(const LineText& line, std::size_t at) const
{
    if (line.IsWide())
        return At(line.Utf16().data(), line.size(), at);
    return At(reinterpret_cast<const unsigned char*>(line.Latin1().data()), line.size(), at);
}

}  // namespace ovra

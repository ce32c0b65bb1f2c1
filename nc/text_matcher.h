#pragma once

#include "nc/text_line.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

namespace ovra {

// The characters that make a word for "Match whole word only": letters and
// digits, no underscore (double-click selection has its own set with it).
inline constexpr std::u16string_view kSearchWordCharacters =
    u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Where a search text occurs in one line, as the editor's Find, Replace and
// Replace All see it: never across a line end (a text holding a line feed
// occurs nowhere); without "Match case" both sides compare lower-cased unit
// by unit (ToLowerWide, the C.UTF-8 rule); with "Match whole word only" an
// occurrence is taken only when neither the unit before it nor the unit
// after it is a word character. The empty text occurs at every place.
//
// Made once per search, then asked line by line: a 100 MB program is
// searched in about the time a plain search of its UTF-16 lines takes.
class TextMatcher {
public:
    TextMatcher(std::u16string_view text, bool matchCase, bool wholeWord,
                std::u16string_view wordCharacters = kSearchWordCharacters);

    std::size_t Length() const { return text_.size(); }
    // False when the text can occur nowhere (it holds a line feed).
    bool CanMatch() const { return can_match_; }

    // The first place s with from <= s <= size - Length() where the text
    // occurs; npos when there is none.
    std::size_t FindForward(const LineText& line, std::size_t from) const;
    // The last place s <= min(column, size - Length()) where the text
    // occurs; npos when there is none.
    std::size_t FindBackward(const LineText& line, std::size_t column) const;
    // Whether the text occurs at exactly this place.
    bool MatchesAt(const LineText& line, std::size_t at) const;

    static constexpr std::size_t npos = std::u16string_view::npos;

private:
    template <class Unit>
    std::size_t Forward(const Unit* data, std::size_t size, std::size_t from) const;
    template <class Unit>
    std::size_t Backward(const Unit* data, std::size_t size, std::size_t column) const;
    template <class Unit>
    bool At(const Unit* data, std::size_t size, std::size_t at) const;
    template <class Unit>
    bool SameText(const Unit* data) const;
    template <class Unit>
    bool WholeWordAt(const Unit* data, std::size_t size, std::size_t at) const;
    bool IsWordUnit(char16_t unit) const { return word_[unit]; }

    // The text as compared: lower-cased without "Match case".
    std::u16string text_;
    bool match_case_;
    bool whole_word_;
    bool can_match_ = true;
    // Latin-1 lines: whether any of their units can compare equal to the
    // text's (not for a unit above 0xFF with "Match case"), and the bytes a
    // match can start with.
    bool latin1_possible_ = true;
    std::array<bool, 256> latin1_first_{};
    unsigned char latin1_first_a_ = 0, latin1_first_b_ = 0;
    int latin1_first_count_ = 0;   // 0, 1, 2, or 3 for "more, use the table"
    std::string latin1_text_;      // the text as bytes, "Match case" only
    // UTF-16 lines: the units a match can start with (at most two for the
    // quick scan; more go through the full comparison).
    char16_t wide_first_a_ = 0, wide_first_b_ = 0;
    int wide_first_count_ = 0;
    std::bitset<65536> word_;
};

}  // namespace ovra

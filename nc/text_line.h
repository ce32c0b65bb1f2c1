#pragma once

#include "nc/editor_colors.h"
#include "nc/nc_token_w.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// Bits of TextLine::flags. The bookmark belongs to the view and is never saved
// or undone; the three compare marks are set by TextEditDocument::Compare.
inline constexpr std::int32_t LineBookmark = 0x1;
inline constexpr std::int32_t LineOnlyInFirst = 0x2;
inline constexpr std::int32_t LineOnlyInSecond = 0x4;
inline constexpr std::int32_t LineChanged = 0x8;
inline constexpr std::int32_t CompareMarkMask = 0xE;

// One coloured stretch of a line, in columns.
struct ColorRun {
    ColorRef colour = 0;
    std::size_t start = 0;    // the token's offset
    std::size_t length = 0;   // the length of the token's text
};

// The UTF-16 units of one line as the document stores them: one byte per unit
// while every unit of the line's block is below 0x100 (Latin-1, which covers
// nearly every NC program), two bytes otherwise. Column i is unit i either way.
// A view: it lives until the next change of the document's text.
class LineText {
public:
    LineText() = default;
    explicit LineText(std::string_view latin1) : data_(latin1.data()), size_(latin1.size()) {}
    explicit LineText(std::u16string_view utf16) : data_(utf16.data()), size_(utf16.size()), wide_(true) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    char16_t operator[](std::size_t column) const
    {
        return wide_ ? static_cast<const char16_t*>(data_)[column]
                     : static_cast<char16_t>(static_cast<const unsigned char*>(data_)[column]);
    }

    // The stored units: Latin1() when !IsWide(), Utf16() when IsWide().
    bool IsWide() const { return wide_; }
    std::string_view Latin1() const { return wide_ ? std::string_view() : std::string_view(static_cast<const char*>(data_), size_); }
    std::u16string_view Utf16() const { return wide_ ? std::u16string_view(static_cast<const char16_t*>(data_), size_) : std::u16string_view(); }

    // The units [from, from + count) that exist.
    LineText substr(std::size_t from, std::size_t count = std::u16string::npos) const
    {
        from = from < size_ ? from : size_;
        count = count < size_ - from ? count : size_ - from;
        LineText part = *this;
        part.data_ = wide_ ? static_cast<const void*>(static_cast<const char16_t*>(data_) + from)
                           : static_cast<const void*>(static_cast<const char*>(data_) + from);
        part.size_ = count;
        return part;
    }

    // The line as UTF-16: the stored units, or a copy widened into `scratch`
    // (which the caller keeps for as long as it uses the result).
    std::u16string_view View(std::u16string& scratch) const;
    std::u16string ToU16String() const;
    // Appends the units [from, from + count) that exist.
    void AppendTo(std::u16string& out, std::size_t from = 0, std::size_t count = std::u16string::npos) const;
    // Writes those units to `out` and returns the end of what it wrote.
    char16_t* CopyTo(char16_t* out, std::size_t from = 0, std::size_t count = std::u16string::npos) const;

    friend bool operator==(const LineText& a, const LineText& b);
    friend bool operator==(const LineText& a, std::u16string_view b);

private:
    const void* data_ = nullptr;
    std::size_t size_ = 0;
    bool wide_ = false;
};

// One line of an NC program, without its line end: a view of the document's
// storage, valid until the next change of the text. The text never holds a
// line feed.
struct TextLine {
    LineText text;            // UTF-16 units of the line
    std::int32_t flags = 0;   // Line* bits above

    // The line's tokens; they view the line's text (or `scratch`, where a
    // Latin-1 line is widened) and die with any change of either.
    void Tokenize(std::vector<NcTokenW>& tokens, bool blockSkip, std::u16string& scratch) const;
    // The coloured stretches, in column order; none at all when colouring is off.
    void GetColorRuns(std::vector<ColorRun>& runs, const EditorColors& colors, bool blockSkip) const;
};

}  // namespace ovra

#pragma once

#include "nc/line_block.h"
#include "nc/text_line.h"
#include "nc/text_position.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace ovra {

// The lines of a document in blocks of a few thousand lines (see LineBlock),
// with the index of each block's first line. A line costs its units (one byte
// each while Latin-1) and 8 bytes; finding a line is a binary search over the
// blocks, and an edit rewrites about one block, however long the program.
// A read file's bytes stay until no block views them any more: editing every
// block of a program, short of replacing it whole, costs its size once more.
class LineStore {
public:
    class Iterator;

    explicit LineStore(LineStoreLimits limits = {}) : limits_(limits) {}

    std::size_t size() const { return lineCount_; }
    bool empty() const { return lineCount_ == 0; }
    const LineStoreLimits& Limits() const { return limits_; }

    // index < size().
    TextLine Line(std::size_t index) const;
    std::size_t Length(std::size_t index) const;
    // The index of the first of the longest lines (by units); 0 when there is
    // none. Costs a look at each block's kept longest line, and a scan of
    // only the blocks edited since the last call.
    std::size_t FirstLongestLine() const;
    void SetFlags(std::size_t index, std::int32_t flags);
    // For every line i: the bits of `mask` in its flags become those of bits[i].
    void ReplaceFlagBits(std::int32_t mask, const std::vector<std::uint8_t>& bits);

    Iterator begin() const;
    Iterator end() const;
    Iterator At(std::size_t index) const;   // index <= size()

    // Replaces everything by one empty line; Clear leaves no line at all.
    void Reset();
    void Clear();
    // Replaces everything by the blocks (each holding at least one line).
    void Assign(std::vector<LineBlock> blocks);
    void swap(LineStore& other) noexcept;

    // Inserts `text` at `at` (a place inside the text), splitting lines at its
    // line feeds, and returns the place after it. The line at `at` keeps its
    // flags; every new line starts at 0.
    TextPosition Insert(TextPosition at, std::u16string_view text);
    // Removes [start, end) (places inside the text, start <= end); the start
    // line keeps its flags and takes the end line's rest.
    void Erase(TextPosition start, TextPosition end);

    // Offsets count a line break as one unit (position inside the text).
    std::size_t OffsetOf(TextPosition position) const;
    // The place at `offset`, or nothing (line == size()) past the text.
    TextPosition PositionAt(std::size_t offset) const;
    // Appends [start, end), lines joined by `separator`.
    void AppendText(TextPosition start, TextPosition end, std::u16string& out, std::u16string_view separator) const;
    // The number of units AppendText appends, with separators of that size.
    std::size_t TextSize(TextPosition start, TextPosition end, std::size_t separatorSize) const;
    // Writes what AppendText appends to `out`, which has room for TextSize
    // units; returns the end of what it wrote.
    char16_t* CopyText(TextPosition start, TextPosition end, char16_t* out, std::u16string_view separator) const;

    std::size_t BlockCount() const { return blocks_.size(); }   // for tests and measurements

private:
    struct Place {
        std::size_t block;
        std::size_t line;   // within the block
    };
    Place Locate(std::size_t index) const;
    // Replaces blocks [first, last] by `with`, renumbers, and merges the new
    // blocks' edges with their neighbours where both are small.
    void ReplaceBlocks(std::size_t first, std::size_t last, std::vector<LineBlock> with);
    void MergeAround(std::size_t first, std::size_t last);
    bool Mergeable(std::size_t block) const;   // with the block after it
    void RenumberFrom(std::size_t block);
    // Splits a block that an in-place edit grew well past the limits.
    void SplitIfLarge(std::size_t block);

    LineStoreLimits limits_;
    std::vector<LineBlock> blocks_;
    std::vector<std::size_t> firstLine_;   // of each block
    std::size_t lineCount_ = 0;
};

// Walks the lines in order, block by block, without a search per line.
class LineStore::Iterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = TextLine;
    using difference_type = std::ptrdiff_t;
    using reference = TextLine;
    using pointer = void;

    Iterator() = default;

    TextLine operator*() const
    {
        const LineBlock& block = store_->blocks_[block_];
        return TextLine{block.Text(line_), block.Flags(line_)};
    }
    Iterator& operator++()
    {
        ++index_;
        if (++line_ == store_->blocks_[block_].LineCount()) {
            ++block_;
            line_ = 0;
        }
        return *this;
    }
    Iterator operator++(int)
    {
        Iterator before = *this;
        ++*this;
        return before;
    }
    std::size_t Index() const { return index_; }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

private:
    friend class LineStore;
    Iterator(const LineStore* store, std::size_t block, std::size_t line, std::size_t index)
        : store_(store), block_(block), line_(line), index_(index)
    {
    }

    const LineStore* store_ = nullptr;
    std::size_t block_ = 0;
    std::size_t line_ = 0;
    std::size_t index_ = 0;
};

inline LineStore::Iterator LineStore::begin() const { return Iterator(this, 0, 0, 0); }
inline LineStore::Iterator LineStore::end() const { return Iterator(this, blocks_.size(), 0, lineCount_); }

// A run of lines for range-for: for (const TextLine& line : document.Lines()).
class TextLines {
public:
    TextLines(LineStore::Iterator first, LineStore::Iterator last) : first_(first), last_(last) {}
    LineStore::Iterator begin() const { return first_; }
    LineStore::Iterator end() const { return last_; }
    std::size_t size() const { return last_.Index() - first_.Index(); }
    bool empty() const { return first_ == last_; }

private:
    LineStore::Iterator first_, last_;
};

// Reads the rest of an open file into `store` as the editor's text mode sees
// it (see TextModeReader): CR LF, LF and a lone CR each end a line, a SUB byte
// that is the file's last is dropped. The bytes are decoded piece by piece as
// TextEditDocument::OnOpenDocument describes, each piece ending after the last
// byte below 0x80 of a 4096-byte block of that text. `store` is replaced only
// when everything was read; the errors are the read's. Throws what decoding
// or allocating throws (std::runtime_error, std::length_error for a line of
// 4 GiB or more, std::bad_alloc).
struct LineReadOptions {
    std::size_t chunk = 256 * 1024;   // bytes per read
    std::size_t firstBuffer = 0;      // bytes of the first buffer; 0: the file's size
};
std::error_code ReadLineStore(int fd, LineStore& store, LineReadOptions options = {});

}  // namespace ovra

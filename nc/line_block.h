#pragma once

// The pieces a LineStore is made of. Only the store, its reader and their
// tests use them; everyone else reads lines through the store.

#include "nc/text_line.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// Caps of one block. A block closes once it holds maxLines lines or maxUnits
// units; a single longer line still fits, alone in its block. An edit copies
// or moves at most about one block, so these bound the cost of a keystroke.
struct LineStoreLimits {
    std::size_t maxLines = 2048;
    std::size_t maxUnits = 64 * 1024;
};

// The bytes of a file as read, shared by the blocks whose lines lie in them.
// Large buffers are mapped apart from the heap and marked for huge pages:
// filling 100 MB of 4 KiB pages costs more page faults than the read itself.
class SharedText {
public:
    explicit SharedText(std::size_t capacity);
    ~SharedText();
    SharedText(const SharedText&) = delete;
    SharedText& operator=(const SharedText&) = delete;

    char* data() const { return data_; }
    std::size_t capacity() const { return capacity_; }

private:
    char* data_ = nullptr;
    std::size_t capacity_ = 0;
    bool mapped_ = false;
};

// One line's units within its block's text: [start, end). A block's text is
// shorter than 2^32 units, so a line is too.
inline constexpr std::size_t kMaxBlockText = 0xFFFFFFFFu;
struct LineSpan {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

// The text of a run of consecutive lines. A block either views a shared read
// buffer (the lines where the file had them, line ends between them) or owns
// its text, lines back to back: Latin-1 until a unit above 0xFF arrives, then
// UTF-16. An edit first makes the block own its text.
class LineBlock {
public:
    std::size_t LineCount() const { return spans_.size(); }
    std::size_t Units() const { return units_; }   // the sum of the line lengths
    bool IsWide() const { return wide_; }

    LineText Text(std::size_t line) const
    {
        const LineSpan span = spans_[line];
        if (wide_)
            return LineText(std::u16string_view(wideText_.data() + span.start, span.end - span.start));
        return LineText(std::string_view(NarrowBase() + span.start, span.end - span.start));
    }
    std::size_t Length(std::size_t line) const { return spans_[line].end - spans_[line].start; }
    std::int32_t Flags(std::size_t line) const { return flags_.empty() ? 0 : flags_[line]; }
    // The first of the block's longest lines and its length; {0, 0} for a
    // block without lines. Measured on first use and kept through edits that
    // do not shorten that line.
    struct Longest {
        std::size_t line = 0;
        std::size_t length = 0;
    };
    Longest LongestLine() const;
    void SetFlags(std::size_t line, std::int32_t flags);
    // Every line's flags: the bits of `mask` replaced by the line's bits of
    // `bits` (which has one entry per line of the block).
    void ReplaceFlagBits(std::int32_t mask, const std::uint8_t* bits);

    // Edits within one line; `column` and `to` lie within it.
    void InsertUnits(std::size_t line, std::size_t column, std::u16string_view units);
    void EraseUnits(std::size_t line, std::size_t column, std::size_t to);

private:
    friend class BlockBuilder;

    const char* NarrowBase() const { return shared_ ? slice_ : narrowText_.data(); }
    void MakeOwned();
    void Widen();

    std::shared_ptr<const SharedText> shared_;   // set while the block views a read buffer
    const char* slice_ = nullptr;                 // where in it the spans count from
    std::string narrowText_;                      // own Latin-1 units
    std::u16string wideText_;                     // own UTF-16 units, when wide_
    std::vector<LineSpan> spans_;
    std::vector<std::int32_t> flags_;             // empty while every line's flags are 0
    std::size_t units_ = 0;
    bool wide_ = false;
    mutable Longest longest_;
    mutable bool longestKnown_ = false;
};

// Lays lines out into blocks of at most the limits. Lines are either built
// from units (BeginLine, Append, EndLine) into blocks that own their text, or
// added as views of a shared read buffer.
class BlockBuilder {
public:
    explicit BlockBuilder(LineStoreLimits limits) : limits_(limits) {}

    void BeginLine(std::int32_t flags);
    void Append(std::string_view latin1);
    void Append(std::u16string_view units);
    void Append(LineText text);
    void EndLine();
    bool LineOpen() const { return lineOpen_; }

    void AddLine(LineText text, std::int32_t flags)
    {
        BeginLine(flags);
        Append(text);
        EndLine();
    }
    // The line [start, end) of `shared`, which outlives the call.
    void AddSharedLine(const std::shared_ptr<const SharedText>& shared, std::size_t start, std::size_t end)
    {
        // Inline: a program's reading adds millions of lines here.
        if (open_ && current_.shared_.get() == shared.get() && current_.spans_.size() < limits_.maxLines &&
            sliceExtent_ < limits_.maxUnits && end - sliceStart_ <= kMaxBlockText) {
            current_.spans_.push_back(LineSpan{static_cast<std::uint32_t>(start - sliceStart_),
                                               static_cast<std::uint32_t>(end - sliceStart_)});
            current_.units_ += end - start;
            sliceExtent_ = end - sliceStart_;
            return;
        }
        AddFirstSharedLine(shared, start, end);
    }

    // The blocks made so far; the builder starts over.
    std::vector<LineBlock> Finish();

private:
    void AddFirstSharedLine(const std::shared_ptr<const SharedText>& shared, std::size_t start, std::size_t end);
    void Open();
    void Close();
    bool Full() const;

    LineStoreLimits limits_;
    std::vector<LineBlock> blocks_;
    LineBlock current_;
    bool open_ = false;            // current_ holds lines, or is being filled
    bool lineOpen_ = false;
    std::size_t lineStart_ = 0;    // where the open line starts in current_'s text
    std::size_t sliceStart_ = 0;   // where current_'s slice starts in its shared buffer
    std::size_t sliceExtent_ = 0;  // from there to the end of its last line
    std::size_t lastLineCount_ = 0;
};

}  // namespace ovra

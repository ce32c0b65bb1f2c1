/*
 * Lays lines out into blocks and edits them there. BlockBuilder fills current_, either through
 * BeginLine, Append and EndLine, which copy units into the block, or through shared lines, which
 * record offsets into a read buffer; Close trims the block and moves it to the list that Finish
 * hands out. Spans are offsets into the block's text, so an edit has to shift those of the later
 * lines and adjust units_. In-place edits first call MakeOwned, so the shared buffer is not
 * written, and inserting a unit above 0xFF calls Widen.
 */
#include "nc/line_block.h"

#include "nc/huge_pages.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include <sys/mman.h>

namespace ovra {

namespace {

// From this size on a read buffer gets a mapping of its own.
constexpr std::size_t kMappedFrom = 4u << 20;

std::uint32_t SpanOffset(std::size_t offset)
{
    if (offset > kMaxBlockText)
        throw std::length_error("Line of 4 GiB or more");
    return static_cast<std::uint32_t>(offset);
}

bool AllLatin1(std::u16string_view units)
{
    // A bit once set stays set, so the result is below 0x100 just when each unit is: 0x41 | 0xE9
    // gives 0xE9, 0x41 | 0x20AC gives 0x20ED. No units at all count as Latin-1.
    char16_t any = 0;
    for (const char16_t unit : units)
        any |= unit;   // a reduction the compiler vectorizes; a branch per unit it would not
    if (any < 0x100)
        return true;
    return std::all_of(units.begin(), units.end(), [](char16_t unit) { return unit < 0x100; });
}

// The units must have passed AllLatin1, since the cast keeps the low byte alone.
void AppendNarrowed(std::string& out, std::u16string_view latin1_units)
{
    const std::size_t at = out.size();
    out.resize(at + latin1_units.size());
    std::transform(latin1_units.begin(), latin1_units.end(), out.begin() + static_cast<std::ptrdiff_t>(at),
                   [](char16_t unit) { return static_cast<char>(unit); });
}

void AppendWidened(std::u16string& out, std::string_view latin1)
{
    const std::size_t at = out.size();
    out.resize(at + latin1.size());
    // Through unsigned char, since where char is signed 0xE9 would otherwise widen to 0xFFE9.
    std::transform(latin1.begin(), latin1.end(), out.begin() + static_cast<std::ptrdiff_t>(at),
                   [](char byte) { return static_cast<char16_t>(static_cast<unsigned char>(byte)); });
}

// Gives back what a builder's growth left unused in a closed block.
template <class String>
void Trim(String& text)
{
    // Slack of an eighth plus 64 is left alone, as shrinking may copy: 800 elements may keep 164
    // spare.
    if (text.capacity() - text.size() > text.size() / 8 + 64)
        text.shrink_to_fit();
}

}  // namespace

// ---------------------------------------------------------------------------

SharedText::SharedText(std::size_t capacity) : capacity_(capacity)
{
    if (capacity >= kMappedFrom) {
        void* mapped = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // A failed mapping falls through to the heap; mapped_ tells the destructor which release
        // fits.
        if (mapped != MAP_FAILED) {
            AdviseHugePages(mapped, capacity);
            data_ = static_cast<char*>(mapped);
            mapped_ = true;
            return;
        }
    }
    data_ = new char[std::max<std::size_t>(capacity, 1)];
}

SharedText::~SharedText()
{
    if (mapped_)
        ::munmap(data_, capacity_);
    else
        delete[] data_;
}

// ---------------------------------------------------------------------------

void LineBlock::SetFlags(std::size_t line, std::int32_t flags)
{
    if (flags_.empty()) {
        if (flags == 0)
            return;
        // An empty vector stands for zeros, so the first nonzero value has to create an entry for
        // every line.
        flags_.assign(spans_.size(), 0);
    }
    flags_[line] = flags;
}

void LineBlock::ReplaceFlagBits(std::int32_t mask, const std::uint8_t* bits)
{
    if (flags_.empty()) {
        if (std::all_of(bits, bits + spans_.size(), [mask](std::uint8_t b) { return (b & mask) == 0; }))
            return;
        flags_.assign(spans_.size(), 0);
    }
    bool any = false;
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        // Flags 5 with mask 3 and bits 2 become 6: the 4 lies outside the mask and stays.
        flags_[i] = (flags_[i] & ~mask) | (bits[i] & mask);
        any |= flags_[i] != 0;
    }
    // Swapping with a temporary frees the storage, which clear() would keep, and returns to the
    // empty form.
    if (!any)
        std::vector<std::int32_t>().swap(flags_);
}

// Packs the lines back to back, dropping what lay between them: spans {0,3} and {5,9} become {0,3}
// and {3,7}.
void LineBlock::MakeOwned()
{
    if (!shared_)
        return;
    std::string text;
    text.reserve(units_);
    for (LineSpan& span : spans_) {
        const std::size_t start = text.size();
        text.append(slice_ + span.start, span.end - span.start);
        span = LineSpan{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(text.size())};
    }
    narrowText_ = std::move(text);
    // Released after the copy, because slice_ points into this buffer and the block may be its
    // last holder.
    shared_.reset();
    slice_ = nullptr;
}

// Each Latin-1 byte becomes one unit, so the spans stay right unchanged.
void LineBlock::Widen()
{
    if (wide_)
        return;
    MakeOwned();
    wideText_.clear();
    wideText_.reserve(narrowText_.size());
    AppendWidened(wideText_, narrowText_);
    std::string().swap(narrowText_);
    wide_ = true;
}

void LineBlock::InsertUnits(std::size_t line, std::size_t column, std::u16string_view units)
{
    if (units.empty())
        return;
    MakeOwned();
    if (!wide_ && !AllLatin1(units))
        Widen();
    const std::size_t total = (wide_ ? wideText_.size() : narrowText_.size()) + units.size();
    // Throws before any unit is inserted if the grown text would pass 32-bit offsets.
    SpanOffset(total);
    const std::size_t at = spans_[line].start + column;
    if (wide_) {
        wideText_.insert(at, units);
    } else {
        std::string narrowed;
        AppendNarrowed(narrowed, units);
        narrowText_.insert(at, narrowed);
    }
    const auto grow = static_cast<std::uint32_t>(units.size());
    spans_[line].end += grow;
    // Two units put into the first of {0,3}, {3,7} give {0,5}, {5,9}.
    for (std::size_t i = line + 1; i < spans_.size(); ++i) {
        spans_[i].start += grow;
        spans_[i].end += grow;
    }
    units_ += units.size();
    if (longestKnown_) {
        const std::size_t length = Length(line);
        // The longest line stays so when it grows; another takes over when longer, or when equal
        // and earlier.
        if (line == longest_.line || length > longest_.length || (length == longest_.length && line < longest_.line))
            longest_ = {line, length};
    }
}

void LineBlock::EraseUnits(std::size_t line, std::size_t column, std::size_t to)
{
    if (to <= column)
        return;
    MakeOwned();
    const std::size_t at = spans_[line].start + column;
    const std::size_t count = to - column;
    if (wide_)
        wideText_.erase(at, count);
    else
        narrowText_.erase(at, count);
    const auto shrink = static_cast<std::uint32_t>(count);
    spans_[line].end -= shrink;
    for (std::size_t i = line + 1; i < spans_.size(); ++i) {
        spans_[i].start -= shrink;
        spans_[i].end -= shrink;
    }
    units_ -= count;
    // Shortening another line cannot change the answer, so only this case forces a new scan.
    if (longestKnown_ && line == longest_.line)
        longestKnown_ = false;
}

LineBlock::Longest LineBlock::LongestLine() const
{
    if (!longestKnown_) {
        longest_ = {};
        for (std::size_t i = 0; i < spans_.size(); ++i) {
            const std::size_t length = spans_[i].end - spans_[i].start;
            if (length > longest_.length)
                longest_ = {i, length};
        }
        longestKnown_ = true;
    }
    return longest_;
}

// ---------------------------------------------------------------------------

bool BlockBuilder::Full() const
{
    return current_.spans_.size() >= limits_.maxLines || current_.units_ >= limits_.maxUnits;
}

void BlockBuilder::Open()
{
    open_ = true;
    // Neighbouring blocks hold about as many lines: room for as many as the
    // last one held spares both regrowing and trimming.
    current_.spans_.reserve(std::min(limits_.maxLines, lastLineCount_ + lastLineCount_ / 16 + 1));
}

void BlockBuilder::Close()
{
    if (!open_)
        return;
    lastLineCount_ = current_.spans_.size();
    Trim(current_.spans_);
    if (!current_.shared_) {
        if (current_.wide_)
            Trim(current_.wideText_);
        else
            Trim(current_.narrowText_);
    }
    if (!current_.flags_.empty() &&
        std::all_of(current_.flags_.begin(), current_.flags_.end(), [](std::int32_t f) { return f == 0; }))
        std::vector<std::int32_t>().swap(current_.flags_);
    blocks_.push_back(std::move(current_));
    // A move leaves plain members such as wide_ and units_ as they were, so a fresh block must
    // take its place.
    current_ = LineBlock{};
    open_ = false;
}

void BlockBuilder::BeginLine(std::int32_t flags)
{
    // Fullness is tested between lines, so a line is not split and a block may pass maxUnits by
    // its last line.
    if (open_ && (current_.shared_ || Full()))
        Close();   // owned lines never join a block that views a buffer
    if (!open_) {
        Open();
        current_.narrowText_.reserve(limits_.maxUnits + limits_.maxUnits / 16);
    }
    lineOpen_ = true;
    lineStart_ = current_.wide_ ? current_.wideText_.size() : current_.narrowText_.size();
    // Flags are stored once a line has any; the lines before then get zeros.
    if (flags != 0 || !current_.flags_.empty()) {
        current_.flags_.resize(current_.spans_.size(), 0);
        current_.flags_.push_back(flags);
    }
}

void BlockBuilder::Append(std::string_view latin1)
{
    if (current_.wide_)
        AppendWidened(current_.wideText_, latin1);
    else
        current_.narrowText_.append(latin1);
}

void BlockBuilder::Append(std::u16string_view units)
{
    // This can happen in the middle of a line: lineStart_ stays right because the number of units
    // does not change.
    if (!current_.wide_ && !AllLatin1(units))
        current_.Widen();
    if (current_.wide_)
        current_.wideText_.append(units);
    else
        AppendNarrowed(current_.narrowText_, units);
}

void BlockBuilder::Append(LineText text)
{
    if (text.IsWide())
        Append(text.Utf16());
    else
        Append(text.Latin1());
}

void BlockBuilder::EndLine()
{
    const std::size_t end = current_.wide_ ? current_.wideText_.size() : current_.narrowText_.size();
    current_.spans_.push_back(LineSpan{SpanOffset(lineStart_), SpanOffset(end)});
    current_.units_ += end - lineStart_;
    lineOpen_ = false;
}

void BlockBuilder::AddFirstSharedLine(const std::shared_ptr<const SharedText>& shared, std::size_t start,
                                      std::size_t end)
{
    Close();
    Open();
    current_.shared_ = shared;
    // Offsets count from this line's start, not the buffer's: a line at 5,000,000,000 to
    // 5,000,000,020 gets the span {0,20}, which fits 32 bits.
    sliceStart_ = start;
    current_.slice_ = shared->data() + start;
    current_.spans_.push_back(LineSpan{0, SpanOffset(end - start)});
    current_.units_ = end - start;
    sliceExtent_ = end - start;
}

std::vector<LineBlock> BlockBuilder::Finish()
{
    Close();
    return std::exchange(blocks_, {});
}

}  // namespace ovra

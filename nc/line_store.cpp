/*
 * Maps document line numbers to lines inside blocks and edits the text through that map. Locate
 * searches firstLine_, which holds each block's first line, and RenumberFrom restores it and
 * lineCount_ after blocks change. An insertion without a line feed or an erasure within one line
 * works in place on one block; other edits lay the touched blocks out anew through a BlockBuilder
 * and hand them to ReplaceBlocks, which puts them in, renumbers and merges small neighbours.
 */
#include "nc/line_store.h"

#include "nc/find_unit.h"
#include "nc/huge_pages.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace ovra {

LineStore::Place LineStore::Locate(std::size_t index) const
{
    // The last block starting at or before the line. Halving without a branch
    // to mispredict: the search is most of what finding a line costs.
    const std::size_t* first = firstLine_.data();
    for (std::size_t count = firstLine_.size(); count > 1;) {
        const std::size_t half = count / 2;
        first = first[half] <= index ? first + half : first;
        count -= half;
    }
    const auto block = static_cast<std::size_t>(first - firstLine_.data());
    return {block, index - firstLine_[block]};
}

TextLine LineStore::Line(std::size_t index) const
{
    const Place place = Locate(index);
    const LineBlock& block = blocks_[place.block];
    return TextLine{block.Text(place.line), block.Flags(place.line)};
}

std::size_t LineStore::Length(std::size_t index) const
{
    const Place place = Locate(index);
    return blocks_[place.block].Length(place.line);
}

std::size_t LineStore::FirstLongestLine() const
{
    std::size_t index = 0;
    std::size_t longest = 0;
    for (std::size_t block = 0; block < blocks_.size(); ++block) {
        const LineBlock::Longest candidate = blocks_[block].LongestLine();
        if (candidate.length > longest) {
            longest = candidate.length;
            index = firstLine_[block] + candidate.line;
        }
    }
    return index;
}

void LineStore::SetFlags(std::size_t index, std::int32_t flags)
{
    const Place place = Locate(index);
    blocks_[place.block].SetFlags(place.line, flags);
}

void LineStore::ReplaceFlagBits(std::int32_t mask, const std::vector<std::uint8_t>& bits)
{
    // bits has one entry per line of the document; a block whose first line is 2048 reads from
    // bits[2048].
    for (std::size_t b = 0; b < blocks_.size(); ++b)
        blocks_[b].ReplaceFlagBits(mask, bits.data() + firstLine_[b]);
}

LineStore::Iterator LineStore::At(std::size_t index) const
{
    if (index >= lineCount_)
        return end();
    const Place place = Locate(index);
    return Iterator(this, place.block, place.line, index);
}

void LineStore::Reset()
{
    BlockBuilder builder(limits_);
    // One line without units still makes a block, so Locate has an entry to find.
    builder.BeginLine(0);
    builder.EndLine();
    Assign(builder.Finish());
}

void LineStore::Clear()
{
    blocks_.clear();
    firstLine_.clear();
    lineCount_ = 0;
}

void LineStore::Assign(std::vector<LineBlock> blocks)
{
    blocks_ = std::move(blocks);
    // RenumberFrom writes entries but does not add any, so the size has to be set first.
    firstLine_.assign(blocks_.size(), 0);
    RenumberFrom(0);
}

void LineStore::swap(LineStore& other) noexcept
{
    std::swap(limits_, other.limits_);
    blocks_.swap(other.blocks_);
    firstLine_.swap(other.firstLine_);
    std::swap(lineCount_, other.lineCount_);
}

void LineStore::RenumberFrom(std::size_t block)
{
    // Relies on the entry before `block` being right, so an edit can start at the first changed
    // block.
    std::size_t line = block == 0 ? 0 : firstLine_[block - 1] + blocks_[block - 1].LineCount();
    for (std::size_t b = block; b < blocks_.size(); ++b) {
        firstLine_[b] = line;
        line += blocks_[b].LineCount();
    }
    lineCount_ = line;
}

bool LineStore::Mergeable(std::size_t block) const
{
    // Strictly below the units cap: a builder closes a block that has reached
    // it before the next line, and the two must make exactly one block.
    const LineBlock& a = blocks_[block];
    const LineBlock& b = blocks_[block + 1];
    // With caps of 2048 lines and 65,536 units, 1000 and 1048 lines may merge, but 30,000 and
    // 35,536 units may not.
    return a.LineCount() + b.LineCount() <= limits_.maxLines && a.Units() + b.Units() < limits_.maxUnits;
}

void LineStore::MergeAround(std::size_t first, std::size_t last)
{
    // Blocks that edits have thinned out join a neighbour, so a long session
    // of edits never leaves a block per line.
    const auto merge = [this](std::size_t block) {
        BlockBuilder builder(limits_);
        for (std::size_t b = block; b <= block + 1; ++b)
            for (std::size_t k = 0; k < blocks_[b].LineCount(); ++k)
                builder.AddLine(blocks_[b].Text(k), blocks_[b].Flags(k));
        std::vector<LineBlock> merged = builder.Finish();
        if (merged.size() != 1)
            return;
        // The merged block starts where its first half did and later blocks keep their first
        // lines, so dropping one entry is enough without renumbering.
        blocks_[block] = std::move(merged.front());
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block + 1));
        firstLine_.erase(firstLine_.begin() + static_cast<std::ptrdiff_t>(block + 1));
    };
    // The later pair goes first: merging at first - 1 removes a block and would shift last.
    if (last + 1 < blocks_.size() && Mergeable(last))
        merge(last);
    if (first > 0 && first < blocks_.size() && Mergeable(first - 1))
        merge(first - 1);
}

void LineStore::ReplaceBlocks(std::size_t first, std::size_t last, std::vector<LineBlock> with)
{
    const std::size_t count = with.size();
    const auto at = blocks_.begin() + static_cast<std::ptrdiff_t>(first);
    if (count == last - first + 1) {
        std::move(with.begin(), with.end(), at);
    } else {
        blocks_.erase(at, blocks_.begin() + static_cast<std::ptrdiff_t>(last + 1));
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(with.begin()),
                       std::make_move_iterator(with.end()));
        firstLine_.resize(blocks_.size());
    }
    // Comes before merging, which erases entries and relies on the rest being right.
    RenumberFrom(first);
    MergeAround(first, first + count - 1);
}

void LineStore::SplitIfLarge(std::size_t block)
{
    const LineBlock& grown = blocks_[block];
    // A single line cannot be split. Waiting for twice the cap, 131,072 units by default, spares a
    // new layout at each keystroke near the cap.
    if (grown.LineCount() < 2 || grown.Units() <= 2 * limits_.maxUnits)
        return;
    BlockBuilder builder(limits_);
    for (std::size_t k = 0; k < grown.LineCount(); ++k)
        builder.AddLine(grown.Text(k), grown.Flags(k));
    ReplaceBlocks(block, block, builder.Finish());
}

// Putting x, a line feed and y at column 2 of abcd gives the lines abx and ycd, and returns column
// 1 of the second. A carriage return is not a break here and stays in the line.
TextPosition LineStore::Insert(TextPosition at, std::u16string_view text)
{
    const Place place = Locate(at.line);
    std::size_t break_at = FindUnit(text, u'\n');
    if (break_at == std::u16string_view::npos) {
        blocks_[place.block].InsertUnits(place.line, at.column, text);
        SplitIfLarge(place.block);
        return {at.line, at.column + text.size(), -1};
    }

    // The block is laid out anew around the inserted lines; a large insertion
    // becomes as many blocks as it needs.
    const LineBlock& block = blocks_[place.block];
    const LineText line = block.Text(place.line);
    BlockBuilder builder(limits_);
    for (std::size_t k = 0; k < place.line; ++k)
        builder.AddLine(block.Text(k), block.Flags(k));
    builder.BeginLine(block.Flags(place.line));
    builder.Append(line.substr(0, at.column));
    builder.Append(text.substr(0, break_at));
    builder.EndLine();
    std::size_t breaks = 1;
    std::size_t piece_start = break_at + 1;
    while ((break_at = FindUnit(text, u'\n', piece_start)) != std::u16string_view::npos) {
        builder.BeginLine(0);
        builder.Append(text.substr(piece_start, break_at - piece_start));
        builder.EndLine();
        piece_start = break_at + 1;
        ++breaks;
    }
    const std::u16string_view last = text.substr(piece_start);
    builder.BeginLine(0);
    builder.Append(last);
    builder.Append(line.substr(at.column));
    builder.EndLine();
    for (std::size_t k = place.line + 1; k < block.LineCount(); ++k)
        builder.AddLine(block.Text(k), block.Flags(k));
    ReplaceBlocks(place.block, place.block, builder.Finish());
    return {at.line + breaks, last.size(), -1};
}

void LineStore::Erase(TextPosition start, TextPosition end)
{
    const Place first = Locate(start.line);
    if (start.line == end.line) {
        blocks_[first.block].EraseUnits(first.line, start.column, end.column);
        MergeAround(first.block, first.block);
        return;
    }
    const Place last = Locate(end.line);
    // head and tail may be the same block; the loops still do not overlap, as one ends before the
    // start line and the other begins after the end line.
    const LineBlock& head = blocks_[first.block];
    const LineBlock& tail = blocks_[last.block];
    BlockBuilder builder(limits_);
    for (std::size_t k = 0; k < first.line; ++k)
        builder.AddLine(head.Text(k), head.Flags(k));
    builder.BeginLine(head.Flags(first.line));
    builder.Append(head.Text(first.line).substr(0, start.column));
    builder.Append(tail.Text(last.line).substr(end.column));
    builder.EndLine();
    for (std::size_t k = last.line + 1; k < tail.LineCount(); ++k)
        builder.AddLine(tail.Text(k), tail.Flags(k));
    // Blocks between head and tail go without being read. The joined line makes sure there is at
    // least one new block.
    ReplaceBlocks(first.block, last.block, builder.Finish());
}

std::size_t LineStore::OffsetOf(TextPosition position) const
{
    const Place place = Locate(position.line);
    std::size_t offset = position.column;
    for (std::size_t b = 0; b < place.block; ++b)
        offset += blocks_[b].Units() + blocks_[b].LineCount();
    const LineBlock& block = blocks_[place.block];
    for (std::size_t k = 0; k < place.line; ++k)
        offset += block.Length(k) + 1;
    return offset;
}

TextPosition LineStore::PositionAt(std::size_t offset) const
{
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const LineBlock& block = blocks_[b];
        // The block's last line ends at Units() + LineCount() - 1.
        if (offset >= block.Units() + block.LineCount()) {
            offset -= block.Units() + block.LineCount();
            continue;
        }
        // No bound is needed: offset is below the block's total, so some line takes it. With ab
        // and cde, offset 2 is the end of ab and offset 3 the start of cde.
        for (std::size_t k = 0;; ++k) {
            const std::size_t length = block.Length(k);
            if (length >= offset)
                return {firstLine_[b] + k, offset, -1};
            offset -= length + 1;
        }
    }
    return {lineCount_, 0, -1};
}

std::size_t LineStore::TextSize(TextPosition start, TextPosition end, std::size_t separatorSize) const
{
    if (start.line == end.line)
        return end.column - start.column;
    const std::size_t breaks = end.line - start.line;
    // Each break, counted as one unit, is swapped for a separator: from offset 0 to 4 over one
    // break, size 2 gives 4 - 1 + 2 = 5.
    return OffsetOf(end) - OffsetOf(start) - breaks + breaks * separatorSize;
}

char16_t* LineStore::CopyText(TextPosition start, TextPosition end, char16_t* out,
                              std::u16string_view separator) const
{
    if (start.line == end.line)
        return Line(start.line).text.CopyTo(out, start.column, end.column - start.column);
    const auto join = [&](char16_t* at) { return std::copy(separator.begin(), separator.end(), at); };
    Iterator line = At(start.line);
    out = (*line).text.CopyTo(out, start.column);
    // Each later line brings its separator in front, so none trails; the end line is copied apart
    // because it stops at end.column.
    for (++line; line.Index() < end.line; ++line)
        out = (*line).text.CopyTo(join(out));
    return (*line).text.CopyTo(join(out), 0, end.column);
}

void LineStore::AppendText(TextPosition start, TextPosition end, std::u16string& out,
                           std::u16string_view separator) const
{
    // One allocation, however large the selection: a whole-program undo
    // record is the size of the program.
    const std::size_t at = out.size();
    const std::size_t size = TextSize(start, end, separator.size());
    // Reserving comes first because resize already writes the new units, and the advice has to
    // precede that.
    ReserveLarge(out, at + size);
    out.resize(at + size);
    CopyText(start, end, out.data() + at, separator);
}

}  // namespace ovra

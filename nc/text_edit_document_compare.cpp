// Compare: marks the lines in which two NC programs differ. Lines are compared
// as NC blocks (N words and spacing ignored). The difference search keeps
// memory linear in the number of lines: Myers' middle snake for ranges of
// similar length, Hirschberg's LCS when their lengths differ so much that the
// number of differences would be large anyway.
#include "nc/document_compare.h"
#include "nc/text_edit_document.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <functional>
#include <vector>

namespace ovra {

namespace {

// The compare marks of one line, gathered apart from the lines and stored in
// their flags at the end.
using Mark = std::uint8_t;

void MarkOnlyInFirst(Mark& mark)
{
    mark = LineOnlyInFirst;
}

void MarkOnlyInSecond(Mark& mark)
{
    mark = LineOnlyInSecond;
}

// Overwrites the one-sided mark left by the difference search, once a marked line of the other
// program has been paired with this one.
void MarkChanged(Mark& mark)
{
    mark = LineChanged;
}

bool IsMarked(Mark mark)
{
    return mark != 0;
}

// Every line becomes the number of its normalised text (its tokens without N
// words, blanks dropped), so comparing two lines is comparing two integers:
// equal numbers exactly when the normalised texts are equal. Texts live in
// one buffer and are found through an open-addressing table sized for every
// line of both programs: a node-based map spent most of the compare chasing
// pointers (measured on 2 x 200,000 lines).
class LineNumbering {
public:
    // `line_count` must cover both programs. The capacity is a power of two, so a mask can replace
    // the modulo, and at least twice the line count, so probing always meets an empty slot: 20
    // lines take the capacity from 16 through 32 to 64.
    explicit LineNumbering(std::size_t line_count)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * line_count)
            capacity <<= 1;
        slots_.assign(capacity, 0);
        entries_.reserve(line_count);
    }

    std::vector<std::uint32_t> Number(TextLines lines, CompareProgress& progress)
    {
        std::vector<std::uint32_t> ids;
        ids.reserve(lines.size());
        for (const TextLine& line : lines) {
            if ((ids.size() & 4095) == 0)
                progress.Advance(4096);
            line.Tokenize(tokens_, false, line_);
            scratch_.clear();
            // The remaining texts are joined without a separator, so "N10 G1 X5" and "G1X5" both
            // become "G1X5". A block with nothing but an N word becomes the empty text and equals
            // an empty line.
            for (const NcTokenW& token : tokens_)
                if (token.kind != 'N')
                    scratch_.append(token.text);
            ids.push_back(IdOf(scratch_));
        }
        return ids;
    }

private:
    struct Entry {
        std::size_t hash;
        std::size_t offset;   // in texts_
        std::size_t length;
    };

    // Probes linearly from the hash's slot until it finds the same text or an empty slot. New
    // texts get the next number, counting from 0, which is also their index in `entries_`. Equal
    // hashes alone prove nothing, so the texts are compared as well.
    std::uint32_t IdOf(std::u16string_view text)
    {
        const std::size_t hash = std::hash<std::u16string_view>{}(text);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t taken = slots_[slot];
            if (taken == 0) {
                const auto id = static_cast<std::uint32_t>(entries_.size());
                // The offset is the buffer's size before the append, so the entry has to be made
                // first. Entries hold offsets rather than views because `texts_` may move when it
                // grows.
                entries_.push_back(Entry{hash, texts_.size(), text.size()});
                texts_.append(text);
                slots_[slot] = id + 1;
                return id;
            }
            const Entry& entry = entries_[taken - 1];
            if (entry.hash == hash && std::u16string_view(texts_).substr(entry.offset, entry.length) == text)
                return taken - 1;
        }
    }

    std::vector<NcTokenW> tokens_;
    std::u16string line_;      // a Latin-1 line widened
    std::u16string scratch_;
    std::u16string texts_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;   // 0 empty, else id + 1
};

// Marks the unmatched lines of two number lists, writing into mark vectors owned by the caller,
// which must already have one entry per line and outlive the comparer. Run picks one of two
// recursive searches and sizes its buffers once; the recursion only narrows the ranges, so the
// same buffers serve every level.
class LineComparer {
public:
    LineComparer(std::vector<Mark>& first, std::vector<Mark>& second,
                 std::vector<std::uint32_t> first_ids, std::vector<std::uint32_t> second_ids,
                 CompareProgress& progress)
        : first_(first), second_(second), a_(std::move(first_ids)), b_(std::move(second_ids)), progress_(progress)
    {
    }

    // Progress counts table cells for the LCS procedure (about 2ab of them
    // in all) and lines settled from the left for the middle snake.
    void Run(std::size_t p, std::size_t n_end, std::size_t m_end)
    {
        const std::size_t a = n_end - p;
        const std::size_t b = m_end - p;
        const std::size_t big = std::max(a, b);
        const std::size_t small = std::min(a, b);
        // LCS is chosen when the shorter range is less than about half the longer: 100 lines
        // against 40 give 60 > 50 and use it, while 100 against 50 give 50 > 50, which is false,
        // and use the middle snake.
        if (big - small > big / 2) {
            progress_.BeginSearch(2 * a * b + 1);
            for (auto* row : {&row_f0_, &row_f1_, &row_b0_, &row_b1_})
                row->assign(b + 1, 0);
            CompareByLcs(p, n_end, p, m_end);
        } else {
            progress_.BeginSearch(a + 1);
            search_start_ = p;
            // Room for the diagonals -(max_d + 1) to max_d + 1 of the largest range, where max_d
            // is half of a + b rounded up. For a = 5 and b = 4 max_d is 5, which gives 13 entries.
            const std::size_t size = 2 * ((a + b + 1) / 2) + 3;
            forward_.assign(size, 0);
            backward_.assign(size, 0);
            CompareByMiddleSnake(p, n_end, p, m_end);
        }
    }

private:
    bool Equal(std::size_t x, std::size_t y) const { return a_[x] == b_[y]; }

    // Lengths of the longest common subsequences of [x0, x1) with every prefix
    // (forward) or every suffix (backward) of [y0, y1), two alternating rows.
    const std::vector<std::size_t>& LcsLengthRow(std::size_t x0, std::size_t x1, std::size_t y0, std::size_t y1,
                                                 bool forward, std::vector<std::size_t>& row0,
                                                 std::vector<std::size_t>& row1) const
    {
        const std::size_t len = y1 - y0;
        std::vector<std::size_t>* old_row = &row0;
        std::vector<std::size_t>* new_row = &row1;
        // The rows still hold values from earlier calls, so the part in use is cleared; it stands
        // for an empty first range.
        std::fill(old_row->begin(), old_row->begin() + static_cast<std::ptrdiff_t>(len + 1), 0);
        if (forward) {
            for (std::size_t x = x0; x < x1; ++x) {
                progress_.Advance(len);
                std::size_t* out = new_row->data();
                const std::size_t* in = old_row->data();
                out[0] = 0;
                for (std::size_t j = 0; j < len; ++j)
                    out[j + 1] = Equal(x, y0 + j) ? in[j] + 1 : std::max(out[j], in[j + 1]);
                std::swap(old_row, new_row);
            }
        } else {
            for (std::size_t x = x1; x-- > x0;) {
                progress_.Advance(len);
                std::size_t* out = new_row->data();
                const std::size_t* in = old_row->data();
                out[len] = 0;
                for (std::size_t j = len; j-- > 0;)
                    out[j] = Equal(x, y0 + j) ? in[j + 1] + 1 : std::max(out[j + 1], in[j]);
                std::swap(old_row, new_row);
            }
        }
        // After the swap the latest result is in `old_row`, which may be either buffer. It stays
        // valid until the next call with the same pair of rows, so the forward and backward passes
        // need separate pairs.
        return *old_row;
    }

    // Hirschberg's divide and conquer on the first range.
    void CompareByLcs(std::size_t a, std::size_t b, std::size_t c, std::size_t d)
    {
        if (a == b) {
            for (std::size_t y = c; y < d; ++y)
                MarkOnlyInSecond(second_[y]);
            return;
        }
        if (b - a == 1) {
            // Every line equal to the one line stays unmarked, however many there are.
            bool any_equal = false;
            for (std::size_t y = c; y < d; ++y) {
                if (Equal(a, y))
                    any_equal = true;
                else
                    MarkOnlyInSecond(second_[y]);
            }
            if (!any_equal)
                MarkOnlyInFirst(first_[a]);
            return;
        }
        // At least two lines are left here, so both halves are non-empty and the recursion ends.
        const std::size_t e = a + (b - a) / 2;
        const std::vector<std::size_t>& f = LcsLengthRow(a, e, c, d, true, row_f0_, row_f1_);
        const std::vector<std::size_t>& r = LcsLengthRow(e, b, c, d, false, row_b0_, row_b1_);
        // The smallest split with the greatest sum; the middle when nothing matches.
        std::size_t g = c + (d - c) / 2;
        std::size_t best = 0;
        for (std::size_t h = c; h <= d; ++h) {
            // Example: first half 5, second half 7, second range 5, 7. The forward row is 0, 1, 1
            // and the backward row 1, 1, 0, so the sums are 1, 2, 1 and the split falls after the
            // first line. It must be settled before the recursion, which overwrites both rows.
            if (f[h - c] + r[h - c] > best) {
                g = h;
                best = f[h - c] + r[h - c];
            }
        }
        CompareByLcs(a, e, c, g);
        CompareByLcs(e, b, g, d);
    }

    // Diagonals k = x - y can be negative, so `offset_` shifts them to valid indices. Recursive
    // calls change `offset_` and both arrays, so a caller must not read them after recursing.
    std::ptrdiff_t& Vf(std::ptrdiff_t k) { return forward_[static_cast<std::size_t>(k + offset_)]; }
    std::ptrdiff_t& Vb(std::ptrdiff_t k) { return backward_[static_cast<std::size_t>(k + offset_)]; }

    [[noreturn]] static void Unreachable() { throw std::logic_error("Shouldn't ever reach here"); }

    // Myers' O(ND) difference algorithm in linear space.
    void CompareByMiddleSnake(std::size_t x0, std::size_t x1, std::size_t y0, std::size_t y1)
    {
        // The recursion settles the first range from the left.
        progress_.Reach(x0 - search_start_);
        // Trimming equal lines at both ends leaves them unmarked. If either range is then empty,
        // the rest of the other is one-sided and needs no search.
        while (x0 < x1 && y0 < y1 && Equal(x0, y0)) {
            ++x0;
            ++y0;
        }
        while (x0 < x1 && y0 < y1 && Equal(x1 - 1, y1 - 1)) {
            --x1;
            --y1;
        }
        if (x0 == x1) {
            for (std::size_t y = y0; y < y1; ++y)
                MarkOnlyInSecond(second_[y]);
            return;
        }
        if (y0 == y1) {
            for (std::size_t x = x0; x < x1; ++x)
                MarkOnlyInFirst(first_[x]);
            return;
        }

        const auto n = static_cast<std::ptrdiff_t>(x1 - x0);
        const auto m = static_cast<std::ptrdiff_t>(y1 - y0);
        const std::ptrdiff_t delta = n - m;
        // The parity of `delta` decides which pass can detect the meeting of the two searches: the
        // forward one when odd, after 2d - 1 differences in all, the backward one when even, after
        // 2d.
        const bool odd = (delta & 1) != 0;
        const std::ptrdiff_t max_d = (n + m + 1) / 2;
        offset_ = max_d + 1;
        if (static_cast<std::size_t>(2 * max_d + 3) > forward_.size())
            Unreachable();
        const auto equal = [&](std::ptrdiff_t x, std::ptrdiff_t y) {
            return Equal(x0 + static_cast<std::size_t>(x), y0 + static_cast<std::size_t>(y));
        };
        // A point must lie in the grid before it may mark or bound anything.
        const auto check = [&](std::ptrdiff_t x, std::ptrdiff_t y) {
            if (x < 0 || x > n || y < 0 || y > m)
                Unreachable();
        };

        // Seeds for round 0: the forward search then starts at (0, 0) and the backward one at (n,
        // m).
        Vf(1) = 0;
        Vb(-1) = n;
        for (std::ptrdiff_t d = 0; d <= max_d; ++d) {
            progress_.Advance(0);
            for (std::ptrdiff_t k = -d; k <= d; k += 2) {
                // A step down takes a line of the second program, a step right one of the first.
                // The neighbour that has got further is extended; at the outermost diagonals only
                // one neighbour exists.
                const bool down = k == -d || (k != d && Vf(k - 1) < Vf(k + 1));
                std::ptrdiff_t x = down ? Vf(k + 1) : Vf(k - 1) + 1;
                std::ptrdiff_t y = x - k;
                const std::ptrdiff_t before_x = down ? x : x - 1;
                const std::ptrdiff_t before_y = down ? y - 1 : y;
                while (x < n && y < m && equal(x, y)) {
                    ++x;
                    ++y;
                }
                Vf(k) = x;
                // The backward search has finished only d - 1 rounds, so just the diagonals within
                // d - 1 of `delta` hold its current values. When the paths meet, the single step
                // before the snake is marked, the snake itself stays unmarked, and the parts
                // before and after are searched separately.
                if (odd && k >= delta - (d - 1) && k <= delta + (d - 1) && Vb(k - delta) <= x) {
                    check(before_x, before_y);
                    check(x, y);
                    if (down)
                        MarkOnlyInSecond(second_[y0 + static_cast<std::size_t>(before_y)]);
                    else
                        MarkOnlyInFirst(first_[x0 + static_cast<std::size_t>(before_x)]);
                    if (2 * d - 1 > 1) {
                        CompareByMiddleSnake(x0, x0 + static_cast<std::size_t>(before_x), y0,
                                             y0 + static_cast<std::size_t>(before_y));
                        CompareByMiddleSnake(x0 + static_cast<std::size_t>(x), x1, y0 + static_cast<std::size_t>(y), y1);
                    }
                    return;
                }
            }
            for (std::ptrdiff_t kb = -d; kb <= d; kb += 2) {
                // Mirror of the forward choice: here the smaller x has got further. `kb` is
                // counted from the end corner, so the true diagonal is kb + delta.
                const bool up = kb == d || (kb != -d && Vb(kb - 1) < Vb(kb + 1));
                std::ptrdiff_t x = up ? Vb(kb - 1) : Vb(kb + 1) - 1;
                std::ptrdiff_t y = x - (kb + delta);
                const std::ptrdiff_t before_x = up ? x : x + 1;
                const std::ptrdiff_t before_y = up ? y + 1 : y;
                const std::ptrdiff_t after_x = x;
                const std::ptrdiff_t after_y = y;
                while (x > 0 && y > 0 && equal(x - 1, y - 1)) {
                    --x;
                    --y;
                }
                Vb(kb) = x;
                if (!odd && kb + delta >= -d && kb + delta <= d && Vf(kb + delta) >= x) {
                    check(before_x, before_y);
                    check(after_x, after_y);
                    if (up)
                        MarkOnlyInSecond(second_[y0 + static_cast<std::size_t>(after_y)]);
                    else
                        MarkOnlyInFirst(first_[x0 + static_cast<std::size_t>(after_x)]);
                    if (2 * d > 1) {
                        CompareByMiddleSnake(x0, x0 + static_cast<std::size_t>(after_x), y0,
                                             y0 + static_cast<std::size_t>(after_y));
                        CompareByMiddleSnake(x0 + static_cast<std::size_t>(before_x), x1,
                                             y0 + static_cast<std::size_t>(before_y), y1);
                    }
                    return;
                }
            }
        }
        // The two searches must meet within max_d rounds, so getting here means a broken
        // invariant; FindDifferences turns the exception into a failed result.
        Unreachable();
    }

    std::vector<Mark>& first_;
    std::vector<Mark>& second_;
    std::vector<std::uint32_t> a_, b_;
    std::vector<std::size_t> row_f0_, row_f1_, row_b0_, row_b1_;
    std::vector<std::ptrdiff_t> forward_, backward_;
    std::ptrdiff_t offset_ = 0;
    CompareProgress& progress_;
    std::size_t search_start_ = 0;
};

}  // namespace

// Only reads the documents; the marks go back to the caller, and ApplyCompareMarks stores them.
// Any exception yields a fresh result without partial marks.
CompareMarks FindDifferences(const TextEditDocument& first, const TextEditDocument& second,
                             CompareProgress& progress)
{
    CompareMarks marks;
    try {
        progress.BeginNumbering(first.LineCount() + second.LineCount());
        // One numbering serves both programs, since numbers from separate tables could not be
        // compared.
        LineNumbering numbering(first.LineCount() + second.LineCount());
        std::vector<std::uint32_t> a = numbering.Number(first.Lines(), progress);
        std::vector<std::uint32_t> b = numbering.Number(second.Lines(), progress);
        std::vector<Mark>& left = marks.first;
        std::vector<Mark>& right = marks.second;
        left.assign(a.size(), 0);
        right.assign(b.size(), 0);

        std::size_t n = a.size();
        std::size_t m = b.size();
        std::size_t p = 0;
        while (p < n && p < m && a[p] == b[p])
            ++p;
        // The tests against `p` keep the common end from overlapping the common start: for 1, 1
        // against 1 the start takes one line, this loop does not run, and the second line of the
        // first program remains as the difference.
        while (p < n && p < m && a[n - 1] == b[m - 1]) {
            --n;
            --m;
        }
        LineComparer(left, right, std::move(a), std::move(b), progress).Run(p, n, m);

        // Pair one-sided lines found at the same place into changed lines.
        int count = 0;
        std::size_t l = 0;
        std::size_t r = 0;
        // Walks both mark lists together. Marks 1, 1, 0 on the left and 1, 0 on the right give one
        // changed pair, one line only in the first and one unmarked pair, so the count is 2. An
        // index past its end counts as unmarked.
        while (l < left.size() || r < right.size()) {
            const bool left_marked = l < left.size() && IsMarked(left[l]);
            const bool right_marked = r < right.size() && IsMarked(right[r]);
            if (left_marked && right_marked) {
                MarkChanged(left[l++]);
                MarkChanged(right[r++]);
                ++count;
            } else if (left_marked) {
                ++l;
                ++count;
            } else if (right_marked) {
                ++r;
                ++count;
            } else {
                ++l;
                ++r;
            }
        }
        marks.differences = count;
        progress.Finish();
    } catch (const CompareCancelled&) {
        marks = CompareMarks{};
        marks.cancelled = true;
    } catch (...) {
        marks = CompareMarks{};
    }
    return marks;
}

// A negative count means there is no valid result, so the marks already in both documents stay.
void ApplyCompareMarks(TextEditDocument& first, TextEditDocument& second, const CompareMarks& marks)
{
    if (marks.differences < 0)
        return;
    first.ReplaceCompareMarks(marks.first);
    second.ReplaceCompareMarks(marks.second);
}

int TextEditDocument::Compare(TextEditDocument& second)
{
    CompareProgress progress;
    const CompareMarks marks = FindDifferences(*this, second, progress);
    ApplyCompareMarks(*this, second, marks);
    return marks.differences;
}

}  // namespace ovra

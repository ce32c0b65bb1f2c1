// Reading a program file straight into a LineStore. The bytes are read once,
// into buffers that the blocks then view in place: an ASCII line is never
// copied, converted or allocated on its own. Only the pieces that hold bytes
// from 0x80 up are decoded (UTF-8, else Windows-1252) into blocks of their own.
#include "nc/line_store.h"

#include "foundation/text_conversion.h"
#include "nc/find_unit.h"
#include "nc/text_mode_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovra {

namespace {

constexpr std::size_t kTextBlock = TextModeReader::kBlockSize;
// The first buffer of a file whose size fstat does not tell (a pipe).
constexpr std::size_t kFirstSegment = 64 * 1024;

// One bit for each of 16 bytes that ends a line (LF, CR) or is not ASCII.
inline unsigned SpecialBytes(const char* p)
{
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // A byte's top bit marks it non-ASCII, as the compares mark LF and CR.
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(ends, v)));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        mask |= static_cast<unsigned>(c == '\n' || c == '\r' || c >= 0x80) << i;
    }
    return mask;
#endif
}

class LineReader {
public:
    LineReader(LineStoreLimits limits, std::size_t chunk, std::size_t first_buffer)
        : builder_(limits), chunk_(std::max<std::size_t>(chunk, 1)),
          next_buffer_(std::clamp<std::size_t>(first_buffer, 1, kFirstSegment))
    {
        NewSegment(std::max<std::size_t>(first_buffer, 1));
    }

    std::error_code Run(int fd)
    {
        for (;;) {
            if (filled_ == capacity_)
                NextSegment();
            const ssize_t got = ::read(fd, data_ + filled_, std::min(chunk_, capacity_ - filled_));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return {errno, std::generic_category()};
            }
            eof_ = got == 0;
            filled_ += static_cast<std::size_t>(got);
            Process();
            if (eof_)
                break;
        }
        EndText();
        return {};
    }

    std::vector<LineBlock> Finish() { return builder_.Finish(); }

private:
    // The text's offset (CR LF counted as one byte) of a byte of the buffer,
    // valid from scan_ on.
    std::uint64_t TextOffset(std::size_t at) const { return segment_offset_ + at - pairs_; }

    // Looks at the bytes read so far, but not at a last CR (is an LF next?) or
    // a last SUB (is it the file's last byte, which is no text?) before the
    // next read tells.
    void Process()
    {
        limit_ = filled_;
        if (limit_ > scan_) {
            const char last = data_[limit_ - 1];
            if (last == '\x1a' || (last == '\r' && !eof_))
                --limit_;
        }
        while (scan_ < limit_) {
            if (pending_mode_)
                ScanPiece();
            else
                ScanAscii();
        }
    }

    // Lines of ASCII text, 16 bytes a step: they stay where they were read.
    void ScanAscii()
    {
        const char* const s = data_;
        std::size_t p = scan_;
        for (; p + 16 <= limit_; p += 16) {
            for (unsigned mask = SpecialBytes(s + p); mask != 0; mask &= mask - 1) {
                const std::size_t at = p + static_cast<std::size_t>(__builtin_ctz(mask));
                if (!Special(at)) {
                    scan_ = at;
                    StartPiece();
                    return;
                }
            }
        }
        for (; p < limit_; ++p) {
            const auto c = static_cast<unsigned char>(s[p]);
            if ((c == '\n' || c == '\r' || c >= 0x80) && !Special(p)) {
                scan_ = p;
                StartPiece();
                return;
            }
        }
        scan_ = limit_;
    }

    // A line end at `at` ends the open line; false for a byte from 0x80 up.
    bool Special(std::size_t at)
    {
        const char c = data_[at];
        if (c == '\n') {
            if (at >= line_start_)   // else the LF of a CR LF, taken with its CR
                EndLine(at, at + 1);
            return true;
        }
        if (c == '\r') {
            // An LF after it lies within the bytes read: a last CR waits for the next read.
            const bool pair = at + 1 < filled_ && data_[at + 1] == '\n';
            pairs_ += pair;
            EndLine(at, at + 1 + pair);
            return true;
        }
        return false;
    }

    void EndLine(std::size_t text_end, std::size_t next)
    {
        if (owned_line_) {
            builder_.Append(std::string_view(data_ + line_start_, text_end - line_start_));
            builder_.EndLine();
            owned_line_ = false;
        } else {
            builder_.AddSharedLine(segment_, line_start_, text_end);
        }
        line_start_ = next;
    }

    // A byte from 0x80 up at scan_: it and everything after it up to the end
    // of its piece are decoded together. What the line held before it is
    // ASCII, the same in either decoding, and goes to the line now.
    void StartPiece()
    {
        if (!owned_line_) {
            builder_.BeginLine(0);
            owned_line_ = true;
        }
        builder_.Append(std::string_view(data_ + line_start_, scan_ - line_start_));
        pending_.clear();
        piece_start_ = text_pos_ = TextOffset(scan_);
        pending_mode_ = true;
    }

    // Collects the text-mode bytes of the open piece until a block boundary
    // ends it with nothing left over.
    void ScanPiece()
    {
        std::size_t p = scan_;
        while (p < limit_) {
            const char c = data_[p];
            if (c == '\r') {
                const bool pair = p + 1 < filled_ && data_[p + 1] == '\n';
                pairs_ += pair;
                p += pair ? 2 : 1;
                pending_.push_back('\n');
            } else {
                pending_.push_back(c);
                ++p;
            }
            if (++text_pos_ % kTextBlock == 0 && EndOfBlock()) {
                pending_mode_ = false;
                line_start_ = p;   // the open line stays owned: it holds decoded text
                break;
            }
        }
        scan_ = p;
    }

    // A 4096-byte block of the text has ended: the piece ends after the
    // block's last byte below 0x80, when it has one. True when nothing of the
    // piece is left over.
    bool EndOfBlock()
    {
        const std::uint64_t block_start = text_pos_ - kTextBlock;
        const std::size_t from = block_start > piece_start_ ? static_cast<std::size_t>(block_start - piece_start_) : 0;
        std::size_t end = pending_.size();
        while (end > from && static_cast<unsigned char>(pending_[end - 1]) >= 0x80)
            --end;
        if (end == from)
            return false;
        Emit(FromUtf8(std::string_view(pending_).substr(0, end)));
        pending_.erase(0, end);
        piece_start_ += end;
        return pending_.empty();
    }

    // Decoded text continues the open line; each line feed starts another.
    void Emit(std::u16string_view decoded)
    {
        for (std::size_t start = 0;;) {
            const std::size_t feed = FindUnit(decoded, u'\n', start);
            if (feed == std::u16string_view::npos) {
                builder_.Append(decoded.substr(start));
                return;
            }
            builder_.Append(decoded.substr(start, feed - start));
            builder_.EndLine();
            builder_.BeginLine(0);
            start = feed + 1;
        }
    }

    // After the end of the file: the last piece and the last line.
    void EndText()
    {
        if (pending_mode_) {
            Emit(FromUtf8(pending_));
            builder_.EndLine();
        } else if (owned_line_) {
            builder_.Append(std::string_view(data_ + line_start_, limit_ - line_start_));
            builder_.EndLine();
        } else {
            builder_.AddSharedLine(segment_, line_start_, limit_);
        }
    }

    void NewSegment(std::size_t capacity)
    {
        auto segment = std::make_shared<SharedText>(capacity);
        data_ = segment->data();
        capacity_ = capacity;
        segment_ = std::move(segment);
    }

    // The buffer is full and the file goes on (it grew since it was measured,
    // or its size was unknown). The next buffer starts with what is still
    // needed: the open line when the blocks will view it, else the bytes not
    // looked at yet.
    void NextSegment()
    {
        if (owned_line_ && !pending_mode_) {
            builder_.Append(std::string_view(data_ + line_start_, scan_ - line_start_));
            line_start_ = scan_;
        }
        const std::size_t keep = (owned_line_ || pending_mode_) ? scan_ : line_start_;
        const std::size_t carried = filled_ - keep;
        const char* const old_data = data_;
        const std::shared_ptr<const SharedText> old = segment_;
        NewSegment(std::max(2 * carried, next_buffer_));
        std::memcpy(data_, old_data + keep, carried);
        segment_offset_ += keep;
        filled_ = carried;
        scan_ -= keep;
        line_start_ -= std::min(line_start_, keep);
    }

    BlockBuilder builder_;
    const std::size_t chunk_;
    const std::size_t next_buffer_;   // the least a further buffer holds

    std::shared_ptr<const SharedText> segment_;   // the buffer being filled
    char* data_ = nullptr;                        // its bytes
    std::size_t capacity_ = 0;
    std::size_t filled_ = 0;
    std::size_t limit_ = 0;           // bytes that may be looked at
    std::size_t scan_ = 0;            // the next byte to look at
    std::size_t line_start_ = 0;      // the open line's first byte not yet in the builder
    bool owned_line_ = false;         // the open line is built in the builder (it holds decoded text)
    bool eof_ = false;
    std::uint64_t segment_offset_ = 0;   // file offset of data_[0]
    std::uint64_t pairs_ = 0;            // CR LF pairs before scan_

    bool pending_mode_ = false;       // a piece with bytes from 0x80 up is open
    std::string pending_;             // its text-mode bytes from its first such byte on
    std::uint64_t piece_start_ = 0;   // text offset of pending_[0]
    std::uint64_t text_pos_ = 0;      // text offset of the next byte
};

}  // namespace

std::error_code ReadLineStore(int fd, LineStore& store, LineReadOptions options)
{
    std::size_t first_buffer = options.firstBuffer;
    if (first_buffer == 0) {
        // One byte more than the file: the read that finds its end then needs no new buffer.
        first_buffer = kFirstSegment;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
            const off_t position = ::lseek(fd, 0, SEEK_CUR);
            if (position >= 0 && position < status.st_size)
                first_buffer = static_cast<std::size_t>(status.st_size - position) + 1;
        }
    }
    LineReader reader(store.Limits(), options.chunk, first_buffer);
    if (std::error_code error = reader.Run(fd))
        return error;
    LineStore lines(store.Limits());
    lines.Assign(reader.Finish());
    store.swap(lines);
    return {};
}

}  // namespace ovra

#include "monitoring/shift_files/monitoring_line_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovra {
namespace {

const char* FindByte(const char* begin, const char* end, char byte)
{
    return static_cast<const char*>(std::memchr(begin, byte, static_cast<std::size_t>(end - begin)));
}

// The bytes that end a field or a line, or may open a quoted field.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> special{};
    special[static_cast<unsigned char>(',')] = true;
    special[static_cast<unsigned char>('"')] = true;
    special['\r'] = true;
    special['\n'] = true;
    return special;
}();

// Up to the next 16 bytes from `at` as a mask of those bytes (bit i for
// at[i]), and how many bytes it covers. Sixteen bytes at a time where SSE2 is
// there (every x86-64): a byte-by-byte loop over the ~80 bytes of a line cost
// more than the rest of its replay, and a memchr per kind of byte reads every
// line four times. Measured against memchr splitting the same text into lines
// and fields, the reader takes about the same time.
struct SpecialMask {
    unsigned mask;
    std::size_t covered;
};

SpecialMask SpecialBytes(const char* at, const char* end)
{
#if defined(__SSE2__)
    if (end - at >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
        return {static_cast<unsigned>(_mm_movemask_epi8(hits)), 16};
    }
#endif
    const std::size_t covered = std::min<std::size_t>(static_cast<std::size_t>(end - at), 16);
    unsigned mask = 0;
    for (std::size_t i = 0; i < covered; ++i)
        if (kSpecial[static_cast<unsigned char>(at[i])])
            mask |= 1u << i;
    return {mask, covered};
}

// The first of those bytes in [at, end), or end.
const char* FindSpecial(const char* at, const char* end)
{
    while (at < end) {
        const auto [mask, covered] = SpecialBytes(at, end);
        if (mask != 0)
            return at + __builtin_ctz(mask);
        at += covered;
    }
    return end;
}

// The dashboards read one file per machine and shift each second: one
// buffer per thread serves them all instead of a fresh 256 KiB each time.
struct SpareBuffer {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    bool in_use = false;
};

SpareBuffer& ThreadSpare()
{
    thread_local SpareBuffer spare;
    return spare;
}

}  // namespace

MonitoringLineReader::MonitoringLineReader(std::string_view text, MonitoringLineLimits limits)
    : data_(text.data()), end_(text.size()), max_line_(std::max<std::size_t>(limits.max_line_bytes, 1))
{
}

MonitoringLineReader::MonitoringLineReader(int fd, MonitoringLineLimits limits)
    : at_end_(false), fd_(fd), max_line_(std::max<std::size_t>(limits.max_line_bytes, 1))
{
    const std::size_t size = std::max(limits.buffer_bytes, 2 * max_line_ + 2);
    SpareBuffer& spare = ThreadSpare();
    if (!spare.in_use) {
        // A nested reader on the same thread finds it in use and takes its own.
        if (spare.size < size) {
            spare.bytes = std::make_unique_for_overwrite<char[]>(size);
            spare.size = size;
        }
        spare.in_use = true;
        borrowed_ = true;
        buffer_ = spare.bytes.get();
        buffer_size_ = size;  // a larger spare is used only as far as asked: the refills stay where they were
    } else {
        own_buffer_ = std::make_unique_for_overwrite<char[]>(size);
        buffer_ = own_buffer_.get();
        buffer_size_ = size;
    }
    data_ = buffer_;
}

MonitoringLineReader::~MonitoringLineReader()
{
    if (borrowed_)
        ThreadSpare().in_use = false;
}

void MonitoringLineReader::ReadMore()
{
    while (!at_end_ && end_ < buffer_size_) {
        const ssize_t n = ::read(fd_, buffer_ + end_, buffer_size_ - end_);
        if (n > 0)
            end_ += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            at_end_ = true;  // the end, or a share gone away: what was read stands
    }
}

void MonitoringLineReader::EnsureWindow()
{
    if (at_end_ || end_ - pos_ > max_line_)
        return;
    std::memmove(buffer_, buffer_ + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    ReadMore();
}

bool MonitoringLineReader::Next(std::vector<std::string_view>& fields)
{
    fields.clear();
    // The rest of the last line is skipped only now: skipping may refill the
    // buffer that the last line's fields pointed into.
    if (skip_from_) {
        SkipRestOfLine(*skip_from_);
        skip_from_.reset();
    }
    EnsureWindow();
    if (after_cr_) {
        // The LF of a CR LF pair ends nothing more: it would only give an
        // empty line, which every reader of these files skips.
        after_cr_ = false;
        if (pos_ < end_ && data_[pos_] == '\n') {
            ++pos_;
            EnsureWindow();
        }
    }
    if (pos_ >= end_)
        return false;

    const char* const begin = data_ + pos_;
    const std::size_t available = end_ - pos_;
    const std::size_t window = std::min(available, max_line_);
    const char* const window_end = begin + window;

    // Lines without a quoted field (nearly all) are split in this one pass;
    // the first quote that opens a field hands the line to NextQuoted.
    const char* field = begin;
    for (const char* block = begin; block < window_end;) {
        const auto [mask, covered] = SpecialBytes(block, window_end);
        for (unsigned rest = mask; rest != 0; rest &= rest - 1) {
            const char* const at = block + __builtin_ctz(rest);
            if (*at == ',') {
                fields.emplace_back(field, static_cast<std::size_t>(at - field));
                field = at + 1;
            } else if (*at == '"') {
                if (at == field) {
                    fields.clear();
                    return NextQuoted(begin, window_end, fields);
                }
            } else {
                fields.emplace_back(field, static_cast<std::size_t>(at - field));
                pos_ = static_cast<std::size_t>(at + 1 - data_);
                after_cr_ = *at == '\r';
                return true;
            }
        }
        block += covered;
    }
    fields.emplace_back(field, static_cast<std::size_t>(window_end - field));
    pos_ += window;
    if (window < available || !at_end_)
        skip_from_ = field == window_end ? Quoting::field_start : Quoting::unquoted;
    return true;
}

bool MonitoringLineReader::NextQuoted(const char* begin, const char* window_end, std::vector<std::string_view>& fields)
{
    unquoted_.clear();
    unquoted_.reserve(static_cast<std::size_t>(window_end - begin));
    spans_.clear();
    std::size_t field_begin = 0;
    const auto end_field = [&] {
        spans_.emplace_back(field_begin, unquoted_.size() - field_begin);
        field_begin = unquoted_.size();
    };
    const auto emit_line = [&] {
        end_field();
        for (const auto& [offset, length] : spans_)
            fields.emplace_back(unquoted_.data() + offset, length);
    };

    Quoting state = Quoting::field_start;
    const char* at = begin;
    while (at < window_end) {
        if (state == Quoting::quoted) {
            const char* quote = FindByte(at, window_end, '"');
            if (quote == nullptr) {
                unquoted_.append(at, window_end);
                at = window_end;
                break;
            }
            unquoted_.append(at, quote);
            at = quote + 1;
            if (at == window_end) {
                state = Quoting::quote_in_quoted;  // the next byte decides
            } else if (*at == '"') {
                unquoted_ += '"';
                ++at;
            } else {
                state = Quoting::unquoted;
            }
            continue;
        }
        // A run of plain bytes goes in at once.
        const char* const special = FindSpecial(at, window_end);
        if (special != at) {
            unquoted_.append(at, special);
            state = Quoting::unquoted;
            at = special;
            if (at == window_end)
                break;
        }
        const char c = *at++;
        if (c == ',') {
            end_field();
            state = Quoting::field_start;
        } else if (c == '\r' || c == '\n') {
            emit_line();
            pos_ = static_cast<std::size_t>(at - data_);
            after_cr_ = c == '\r';
            return true;
        } else if (c == '"' && state == Quoting::field_start) {
            state = Quoting::quoted;
        } else {
            unquoted_ += c;
            state = Quoting::unquoted;
        }
    }

    emit_line();
    const std::size_t window = static_cast<std::size_t>(window_end - begin);
    const bool whole_rest = window == end_ - pos_ && at_end_;
    pos_ += window;
    if (!whole_rest)
        skip_from_ = state;
    return true;
}

void MonitoringLineReader::SkipRestOfLine(Quoting state)
{
    for (;;) {
        if (pos_ >= end_) {
            if (at_end_)
                return;
            pos_ = end_ = 0;  // nothing of the skipped line is kept
            ReadMore();
            continue;
        }
        const char* const at = data_ + pos_;
        switch (state) {
        case Quoting::quoted: {
            const char* quote = FindByte(at, data_ + end_, '"');
            pos_ = quote != nullptr ? static_cast<std::size_t>(quote + 1 - data_) : end_;
            if (quote != nullptr)
                state = Quoting::quote_in_quoted;
            continue;
        }
        case Quoting::quote_in_quoted:
            if (*at == '"') {
                ++pos_;
                state = Quoting::quoted;
            } else {
                state = Quoting::unquoted;
            }
            continue;
        case Quoting::field_start:
            if (*at == '"') {
                ++pos_;
                state = Quoting::quoted;
                continue;
            }
            [[fallthrough]];
        case Quoting::unquoted:
            ++pos_;
            if (*at == '\r' || *at == '\n') {
                after_cr_ = *at == '\r';
                return;
            }
            state = *at == ',' ? Quoting::field_start : Quoting::unquoted;
            continue;
        }
    }
}

}  // namespace ovra

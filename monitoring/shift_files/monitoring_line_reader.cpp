#include "monitoring/shift_files/monitoring_line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace ovra {
namespace {

const char* FindByte(const char* begin, const char* end, char byte)
{
    return static_cast<const char*>(std::memchr(begin, byte, static_cast<std::size_t>(end - begin)));
}

// The first CR or LF in [begin, end). Searched in short steps: one search for
// LF across the whole window would read 64 KiB per line of a file whose lines
// all end in CR alone.
const char* FindLineEnd(const char* begin, const char* end)
{
    constexpr std::ptrdiff_t kStep = 512;
    for (const char* at = begin; at < end; at += kStep) {
        const char* step_end = end - at > kStep ? at + kStep : end;
        const char* lf = FindByte(at, step_end, '\n');
        if (const char* cr = FindByte(at, lf != nullptr ? lf : step_end, '\r'))
            return cr;
        if (lf != nullptr)
            return lf;
    }
    return nullptr;
}

void SplitPlainFields(const char* begin, const char* end, std::vector<std::string_view>& fields)
{
    for (;;) {
        const char* comma = FindByte(begin, end, ',');
        if (comma == nullptr) {
            fields.emplace_back(begin, static_cast<std::size_t>(end - begin));
            return;
        }
        fields.emplace_back(begin, static_cast<std::size_t>(comma - begin));
        begin = comma + 1;
    }
}

}  // namespace

MonitoringLineReader::MonitoringLineReader(std::string_view text, MonitoringLineLimits limits)
    : data_(text.data()), end_(text.size()), max_line_(std::max<std::size_t>(limits.max_line_bytes, 1))
{
}

MonitoringLineReader::MonitoringLineReader(int fd, MonitoringLineLimits limits)
    : at_end_(false), fd_(fd), max_line_(std::max<std::size_t>(limits.max_line_bytes, 1))
{
    buffer_.resize(std::max(limits.buffer_bytes, 2 * max_line_ + 2));
    data_ = buffer_.data();
}

void MonitoringLineReader::ReadMore()
{
    while (!at_end_ && end_ < buffer_.size()) {
        const ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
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
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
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
    if (pos_ >= end_)
        return false;

    const char* const begin = data_ + pos_;
    const std::size_t available = end_ - pos_;
    const std::size_t window = std::min(available, max_line_);
    const char* const window_end = begin + window;
    const char* const line_end = FindLineEnd(begin, window_end);
    const char* const stop = line_end != nullptr ? line_end : window_end;
    if (FindByte(begin, stop, '"') != nullptr)
        return NextQuoted(begin, window_end, fields);

    SplitPlainFields(begin, stop, fields);
    if (line_end != nullptr) {
        pos_ = static_cast<std::size_t>(line_end + 1 - data_);
        return true;
    }
    pos_ += window;
    if (window < available || !at_end_)
        skip_from_ = window_end[-1] == ',' ? Quoting::field_start : Quoting::unquoted;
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
    const auto emit = [&] {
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
        const char c = *at++;
        if (c == ',') {
            end_field();
            state = Quoting::field_start;
        } else if (c == '\r' || c == '\n') {
            emit();
            pos_ = static_cast<std::size_t>(at - data_);
            return true;
        } else if (c == '"' && state == Quoting::field_start) {
            state = Quoting::quoted;
        } else {
            unquoted_ += c;
            state = Quoting::unquoted;
        }
    }

    emit();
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
            if (*at == '\r' || *at == '\n')
                return;
            state = *at == ',' ? Quoting::field_start : Quoting::unquoted;
            continue;
        }
    }
}

}  // namespace ovra

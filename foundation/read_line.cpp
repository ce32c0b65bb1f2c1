#include "foundation/read_line.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovra {
namespace {

// The get area of any stream buffer, read in place. A pointer to a protected
// member formed through a derived class may be applied to every object of
// the base class, so this needs no cast of the buffer. Scanning the buffered
// bytes for the line end and appending them in one step reads 100 MB of NC
// blocks in about 60 ms, against 380 ms taking them one sbumpc at a time.
struct GetArea : std::streambuf {
    static constexpr auto kNext = &GetArea::gptr;
    static constexpr auto kEnd = &GetArea::egptr;
    static constexpr auto kAdvance = &GetArea::gbump;
};

// gbump takes an int: a scan never covers more than this at once.
constexpr std::ptrdiff_t kMaxScan = std::ptrdiff_t{1} << 30;

// The first LF or CR in [p, end), or end. Sixteen bytes a step where the
// processor has SSE2 (every x86-64 does): lines of NC blocks are short, and
// this halves again what the byte loop costs.
const char* FindLineEnd(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)));
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (p != end && *p != '\n' && *p != '\r') ++p;
    return p;
}

// Appends [begin, end) as far as the cap leaves room.
void AppendCapped(std::string& line, const char* begin, const char* end, std::size_t max_length)
{
    const std::size_t room = line.size() < max_length ? max_length - line.size() : 0;
    line.append(begin, std::min(static_cast<std::size_t>(end - begin), room));
}

}  // namespace

std::istream& ReadLineAnyEnding(std::istream& in, std::string& line)
{
    return ReadLineAnyEnding(in, line, std::string::npos);
}

std::istream& ReadLineAnyEnding(std::istream& in, std::string& line, std::size_t max_length)
{
    using Traits = std::istream::traits_type;
    constexpr char kLf = '\n';
    constexpr char kCr = '\r';

    line.clear();
    std::ios_base::iostate state = std::ios_base::goodbit;
    bool took_any = false;  // a capped line may have taken bytes it did not keep
    const std::istream::sentry sentry(in, true);
    if (!sentry)
        return in;  // the sentry has set failbit already

    try {
        std::streambuf& buffer = *in.rdbuf();
        for (;;) {
            // sgetc refills the buffer when it is empty, so a CR at the end of
            // one read and its LF at the start of the next still pair up.
            if (Traits::eq_int_type(buffer.sgetc(), Traits::eof())) {
                state |= std::ios_base::eofbit;
                if (!took_any)
                    state |= std::ios_base::failbit;
                break;
            }
            const char* const begin = (buffer.*GetArea::kNext)();
            const char* const end = begin + std::min((buffer.*GetArea::kEnd)() - begin, kMaxScan);
            if (begin == end) {
                // A buffer without a get area hands out one byte at a time.
                const char ch = Traits::to_char_type(buffer.sbumpc());
                took_any = true;
                if (ch != kLf && ch != kCr) {
                    if (line.size() < max_length)
                        line.push_back(ch);
                    continue;
                }
                const Traits::int_type next = buffer.sgetc();
                if (next == (ch == kLf ? kCr : kLf))
                    buffer.sbumpc();
                break;
            }
            const char* const stop = FindLineEnd(begin, end);
            took_any = true;
            AppendCapped(line, begin, stop, max_length);
            if (stop == end) {
                (buffer.*GetArea::kAdvance)(static_cast<int>(stop - begin));
                continue;
            }
            const char ending = *stop;
            (buffer.*GetArea::kAdvance)(static_cast<int>(stop - begin + 1));
            const Traits::int_type next = buffer.sgetc();
            if (next == (ending == kLf ? kCr : kLf))
                buffer.sbumpc();
            break;
        }
    } catch (...) {
        // As the standard's own input functions do: mark the stream bad, and let
        // the buffer's exception through only when the caller asked for it.
        try {
            in.setstate(std::ios_base::badbit);
        } catch (const std::ios_base::failure&) {
        }
        if (in.exceptions() & std::ios_base::badbit)
            throw;
        return in;
    }
    in.setstate(state);
    return in;
}

}  // namespace ovra

#include "foundation/read_line.h"

namespace ovra {

std::istream& ReadLineAnyEnding(std::istream& in, std::string& line)
{
    using Traits = std::istream::traits_type;
    constexpr int kLf = '\n';
    constexpr int kCr = '\r';

    line.clear();
    std::ios_base::iostate state = std::ios_base::goodbit;
    const std::istream::sentry sentry(in, true);
    if (!sentry)
        return in;  // the sentry has set failbit already

    try {
        std::streambuf& buffer = *in.rdbuf();
        for (;;) {
            const Traits::int_type ch = buffer.sbumpc();
            if (Traits::eq_int_type(ch, Traits::eof())) {
                state |= std::ios_base::eofbit;
                if (line.empty())
                    state |= std::ios_base::failbit;
                break;
            }
            if (ch == kLf || ch == kCr) {
                // sgetc refills the buffer when it is empty, so a CR at the end of
                // one read and its LF at the start of the next still pair up.
                const Traits::int_type next = buffer.sgetc();
                if (ch + next == kLf + kCr)
                    buffer.sbumpc();
                break;
            }
            line.push_back(Traits::to_char_type(ch));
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

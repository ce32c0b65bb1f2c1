#include "serial/line_start_offset.h"

#include <array>
#include <fstream>

namespace ovra {

std::optional<std::int64_t> FindLineStartOffset(const std::filesystem::path& file, std::uint64_t lineIndex)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    if (lineIndex == 0)
        return 0;

    std::array<char, 64 * 1024> buffer;
    std::uint64_t ends = 0;
    std::int64_t position = 0;  // of buffer[0] in the file
    bool after_cr = false;      // the last byte was a CR: an LF right after it belongs to it
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize count = in.gcount();
        if (count <= 0)
            break;
        for (std::streamsize i = 0; i < count; ++i) {
            const char c = buffer[static_cast<std::size_t>(i)];
            const bool pair = after_cr && c == '\n';
            after_cr = c == '\r';
            if (pair || (c != '\n' && c != '\r'))
                continue;
            if (ends == lineIndex - 1 && c == '\r') {
                // The line's start lies after this CR, and after its LF if one follows.
                ++ends;
                const std::int64_t next = position + i + 1;
                if (i + 1 < count)
                    return buffer[static_cast<std::size_t>(i + 1)] == '\n' ? next + 1 : next;
                const int peek = in.peek();
                return peek == '\n' ? next + 1 : next;
            }
            if (++ends == lineIndex)
                return position + i + 1;
        }
        position += count;
    }
    return 0;
}

}  // namespace ovra

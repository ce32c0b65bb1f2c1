/*
 * Reads program lines byte by byte, looking one byte ahead to recognise CR LF pairs.
 */
#include "serial/program_line_reader.h"

namespace ovra {

namespace {

int Peek(std::FILE* file)
{
    const int c = std::getc(file);
    if (c != EOF)
        std::ungetc(c, file);
    return c;
}

}  // namespace

bool ReadTextModeLine(std::FILE* file, std::size_t maxChars, std::string& line)
{
    line.clear();
    while (line.size() < maxChars) {
        int c = std::getc(file);
        if (c == EOF)
            break;
        // Of CR CR LF the first CR is kept and the second dropped, giving CR LF.
        if (c == '\r' && Peek(file) == '\n')
            c = std::getc(file);
        if (c == 0x1A && Peek(file) == EOF)
            break;
        line += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return !line.empty();
}

bool ReadWholeLine(std::FILE* file, std::size_t limit, std::string& line, bool& tooLong)
{
    line.clear();
    tooLong = false;
    bool any = false;
    for (;;) {
        const int c = std::getc(file);
        if (c == EOF)
            return any;
        // Set even for a bare line end, which tells an empty line from the end of the file.
        any = true;
        if (c == '\n')
            return true;
        if (c == '\r') {
            if (Peek(file) == '\n')
                std::getc(file);
            return true;
        }
        // Bytes past the limit are still consumed, so the next call starts on the next line.
        if (line.size() < limit)
            line += static_cast<char>(c);
        else
            tooLong = true;
    }
}

}  // namespace ovra

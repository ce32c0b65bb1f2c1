#pragma once

// The milling program the editor benchmarks share: about 100 MB (some 5
// million lines) of numbered blocks of moves with a comment now and then.

#include <fmt/format.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace ovra::bench {

// One block of the program, numbered n x 10.
inline std::string ProgramLine(std::size_t n, std::mt19937& random)
{
    const unsigned kind = random() % 20;
    if (kind == 0)
        return fmt::format("N{} (CONTOUR PASS {})", n * 10, random() % 100);
    if (kind == 1)
        return fmt::format("N{} G00 Z{}.", n * 10, random() % 50);
    const unsigned x = random() % 20000, xf = random() % 1000, y = random() % 20000, yf = random() % 1000;
    return fmt::format("N{} G01 X{}.{} Y{}.{} F{}", n * 10, x, xf, y, yf, 500 + random() % 1500);
}

// Writes the 100 MB program (CR LF line ends) with `random`'s blocks.
inline void WriteBigProgram(const std::filesystem::path& path, std::mt19937& random)
{
    std::ofstream out(path, std::ios::binary);
    std::string chunk;
    std::size_t written = 0;
    for (std::size_t n = 1; written < 100u * 1000 * 1000; ++n) {
        chunk += ProgramLine(n, random);
        chunk += "\r\n";
        if (chunk.size() > (1 << 20)) {
            out << chunk;
            written += chunk.size();
            chunk.clear();
        }
    }
    out << chunk;
}

}  // namespace ovra::bench

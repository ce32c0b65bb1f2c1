#include "shell/frame_tick/command_file.h"

#include <fstream>
#include <system_error>

namespace ovra {

std::vector<std::string> TakeCommandFile(const std::filesystem::path& path, bool read)
{
    std::vector<std::string> names;
    if (read) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (!line.empty()) {
                names.push_back(std::move(line));
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return names;
}

}  // namespace ovra

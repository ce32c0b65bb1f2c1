/*
 * Translates Mazak text both ways, swapping '_' in stored text for ETX on the wire.
 */
#include "serial/mazak_exchange.h"

namespace ovra {

std::optional<std::string> MazakLineAnswer(std::string_view line)
{
    const std::size_t p1 = line.find("p1");
    if (p1 == std::string_view::npos)
        return std::nullopt;
    std::string_view data = line.substr(p1 + 2);
    if (!data.empty() && data.front() == kMazakStx)
        data.remove_prefix(1);
    std::string answer{"p00"};
    answer += kMazakStx;
    const std::size_t start = answer.size();
    answer += data;
    // The line "p1G0_" becomes "p00", STX, "G0", ETX, EOT. With no '_' in the data the answer goes
    // out without an ETX.
    const std::size_t underscore = answer.rfind('_');
    if (underscore != std::string::npos && underscore >= start)
        answer[underscore] = kMazakEtx;
    answer += kMazakEot;
    return answer;
}

std::string MazakRecordFileText(std::string_view record)
{
    const std::size_t first = record.find('p');
    if (first == std::string_view::npos)
        return {};
    std::string text;
    text.reserve(record.size() - first + 2);
    for (const char raw : record.substr(first)) {
        // Unsigned, so bytes from 0x80 up count as 27 or more and are kept even where char is
        // signed.
        const auto c = static_cast<unsigned char>(raw);
        if (c == 0 || c == '\n') {
            text += "\r\n";
        } else if (c == kMazakEtx) {
            text += '_';
        } else if (c >= 27) {
            text += raw;
        }
    }
    return text;
}

}  // namespace ovra

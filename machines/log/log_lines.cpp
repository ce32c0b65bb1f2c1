/*
 * Composes the text of each kind of log line from a ready timestamp and the caller's pieces. The
 * line functions put fixed wording around those pieces and pass names, messages and file paths
 * through AppendLogText, which keeps control bytes out of the line. The timestamp itself is copied
 * as it is. Nothing here writes to a file or adds a line end.
 */
#include "machines/log/log_lines.h"

#include <array>

namespace ovra {

void AppendLogText(std::string& line, std::string_view text)
{
    for (const char c : text) {
        // Where plain char is signed, bytes from 0x80 up would be negative and pass the test below
        // 0x20, so UTF-8 text would be mangled without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20) {
            line += '^';
            // CR (0x0D) becomes 0x4D, giving "^M", and a zero byte gives "^@".
            line += static_cast<char>(byte + 0x40);
        } else if (byte == 0x7F) {
            line += "^?";
        } else {
            line += c;
        }
    }
}

std::string EscapeLogText(std::string_view text)
{
    std::string escaped;
    // A lower bound only: each escaped byte adds one character.
    escaped.reserve(text.size());
    AppendLogText(escaped, text);
    return escaped;
}

std::string ErrorLogLine(std::string_view timestamp, std::string_view message, std::string_view context)
{
    std::string line(timestamp);
    line += ", ";
    if (!context.empty()) {
        AppendLogText(line, context);
        line += ", ";
    }
    AppendLogText(line, message);
    return line;
}

std::string MessageLogLine(std::string_view timestamp, std::string_view message)
{
    std::string line(timestamp);
    line += ", ";
    AppendLogText(line, message);
    return line;
}

std::string EmailLogLine(std::string_view timestamp, std::uint8_t group, std::uint8_t channel,
                         std::string_view message)
{
    std::string line(timestamp);
    line += ",HUB: ";
    // Widened before adding, so the sum does not wrap at 255; group 0 reads "HUB: 1".
    line += std::to_string(unsigned{group} + 1);
    line += ",PORT: ";
    line += std::to_string(unsigned{channel} + 1);
    line += ',';
    AppendLogText(line, message);
    return line;
}

std::string RelayLogLine(std::string_view timestamp, std::string_view machine_name, bool activated)
{
    std::string line(timestamp);
    line += ", ";
    AppendLogText(line, machine_name);
    line += " PYRL relay was ";
    line += activated ? "activated" : "released";
    return line;
}

std::string_view TransferLogKindText(TransferLogKind kind)
{
    // Indexed by the value of TransferLogKind, so the order must match the enumeration and a new
    // kind needs its text at the same position.
    static constexpr std::array<std::string_view, 18> kTexts = {
        "REMOTE DOWNLOAD from ",     "REMOTE UPLOAD from ",     "LOCAL QUEUE for ",
        "LOCAL RECEIVE for ",        "DIRECTORY LISTING from ", "RE-TRANSMIT from ",
        "BAD REMOTE UPLOAD from ",   "DOWNLOAD FILE NOT FOUND ", "TX NOT FOUND ",
        "RX WAS GOOD ",              "RX WAS BAD ",             "REMOTE USB DOWNLOAD from ",
        "REMOTE USB UPLOAD from ",   "REMOTE FTP DOWNLOAD from ", "REMOTE FTP UPLOAD from ",
        "REMOTE TROV DOWNLOAD from ", "REMOTE TROV UPLOAD from ", "ORPHANED FILE UPLOAD from ",
    };
    const auto index = static_cast<std::size_t>(kind);
    return index < kTexts.size() ? kTexts[index] : std::string_view();
}

std::string TransferLogLine(TransferLogKind kind, std::string_view machine, std::string_view file_utf8,
                            std::string_view timestamp)
{
    std::string line(TransferLogKindText(kind));
    AppendLogText(line, machine);
    line += " file name: ";
    AppendLogText(line, file_utf8);
    line += ' ';
    // Kept last and unescaped, because ParseLogTimestamp looks for the six numbers at the end of
    // the line first.
    line += timestamp;
    return line;
}

}  // namespace ovra

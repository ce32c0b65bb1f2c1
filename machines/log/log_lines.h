#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ovra {

// Caller text as it goes into a log line: bytes 0x00-0x1F become '^' and the
// byte plus 0x40 ("^J" for LF), 0x7F becomes "^?"; '^' and bytes from 0x80 up
// pass unchanged. So no text can start a line of its own in any log.
std::string EscapeLogText(std::string_view text);
void AppendLogText(std::string& line, std::string_view text);

// The lines of the yearly logs, without their line end. T is the timestamp
// text (LogTimestampText); every other piece is caller text and is escaped.

// T, ", ", then context and ", " when the context is not empty, then message.
std::string ErrorLogLine(std::string_view timestamp, std::string_view message, std::string_view context);
// T, ", ", message (reset log and shift log).
std::string MessageLogLine(std::string_view timestamp, std::string_view message);
// T, ",HUB: ", group + 1, ",PORT: ", channel + 1, ",", message. The bytes are
// not tested: 255 is written as 256.
std::string EmailLogLine(std::string_view timestamp, std::uint8_t group, std::uint8_t channel,
                         std::string_view message);
// T, ", ", machine name, " PYRL relay was ", "activated" or "released".
std::string RelayLogLine(std::string_view timestamp, std::string_view machine_name, bool activated);

// What a transfer-log line reports, 0 to 17.
enum class TransferLogKind : std::uint8_t {
    RemoteDownload = 0,
    RemoteUpload = 1,
    LocalQueue = 2,
    LocalReceive = 3,
    DirectoryListing = 4,
    Retransmit = 5,
    BadRemoteUpload = 6,
    DownloadFileNotFound = 7,
    TxNotFound = 8,
    RxWasGood = 9,
    RxWasBad = 10,
    RemoteUsbDownload = 11,
    RemoteUsbUpload = 12,
    RemoteFtpDownload = 13,
    RemoteFtpUpload = 14,
    RemoteTrovDownload = 15,
    RemoteTrovUpload = 16,
    OrphanedFileUpload = 17,
};

// The text that opens a transfer-log line ("REMOTE DOWNLOAD from "); empty for
// a value past 17.
std::string_view TransferLogKindText(TransferLogKind kind);

// Kind text, machine, " file name: ", file path (UTF-8), one blank, T: the
// only log whose timestamp ends the line.
std::string TransferLogLine(TransferLogKind kind, std::string_view machine, std::string_view file_utf8,
                            std::string_view timestamp);

}  // namespace ovra

/*
 * Checks the text of single log lines, built from a ready-made timestamp and the caller's strings
 * without a clock or a file. Caller text is escaped first, so a line break inside a message or
 * name cannot split one entry into two. The layouts differ in where the timestamp stands and in
 * which parts are joined by commas.
 */
#include "machines/log/log_lines.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

constexpr std::string_view kT = "03/14/2026 13:45:07";

TEST(LogLines, CallerTextCannotStartALine)
{
    // A control character becomes '^' plus the character 0x40 away: line feed 0x0A gives 'J'
    // (0x4A) and 0x7F gives '?' (0x3F). A caret in the input is not escaped, so the result cannot
    // always be turned back. The explicit length 8 is needed because the view would otherwise end
    // at the NUL.
    const struct { std::string_view in; std::string_view out; } cases[] = {
        {"plain text", "plain text"},
        {"two\r\nlines", "two^M^Jlines"},
        {std::string_view("nul\0byte", 8), "nul^@byte"},
        {"\x1b[31m", "^[[31m"},
        {"tab\there", "tab^Ihere"},
        {"del\x7f", "del^?"},
        {"caret ^J stays", "caret ^J stays"},
        {"\x1f", "^_"},
        {"M\xc3\xbcller \xff", "M\xc3\xbcller \xff"},  // bytes from 0x80 pass unchanged
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeLogText(c.in), c.out) << c.in;
}

TEST(LogLines, LayoutsOfEveryLog)
{
    // An empty context vanishes together with its comma, but an empty relay name leaves two
    // spaces. E-mail lines count from one, so 2 and 5 print as 3 and 6, and 255 prints as 256
    // instead of wrapping to 0.
    const struct { std::string line; std::string_view expected; } cases[] = {
        {ErrorLogLine(kT, "Connection lost", ""), "03/14/2026 13:45:07, Connection lost"},
        {ErrorLogLine(kT, "Connection lost", "GROUP: 2, PORT: 5, LATHE 1"),
         "03/14/2026 13:45:07, GROUP: 2, PORT: 5, LATHE 1, Connection lost"},
        {ErrorLogLine(kT, "bad\nline", "ctx\r"), "03/14/2026 13:45:07, ctx^M, bad^Jline"},
        {MessageLogLine(kT, "Reset S1 C2 IP: 17"), "03/14/2026 13:45:07, Reset S1 C2 IP: 17"},
        {EmailLogLine(kT, 2, 5, "mail sent"), "03/14/2026 13:45:07,HUB: 3,PORT: 6,mail sent"},
        {EmailLogLine(kT, 255, 255, "x"), "03/14/2026 13:45:07,HUB: 256,PORT: 256,x"},
        {RelayLogLine(kT, "MILL 4", true), "03/14/2026 13:45:07, MILL 4 PYRL relay was activated"},
        {RelayLogLine(kT, "", false), "03/14/2026 13:45:07,  PYRL relay was released"},
        {TransferLogLine(TransferLogKind::RemoteDownload, "MILL 4", "/nc/O1000.NC", kT),
         "REMOTE DOWNLOAD from MILL 4 file name: /nc/O1000.NC 03/14/2026 13:45:07"},
        {TransferLogLine(TransferLogKind::TxNotFound, "LATHE\n", "a\rb", kT),
         "TX NOT FOUND LATHE^J file name: a^Mb 03/14/2026 13:45:07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.line, c.expected);
}

TEST(LogLines, TransferKindTexts)
{
    // The position in the array is the enum value, so the order must match the enum. The trailing
    // space belongs to the text, as the machine name follows it directly.
    const std::string_view expected[] = {
        "REMOTE DOWNLOAD from ",      "REMOTE UPLOAD from ",      "LOCAL QUEUE for ",
        "LOCAL RECEIVE for ",         "DIRECTORY LISTING from ",  "RE-TRANSMIT from ",
        "BAD REMOTE UPLOAD from ",    "DOWNLOAD FILE NOT FOUND ", "TX NOT FOUND ",
        "RX WAS GOOD ",               "RX WAS BAD ",              "REMOTE USB DOWNLOAD from ",
        "REMOTE USB UPLOAD from ",    "REMOTE FTP DOWNLOAD from ", "REMOTE FTP UPLOAD from ",
        "REMOTE TROV DOWNLOAD from ", "REMOTE TROV UPLOAD from ", "ORPHANED FILE UPLOAD from ",
    };
    for (unsigned kind = 0; kind < std::size(expected); ++kind)
        EXPECT_EQ(TransferLogKindText(static_cast<TransferLogKind>(kind)), expected[kind]) << kind;
    // 18 is one past the last kind.
    EXPECT_EQ(TransferLogKindText(static_cast<TransferLogKind>(18)), "");
}

}  // namespace
}  // namespace ovra

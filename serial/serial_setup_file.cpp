/*
 * Turns the setup table into tagged text lines and back, and moves that text to and from disk.
 * Parsing resets the table first, then walks the lines: a section number selects a record, and the
 * key lines after it fill that record. Saving formats the whole text in memory and then swaps the
 * file in by rename. Reader and writer must agree on tags and digit forms, so a change to one side
 * needs the matching change on the other.
 */
#include "serial/serial_setup_file.h"

#include "foundation/checked_parse.h"
#include "foundation/app_path_configuration.h"
#include "foundation/caret_text.h"
#include "foundation/find_file_no_case.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace ovra {
namespace {

// A settings file is a few kilobytes; anything past this is not ours.
constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

// NUL stands for an empty value, which spares the digit and flag readers a length check.
char FirstChar(std::string_view value)
{
    return value.empty() ? '\0' : value.front();
}

// The first character minus '0', stored as a byte as the file has it (an
// out-of-range kind is shown as unknown by the dialogs, not mended here).
std::uint8_t DigitByte(std::string_view value)
{
    // An empty value gives 0 - 48, which wraps to 208 as a byte.
    return static_cast<std::uint8_t>(FirstChar(value) - '0');
}

// A flag is off just for a leading '0'; an empty value counts as on, because its first character
// reads as NUL.
bool FlagValue(std::string_view value)
{
    return FirstChar(value) != '0';
}

// A break inside a name would end its line early, and the rest would be read as a line of its own.
// Each break character becomes one space, so a CR LF pair leaves two.
std::string NameLine(std::string_view name)
{
    std::string line(name);
    for (char& c : line) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return line;
}

// A folder holding a line break cannot be written as one line; it is written
// empty rather than splitting the file.
std::string FolderLine(const std::filesystem::path& folder)
{
    const std::string& text = folder.native();
    if (text.find_first_of("\r\n") != std::string::npos)
        return {};
    return text;
}

// Splits a line after its three-character tag: "BD:5" gives the tag "BD:" and the value "5", hence
// 9600 baud. Shorter lines and unknown tags change nothing, and a repeated tag overwrites the
// earlier value.
void ApplyKeyLine(std::string_view line, SerialSetup& setup)
{
    if (line.size() < 3)
        return;
    const std::string_view tag = line.substr(0, 3);
    const std::string_view value = line.substr(3);
    if (tag == "NM:") {
        setup.Name = std::string(value);
    } else if (tag == "DT:") {
        setup.DefaultTxDir = std::filesystem::path(std::string(value));
    } else if (tag == "DR:") {
        setup.DefaultRxDir = std::filesystem::path(std::string(value));
    } else if (tag == "PT:") {
        const auto port = ParseInt64(value);
        // Text that does not parse must not turn into index 0, which would be COM1.
        setup.Port = port.Ok() ? NormalizeSerialPortIndex(port.value) : kNoSerialPort;
    } else if (tag == "BD:") {
        // Codes 10 and 11 arrive as ':' and ';', the two characters after '9'. An empty value
        // gives -48, which matches no code and so falls back to 9600.
        setup.Baud = CodeToBaud(FirstChar(value) - '0');
    } else if (tag == "EB:") {
        setup.Eob = DigitByte(value);
    } else if (tag == "CD:") {
        setup.Code = DigitByte(value);
    } else if (tag == "HH:") {
        setup.HardwareHandshake = FlagValue(value);
    } else if (tag == "XO:") {
        setup.XonMode = DigitByte(value);
    } else if (tag == "SB:") {
        setup.SmallBuffer = FlagValue(value);
    } else if (tag == "ET:") {
        setup.IncludeStart = FlagValue(value);
    } else if (tag == "LO:") {
        setup.Looping = FlagValue(value);
    } else if (tag == "MD:") {
        setup.MazakDelay = FlagValue(value);
    } else if (tag == "NU:") {
        // Saturated on overflow, then clamped: a huge count must not reach the sender.
        setup.TxNullCount = ClampTxNullCount(ParseInt64(value).value);
    } else if (tag == "TS:") {
        setup.TxStartChar = ParseCaretChar(std::string_view(value));
    } else if (tag == "TE:") {
        // The reset value '%' stays in force where a section has no such line.
        setup.TxEndChar = ParseCaretChar(std::string_view(value));
    } else if (tag == "CO:") {
        setup.CommentFilterChar = ParseCaretChar(std::string_view(value));
    } else if (tag == "RS:") {
        setup.RxStartChar = ParseCaretChar(std::string_view(value));
    } else if (tag == "RE:") {
        setup.RxEndChar = ParseCaretChar(std::string_view(value));
    }
}

// Lines of a file read in text mode: CR LF ends a line like LF, and a final
// Ctrl-Z is the old end-of-file mark.
class TextLines {
public:
    explicit TextLines(std::string_view content) : rest_(content)
    {
        if (!rest_.empty() && rest_.back() == '\x1A')
            rest_.remove_suffix(1);
    }

    bool Next(std::string_view& line)
    {
        // Content that ends in a line break yields no extra empty line, so "a" followed by CR LF
        // gives one line and then false. Empty lines in between are still returned, because the
        // parser relies on them to find sections.
        if (rest_.empty())
            return false;
        const std::size_t end = rest_.find('\n');
        if (end == std::string_view::npos) {
            line = rest_;
            rest_ = {};
        } else {
            line = rest_.substr(0, end);
            rest_.remove_prefix(end + 1);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
        }
        return true;
    }

private:
    // The part not yet handed out. It and the returned lines are views, so the content must
    // outlive them.
    std::string_view rest_;
};

}  // namespace

void ResetSerialSetups(SerialSetupArray& table)
{
    for (int i = 0; i < kSerialSetupCount; ++i) {
        SerialSetup& setup = table[static_cast<std::size_t>(i)];
        setup = SerialSetup{};
        setup.Name = fmt::format("Config {}", i + 1);
        setup.Port = i;
    }
}

std::string FormatSerialSetupFile(const SerialSetupArray& table)
{
    // The parser expects an empty line ahead of a section number, so the first section needs one
    // too.
    std::string out = "\r\n";
    auto line = [&out](std::string_view tag, std::string_view value) {
        out += tag;
        out += value;
        out += "\r\n";
    };
    auto flag = [](bool value) { return value ? "1" : "0"; };
    for (int n = 1; n <= kSerialSetupCount; ++n) {
        const SerialSetup& s = table[static_cast<std::size_t>(n - 1)];
        line(fmt::format("{}:", n), "");
        line("NM:", NameLine(s.Name));
        line("DT:", FolderLine(s.DefaultTxDir));
        line("DR:", FolderLine(s.DefaultRxDir));
        line("PT:", fmt::format("{}", s.Port));
        // Adding the code to '0' keeps it to one character even for 110 and 150 baud: 48 + 10 is
        // ':' and 48 + 11 is ';'. ApplyKeyLine undoes this by subtracting '0'.
        line("BD:", std::string(1, static_cast<char>('0' + BaudToCode(s.Baud))));
        line("EB:", fmt::format("{}", s.Eob));
        line("CD:", fmt::format("{}", s.Code));
        line("HH:", flag(s.HardwareHandshake));
        line("XO:", fmt::format("{}", s.XonMode));
        line("SB:", flag(s.SmallBuffer));
        line("ET:", flag(s.IncludeStart));
        // A fixed line; ApplyKeyLine has no branch for this tag and skips it.
        line("KO:0", "");
        line("LO:", flag(s.Looping));
        line("MD:", flag(s.MazakDelay));
        line("NU:", fmt::format("{}", s.TxNullCount));
        line("TS:", OptionalByteToString(s.TxStartChar));
        line("TE:", OptionalByteToString(s.TxEndChar));
        line("CO:", OptionalByteToString(s.CommentFilterChar));
        line("RS:", OptionalByteToString(s.RxStartChar));
        line("RE:", OptionalByteToString(s.RxEndChar));
        // This empty line closes the section and announces the next number. After the tenth
        // section nothing follows it, which ends the parser's loop.
        line("", "");
    }
    return out;
}

void ParseSerialSetupFile(std::string_view content, SerialSetupArray& table)
{
    // Keys missing from the content thus keep their reset values, not those of an earlier load.
    ResetSerialSetups(table);
    TextLines lines(content);
    // Key lines that come before a section number go to the first setup.
    std::size_t section = 0;
    std::string_view line;
    if (!lines.Next(line))
        return;
    for (;;) {
        if (line.empty()) {
            // An empty line announces a section number on the next line.
            if (!lines.Next(line))
                return;
            // The parse status is not consulted; the range check below decides whether reading
            // goes on.
            const std::int64_t number = ParseInt64(line).value;
            if (number < 1 || number > kSerialSetupCount)
                return;
            section = static_cast<std::size_t>(number - 1);
            if (!lines.Next(line))
                return;
            // The line after the number is taken as a key line even when empty.
        }
        ApplyKeyLine(line, table[section]);
        if (!lines.Next(line))
            return;
    }
}

bool ReadSerialSetupFile(const std::filesystem::path& file, SerialSetupArray& table)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ResetSerialSetups(table);
        return false;
    }
    std::string content;
    content.resize(kMaxFileBytes);
    // Asking for the full limit makes a normal file stop at its end with the stream in a failed
    // state, so gcount, not the state, tells how much arrived. Content past the limit is not
    // parsed.
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<std::size_t>(in.gcount()));
    ParseSerialSetupFile(content, table);
    return true;
}

bool WriteSerialSetupFile(const std::filesystem::path& file, const SerialSetupArray& table)
{
    const std::string content = FormatSerialSetupFile(table);
    std::filesystem::path temporary = file;
    // The process id keeps two processes saving at once from sharing a temporary file. Staying in
    // the target's folder keeps the rename within one directory.
    temporary += fmt::format(".{}.tmp", ::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Closing writes out what is still buffered, so an error such as a full disk may show up
        // just here. The check has to come after it, before the old file is replaced.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    // The rename replaces an existing file in one step, so a reader finds either the old content
    // or the new.
    std::filesystem::rename(temporary, file, error);
    if (error) {
        // The error-code overload keeps a failed clean-up from throwing; the result is false
        // either way.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}

void LoadSerialSetups(const std::filesystem::path& setupFolder)
{
    if (!ReadSerialSetupFile(ResolveFileNoCase(setupFolder, kSerialSetupFileName), SerialSetupTable()))
        CurrentSerialSetup() = 0;
}

bool SaveSerialSetups(const std::filesystem::path& setupFolder)
{
    return WriteSerialSetupFile(setupFolder / kSerialSetupFileName, SerialSetupTable());
}

void LoadSerialSetups()
{
    // The folder is looked up at each call, not remembered.
    LoadSerialSetups(AppPathConfiguration::Instance()->GetSetupFolder());
}

bool SaveSerialSetups()
{
    return SaveSerialSetups(AppPathConfiguration::Instance()->GetSetupFolder());
}

}  // namespace ovra

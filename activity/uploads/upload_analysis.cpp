/*
 * Works out what a received file asks for and which programs it names. Typed files are read as
 * elements that only gather in `info_`, and Finish turns them into a program; text files go line
 * by line through AddLine, which finds the request text, then the numbers, folders and start
 * texts. What one line sets (`request_`, `request_text_`, `format_`, `part_matched_`) steers how
 * later lines are read, so lines must come in file order and Finish last. The Extract functions
 * share one pattern: cut out the argument behind a configured marker, then keep characters until
 * one ends the value.
 */
#include "activity/uploads/upload_analysis.h"

#include "activity/part_numbers/command_matching.h"
#include "activity/part_numbers/part_number_command.h"
#include "activity/transfers/program_name_rules.h"
#include "foundation/read_line.h"
#include "machines/config/machine_configuration.h"

#include <array>
#include <fstream>
#include <utility>

namespace ovra {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(char c) { return IsUpper(c) || (c >= 'a' && c <= 'z'); }
// The cast makes bytes above 127 compare as large values. With a signed char they would be
// negative and would end a folder or start text at its first non-ASCII letter.
unsigned Code(char c) { return static_cast<unsigned char>(c); }


}  // namespace

UploadAnalysis::UploadAnalysis(const MachineConfiguration& configuration, TransferFile templ, TransferFormat format,
                               CycleStandard standard)
    : configuration_(configuration), template_(std::move(templ)), format_(format),
      info_(configuration.dnc.digit_cm), standard_(std::move(standard))
{
}

void UploadAnalysis::ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (in)
        ReadStream(in);
}

void UploadAnalysis::ReadStream(std::istream& in)
{
    if (format_ == 0)
        format_ = DetectTransferFormat(in);
    // Detection has already consumed bytes, and a caller may hand over a stream that is not at its
    // start, so both paths begin from a rewound stream.
    RewindStream(in);
    if (IsMazatrolFormat(format_)) {
        PositionElementStream(in, format_);
        ProgramElement element;
        while (ReadTypedElement(in, element, format_))
            AddElement(element);
        return;
    }
    std::string line;
    while (ReadLineAnyEnding(in, line))
        AddLine(line);
}

void UploadAnalysis::AddElement(const ProgramElement& element) { info_.Feed(element); }

void UploadAnalysis::AddLine(std::string_view line)
{
    // After a header line the rest of the file is that one program's content; a request text or
    // number further down must not add to it.
    if (format_ == kWholeProgramFormat)
        return;
    // A format that detection left at 0 is settled by the first line: the template's if it has
    // one, otherwise 14.
    if (format_ == 0)
        format_ = template_.format != 0 ? template_.format : 14;

    // A header line overrides what earlier lines gave: `assign` replaces the programs found so far
    // and the request is cleared, so the file is stored as one program instead of being answered.
    if (std::optional<std::string> header = ReadProgramHeaderName(line)) {
        TransferFile program = template_;
        program.format = kWholeProgramFormat;
        program.name = std::move(*header);
        programs_.assign(1, std::move(program));
        request_ = UploadRequest::None;
        part_matched_ = false;
        format_ = kWholeProgramFormat;
        return;
    }

    const DncConfiguration& dnc = configuration_.dnc;
    std::string_view rest = line;
    // The first text that matches, in the order of this list, fixes the request for the rest of
    // the file. On later lines no request text is looked for and `rest` stays the whole line.
    if (request_ == UploadRequest::None) {
        const std::array<std::pair<std::int32_t, const std::string*>, 4> candidates{{
            {UploadRequest::DownloadListing, &dnc.transmit.text_4},
            {UploadRequest::UploadListing, &dnc.receive.text_4},
            {UploadRequest::ProgramsRequested, &dnc.transmit.text_2},
            {UploadRequest::NameAnnounced, &dnc.receive.text_2},
        }};
        for (const auto& [kind, text] : candidates) {
            if (!MatchCommandText(line, *text, false))
                continue;
            request_ = kind;
            request_text_ = *text;
            // Dereferenced without a test because the same text has just matched this line.
            rest = *CommandArgument(line, *text, false, {});
            break;
        }
    }

    // Tried on request lines until one matches, so the first matching part number is the one kept
    // in `standard_`.
    if (request_ == UploadRequest::ProgramsRequested && !part_matched_)
        part_matched_ = ApplyPartNumberCommand(standard_, line, configuration_.monitoring.call_program_command,
                                               configuration_);
    // Only a program request may collect several programs. With any other request, or none, the
    // first number found stands and later lines cannot add a second.
    if (!programs_.empty() && request_ != UploadRequest::ProgramsRequested)
        return;

    const RemoteRequestSettings& settings =
        request_ == UploadRequest::ProgramsRequested ? dnc.transmit : dnc.receive;
    // When request text and number marker are the same, `rest` has already lost the marker. With
    // both set to "GET:", the line "GET:12" leaves "12", in which no marker can be found, so the
    // whole line is searched.
    const std::string_view text = request_text_ == settings.text_6 ? line : rest;
    // A shorter `text` means the request text stood on this very line; with `flag_1` such a line
    // gives no number and the search waits for the next one.
    if (settings.flag_1 != 0 && text.size() < line.size())
        return;
    std::optional<std::string> number = ExtractProgramNumber(text, dnc, settings, std::nullopt);
    if (!number)
        return;

    TransferFile program = template_;
    program.name = std::move(*number);
    program.subFolder = ExtractSubFolder(text, dnc, settings);
    if (request_ == UploadRequest::ProgramsRequested && !dnc.flag_c1)
        program.startText = dnc.flag_sa ? std::optional<std::string>(dnc.text_si) : ExtractStartText(rest, dnc);
    const bool transmit_outbox =
        request_ == UploadRequest::ProgramsRequested || request_ == UploadRequest::DownloadListing;
    const std::string& outbox_text = transmit_outbox ? dnc.transmit.text_3 : dnc.receive.text_3;
    program.copyToOutbox = MatchCommandText(rest, outbox_text, false) ? 1 : 0;
    programs_.push_back(std::move(program));
}

void UploadAnalysis::Finish()
{
    // Text lines have added their programs already, so only a typed file that has none goes on.
    if (!programs_.empty() || !IsMazatrolFormat(format_))
        return;
    TransferFile program = template_;
    // Name and work number count only when their block was actually read.
    const std::optional<std::string> name = info_.name_block ? info_.ProgramName() : std::nullopt;
    const std::optional<std::uint32_t> work = info_.directory_block ? info_.WorkNumber(0) : std::nullopt;
    const DncConfiguration& dnc = configuration_.dnc;
    // The order of the cases decides. With `value_mc` 9000, work number 9000 and a name make a
    // request for that name; work number 12 gives the name itself with `flag_mn`, otherwise "12".
    // With `flag_mn` and no name the program stays nameless even if it has a work number, and is
    // then stored as an orphan.
    if (work && static_cast<std::int64_t>(*work) == dnc.value_mc && name) {
        request_ = UploadRequest::ProgramsRequested;
        program.name = name;
    } else if (dnc.flag_mn) {
        program.name = name;
    } else if (work) {
        program.name = std::to_string(*work);
    }
    program.format = format_;
    if (program.model == 0)
        program.model = info_.model;
    programs_.push_back(std::move(program));
}

std::optional<std::string> ExtractProgramNumber(std::string_view text, const DncConfiguration& dnc,
                                                const RemoteRequestSettings& settings,
                                                std::optional<std::string_view> marker)
{
    const std::string_view mark = marker ? *marker : std::string_view(settings.text_6);
    const std::optional<std::string_view> argument =
        CommandArgument(text, mark, settings.flag_1 != 0, settings.text_5);
    if (!argument)
        return std::nullopt;

    // A marker that contains "(" leaves its closing ")" in the argument. That first ")" is skipped
    // once: with `flag_mp`, "123)A" becomes "123A". Without `flag_mp` the loop has already stopped
    // at the parenthesis.
    const bool drop_closing = mark.find('(') != std::string_view::npos;
    bool closing_dropped = false;
    std::string number;
    for (const char c : *argument) {
        if (IsBlank(c)) {
            // Leading blanks are skipped. A later blank ends the number unless `flag_sc` lets it
            // through to the checks below: "12 34" gives "12", or "12 34" with the flag, but
            // `flag_no` and `flag_an` still stop at the blank.
            if (number.empty())
                continue;
            if (!dnc.flag_sc)
                break;
        }
        if ((c == '(' || c == ')') && !dnc.flag_mp)
            break;
        if (dnc.flag_no && !IsDigit(c))
            break;
        if (dnc.flag_an && !IsLetter(c) && !IsDigit(c) && c != '-')
            break;
        if (dnc.flag_f0 && c == '0' && number.empty())
            continue;
        if (dnc.char_xn && c == *dnc.char_xn)
            break;
        if (c == ')' && drop_closing && !closing_dropped) {
            closing_dropped = true;
            continue;
        }
        number.push_back(c);
    }

    // With length 4, "123456" becomes "3456" under `flag_rg_greater` and "1234" without it, and
    // "12" becomes "0012" under `flag_rg_less`.
    if (const std::optional<std::size_t> limit = ProgramNumberLength(dnc)) {
        const std::size_t length = *limit;
        if (number.size() > length)
            number = dnc.flag_rg_greater ? number.substr(number.size() - length) : number.substr(0, length);
        else if (number.size() < length && dnc.flag_rg_less)
            number.insert(0, length - number.size(), '0');
    }
    // Tested after padding on purpose: "000" stripped by `flag_f0` is empty, but with length 4 and
    // `flag_rg_less` it has become "0000" and counts as a number.
    if (number.empty())
        return std::nullopt;
    return number;
}

std::optional<std::string> ExtractSubFolder(std::string_view text, const DncConfiguration& dnc,
                                            const RemoteRequestSettings& settings)
{
    const std::optional<std::string_view> argument = CommandArgument(text, settings.text_5, false, settings.text_6);
    if (!argument)
        return std::nullopt;
    std::string folder;
    for (const char c : *argument) {
        if (IsBlank(c)) {
            // Here `flag_sc` drops inner blanks instead of keeping them as in the number: "A B"
            // gives "AB", and "A" without the flag.
            if (folder.empty() || dnc.flag_sc)
                continue;
            break;
        }
        // Ends at characters that sort below "-", such as quotes, parentheses and commas; "-", "."
        // and "/" pass, so a nested folder like "PARTS/A" is kept whole.
        if (Code(c) < Code('-'))
            break;
        folder.push_back(c);
    }
    if (folder.empty())
        return std::nullopt;
    return folder;
}

std::optional<std::string> ExtractStartText(std::string_view text, const DncConfiguration& dnc)
{
    const std::optional<std::string_view> argument = CommandArgument(text, dnc.text_si, false, {});
    if (!argument)
        return std::nullopt;
    std::string start;
    // Unlike the other two, this one skips no leading blanks: an argument that starts with one
    // gives no start text.
    for (const char c : *argument) {
        if (Code(c) <= Code(','))
            break;
        start.push_back(c);
    }
    if (start.empty())
        return std::nullopt;
    return start;
}

std::optional<std::string> ReadProgramHeaderName(std::string_view line)
{
    if (line.size() < 3 || !line.starts_with("5?5"))
        return std::nullopt;
    std::size_t colons = 0;
    std::size_t i = 0;
    while (i < line.size() && colons < 6) {
        if (line[i] == ':')
            ++colons;
        ++i;
    }
    if (colons < 6)
        return std::nullopt;

    constexpr std::size_t kMaxNameLength = 9;
    std::string name;
    // Characters come in pairs: the first picks an offset that is added to the second. "<1" is 49
    // + 16 = 65, "A"; "01" has no offset and gives "1". The loop stops at a ":" in either place,
    // at a lone last character, or after nine kept characters; pairs that decode to something else
    // are skipped and not counted.
    for (; i + 1 < line.size() && line[i] != ':' && line[i + 1] != ':' && name.size() < kMaxNameLength; i += 2) {
        int offset = 0;
        switch (line[i]) {
        case '<': offset = 16; break;
        case '=': offset = 32; break;
        case '>': offset = 48; break;
        case '?': offset = 64; break;
        default: break;
        }
        const int code = static_cast<int>(Code(line[i + 1])) + offset;
        const char c = static_cast<char>(code);
        // The range is checked on the integer because the cast wraps: byte 241 with offset 64 is
        // 305, which as a char would pass for "1".
        if (code < 128 && (IsDigit(c) || IsUpper(c)))
            name.push_back(c);
    }
    if (name.empty())
        return std::nullopt;
    return name;
}

}  // namespace ovra

/*
 * Writes programs to a stream, either as framed elements of the typed formats or as plain text.
 * WriteProgramSeparator handles one element per call. The text writers copy lines through
 * TransferLineLoop, which filters each line and decides where the program starts and stops, while
 * they choose what surrounds it. ProgramTextForm carries the settings for the text path, and write
 * errors stay in the output stream's state.
 */
#include "activity/transfers/program_writers.h"

#include "activity/transfers/end_of_block.h"
#include "activity/transfers/transfer_line_filter.h"
#include "foundation/read_line.h"
#include "nc/nc_tokenizer.h"

#include <algorithm>
#include <vector>

namespace ovra {
namespace {

// Stands in the tape start text for the program name; ProgramNameLine replaces each occurrence.
constexpr char kNameMark = 0x0E;

// Two upper-case hex digits, high half first, with a leading zero kept: a sum of 10 gives "0A".
void WriteChecksum(std::ostream& out, const ProgramElement& element)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::uint8_t sum = ElementChecksum(element);
    const char digits[2] = {kHex[sum >> 4], kHex[sum & 0x0F]};
    out.write(digits, 2);
}

void WriteEnd(std::ostream& out, TransferFormat format)
{
    switch (format) {
    case 1: out << "p02" << kEot << '\n'; break;
    case 2:
    case 3:
    case 6:
    case 11: out << "p2\n"; break;
    case 4: out.put(static_cast<char>(0xFF)); break;
    case 5:
    case 9: out << "p2\r\n"; break;
    case 8: out.put('\0'); break;
    case 13: out << "LINKED\n"; break;
    // In these formats a start element is written just like a plain line, so the output does not
    // show where a program begins.
    default: break;  // 7, 10, 12: no separator
    }
}

void WriteData(std::ostream& out, const ProgramElement& element, TransferFormat format)
{
    // The checksum covers the text alone, not the frame around it: in format 2 "G1" sums to 0x47 +
    // 0x31 = 0x78 and is written as "p1G1_78". Formats 4, 8 and 10 carry no checksum, and in
    // format 8 nothing at all follows the text.
    const std::string& text = element.text;
    switch (format) {
    case 1:
        out << "p00" << kStx << text << kEtx;
        WriteChecksum(out, element);
        out << kEot << '\n';
        break;
    case 2:
        out << "p1" << text << '_';
        WriteChecksum(out, element);
        out << '\n';
        break;
    case 3:
    case 7:
        out << text << kEtx;
        WriteChecksum(out, element);
        out << kEot;
        break;
    case 4:
        out << text;
        out.put(static_cast<char>(0xFE));
        break;
    case 5:
    case 9:
        out << text << '_';
        WriteChecksum(out, element);
        out << "\r\n";
        break;
    case 6:
    case 11:
        out << text << '_';
        WriteChecksum(out, element);
        out << '\n';
        break;
    case 8: out << text; break;
    case 10: out << text << '\n'; break;
    case 12:
        out << text << kEtx;
        WriteChecksum(out, element);
        out << '\n';
        break;
    case 13:
        out << kStx << text << kEtx;
        WriteChecksum(out, element);
        out << kEot << '\n';
        break;
    default: break;
    }
}

// The tape mark of the input: "%" when the tape end holds one, else the whole
// tape end text.
std::string TapeMarkOf(const ProgramTextForm& form)
{
    // Lines are read without their endings, so a tape end such as "%" with a line feed could not
    // be found in one; the bare "%" can.
    return form.tape_end.find('%') != std::string::npos ? std::string("%") : form.tape_end;
}

// An empty part counts as contained in every text.
bool Contains(std::string_view text, std::string_view part)
{
    return part.size() <= text.size() && text.find(part) != std::string_view::npos;
}

// A first line that holds the first or last character of the tape mark is the
// program's own tape mark line, which the name line replaces.
bool IsTapeMarkLine(std::string_view line, std::string_view tape_mark)
{
    // front() and back() need a non-empty text; without a tape mark no line counts as one.
    if (tape_mark.empty()) return false;
    return line.find(tape_mark.front()) != std::string_view::npos ||
           line.find(tape_mark.back()) != std::string_view::npos;
}

// The line loop shared by the text writers.
class TransferLineLoop {
public:
    // The form and both streams are held by reference and must outlive the loop.
    TransferLineLoop(std::ostream& out, const ProgramTextForm& form, std::istream& in, TransferFormat format)
        : out_(out), form_(form), in_(in), format_(format), end_of_block_(EndOfBlockText(form.end_of_block))
    {
    }

    // `line` holds the first line to handle when `first_line_pending` is set.
    void Run(std::string line, bool first_line_pending, std::string_view tape_mark, std::string_view header,
             bool started, std::string_view start_text, bool comment_lines_only)
    {
        // A line the caller has already read passes through the same filter and tests as those
        // read here.
        bool pending = first_line_pending;
        for (;;) {
            if (!pending && !ReadLineAnyEnding(in_, line)) return;
            pending = false;
            // Filtering comes first, so the start text, the stop character and the tape mark are
            // all looked for in the filtered line.
            FilterTransferLine(line, form_.transmit, format_, tokens_);

            bool starting_line = false;
            if (!started) {
                // Lines before the one with the start text are read and dropped.
                if (!Contains(line, start_text)) continue;
                started = true;
                starting_line = true;
            }
            bool last_line = false;
            // The stop character and what follows it are cut off: with ";" the line "G1;M2"
            // becomes "G1". This precedes the tape mark search, so a mark behind the character is
            // not seen.
            if (form_.char_qu) {
                const std::size_t end = line.find(*form_.char_qu);
                if (end != std::string::npos) {
                    line.resize(end);
                    last_line = true;
                }
            }
            // The starting line is exempt: a program that starts with "%O1234" would otherwise end
            // on its own first line.
            if (!tape_mark.empty() && !starting_line) {
                const std::size_t mark = line.find(tape_mark);
                if (mark != std::string::npos) {
                    // Only the text before the mark goes out, without an end of block: "M30%"
                    // gives "M30", and the caller decides what follows.
                    out_.write(line.data(), static_cast<std::streamsize>(mark));
                    return;
                }
            }
            // A line with at least one comment token is kept whole. With no tokens none_of is
            // true, so typed formats write no lines in this mode.
            if (comment_lines_only && std::none_of(tokens_.begin(), tokens_.end(), [](const NcToken& token) {
                    return token.kind == nc_kind::kComment;
                })) {
                continue;
            }
            // The header has already been written with the start text in it; writing this line too
            // would send the program's start twice.
            if (starting_line && Contains(header, start_text)) continue;
            out_ << line << end_of_block_;
            if (last_line) return;
        }
    }

private:
    std::ostream& out_;
    const ProgramTextForm& form_;
    std::istream& in_;
    TransferFormat format_;
    std::string_view end_of_block_;
    std::vector<NcToken> tokens_;  // left empty for the typed formats
};

}  // namespace

ProgramTextForm TextFormOf(const DncConfiguration& dnc)
{
    ProgramTextForm form;
    form.tape_start = dnc.tape_start;
    form.tape_end = dnc.tape_end;
    form.char_qu = dnc.char_qu;
    form.value_nu = dnc.value_nu;
    form.end_of_block = dnc.end_of_block;
    form.transmit = dnc.transmit;
    return form;
}

std::ostream& WriteProgramSeparator(std::ostream& out, const ProgramElement& element, TransferFormat format)
{
    // Nothing is written for a bad format or kind; failbit tells the caller, and setstate throws
    // if the stream has that exception enabled.
    const bool known_format = format >= kFirstTypedFormat && format <= kLastTypedFormat;
    if (!known_format || element.kind == kElementUnknown || element.kind > kElementStart) {
        out.setstate(std::ios_base::failbit);
        return out;
    }
    // A start element needs both parts, separator first: in format 6 "O1" gives "p2" and then
    // "O1_80", each ended by a line feed.
    if (element.kind == kElementEnd || element.kind == kElementStart) WriteEnd(out, format);
    if (element.kind == kElementLine || element.kind == kElementStart) WriteData(out, element, format);
    return out;
}

void ReplaceLineFeeds(std::string& text, std::string_view end_of_block)
{
    if (end_of_block == "\n" || text.find('\n') == std::string::npos) return;
    std::string replaced;
    replaced.reserve(text.size() + 8);
    // The text is walked once into a new string, so a line feed inside `end_of_block` itself is
    // not replaced again.
    for (const char c : text) {
        if (c == '\n') {
            replaced.append(end_of_block);
        } else {
            replaced.push_back(c);
        }
    }
    text = std::move(replaced);
}

std::string ProgramNameLine(const ProgramTextForm& form, std::string_view name)
{
    std::string program_name(name);
    // The counterpart of the dots MapReceivedName puts in: with this tape start "O100.MPF" is
    // written as "O100_MPF".
    if (form.tape_start.size() > 3 && form.tape_start.starts_with("%_N_")) {
        std::replace(program_name.begin(), program_name.end(), '.', '_');
    }
    std::string line;
    for (const char c : form.tape_start) {
        if (c == kNameMark) {
            line += program_name;
        } else {
            line.push_back(c);
        }
    }
    // Done after the name is in place, so line feeds from the tape start and from the name are
    // treated alike.
    ReplaceLineFeeds(line, EndOfBlockText(form.end_of_block));
    return line;
}

std::string TapeEndText(const ProgramTextForm& form)
{
    std::string text = form.tape_end;
    ReplaceLineFeeds(text, EndOfBlockText(form.end_of_block));
    return text;
}

void WriteProgramNameLine(std::ostream& out, const ProgramTextForm& form, std::string_view name)
{
    // An end of block is written even when the name line is empty.
    out << ProgramNameLine(form, name) << EndOfBlockText(form.end_of_block);
}

void WriteTapeEnd(std::ostream& out, const ProgramTextForm& form) { out << TapeEndText(form); }

void WriteNulCharacters(std::ostream& out, const ProgramTextForm& form)
{
    // Zero or a negative count writes nothing.
    for (std::int32_t i = 0; i < form.value_nu; ++i) out.put('\0');
}

void WriteTextPair(std::ostream& out, std::string_view first, std::string_view second) { out << first << second; }

void WriteProgramText(std::ostream& out, const ProgramTextForm& form, std::istream& in, std::string_view name,
                      TransferFormat format, std::string_view start_text, bool comment_lines_only)
{
    const std::string_view end_of_block = EndOfBlockText(form.end_of_block);
    const std::string name_line = ProgramNameLine(form, name);
    const std::string tape_mark = TapeMarkOf(form);
    std::string first;
    // The first line is read ahead because it decides who supplies the name line: the program or
    // the settings.
    const bool read = static_cast<bool>(ReadLineAnyEnding(in, first));

    TransferLineLoop loop(out, form, in, format);
    if (name_line.empty() || Contains(first, name_line)) {
        // The program brings its own name line: it is written as it is.
        out << first << end_of_block;
        // The first line has bypassed the loop, so its start text is checked here; if it holds it,
        // copying begins with the next line.
        loop.Run(std::string(), false, tape_mark, first, start_text.empty() || Contains(first, start_text),
                 start_text, comment_lines_only);
    } else {
        out << name_line << end_of_block;
        // The program's own mark line is dropped in favour of the name line, but a start text in
        // it still counts as found.
        if (!read || IsTapeMarkLine(first, tape_mark)) {
            loop.Run(std::string(), false, tape_mark, name_line,
                     start_text.empty() || Contains(first, start_text), start_text, comment_lines_only);
        } else {
            // An ordinary first line belongs to the program and goes to the loop as pending, where
            // it is filtered and tested for the start text like the others.
            loop.Run(std::move(first), true, tape_mark, name_line, start_text.empty(), start_text,
                     comment_lines_only);
        }
    }
    // The loop leaves out the input's tape mark, so the configured tape end does not double it.
    WriteTapeEnd(out, form);
}

void WriteProgramTextPart(std::ostream& out, const ProgramTextForm& form, std::istream& in, std::string_view name,
                          TransferFormat format, int mode, std::string_view start_text)
{
    // Mode 2 writes a complete program with name line and tape end; the other modes write lines
    // only.
    if (mode == 2) {
        WriteProgramText(out, form, in, name, format, start_text, false);
        return;
    }
    TransferLineLoop loop(out, form, in, format);
    if (mode == 1) {
        const std::string tape_mark = TapeMarkOf(form);
        std::string first;
        const bool read = static_cast<bool>(ReadLineAnyEnding(in, first));
        // The program's own mark line is skipped, and the loop stops at the next mark. The empty
        // header means a line with the start text is itself written.
        const bool pending = read && !IsTapeMarkLine(first, tape_mark);
        loop.Run(std::move(first), pending, tape_mark, {}, start_text.empty(), start_text, false);
        return;
    }
    // Without a tape mark nothing is taken as one: a "%" line is copied like the others and does
    // not end the program.
    loop.Run(std::string(), false, {}, {}, start_text.empty(), start_text, false);
}

}  // namespace ovra

/*
 * Reads program files one element at a time in thirteen transfer formats, and works out which
 * format a file uses. Detection tries the leading bytes, then text markers, then fixed positions,
 * and leaves the stream wherever its last test stopped, so PositionElementStream has to run before
 * the first ReadTypedElement. A successful read turns one line, delimited piece or fixed-size
 * record into a data, end or unknown element; a checksum mismatch also gives an unknown element,
 * with the error message as its text. Callers loop on the stream state. Formats 3 and 10 compare
 * with the text of the previous read, so the same element object must be passed again.
 */
#include "activity/transfers/program_element.h"

#include "foundation/read_line.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

namespace ovra {
namespace {

// Payload limit of the typed formats and also the record length of format 8: 128 hex digits carry
// one 64-byte block.
constexpr std::size_t kMaxElementText = 128;
constexpr std::streamoff kGbiMarkerSearchStart = 3424;
constexpr std::streamoff kFormat9HeaderSize = 369;
// The cast makes this comparable with the char that get() delivers: where char is signed, the byte
// 0xAB reads as -85 and would never equal the int 0xAB.
constexpr char kGbiHeaderEnd = static_cast<char>(0xAB);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool BeginsWithDigit(const std::string& text) { return !text.empty() && IsDigit(text.front()); }

std::optional<std::size_t> FindSeparator(const std::string& text, std::string_view separators)
{
    const std::size_t position = text.find_first_of(separators);
    if (position == std::string::npos) return std::nullopt;
    return position;
}

constexpr std::string_view kEtxOnly("\x03", 1);
constexpr std::string_view kUnderscoreOrEtx("_\x03", 2);

void SetUnknown(ProgramElement& element)
{
    element.kind = kElementUnknown;
    element.text.assign(kUnknownElementText);
}

void SetEnd(ProgramElement& element)
{
    element.kind = kElementEnd;
    element.text.clear();
}

// A data element whose payload is `text`, checked against the checksum after
// the first of `separators` (none: the text is only cut).
void SetChecked(ProgramElement& element, std::uint8_t kind, std::string text, std::string_view separators)
{
    element.kind = kind;
    element.text = std::move(text);
    // When the format has separators but this text contains none, FindSeparator returns nothing,
    // so the element is accepted unchecked and keeps its kind.
    CheckElementChecksum(element, separators.empty() ? std::nullopt : FindSeparator(element.text, separators));
}

// Formats 3 and 10: a new program starts where the first character changes.
std::uint8_t KindByFirstCharacter(const ProgramElement& previous, const std::string& text)
{
    // The new text must not be empty; callers ensure that with BeginsWithDigit. After a "31..."
    // text, "32..." continues the program and "11..." starts another, as does anything that
    // follows an empty text.
    const bool same = !previous.text.empty() && previous.text.front() == text.front();
    return same ? kElementLine : kElementStart;
}

// Formats 7 and 12: these prefixes open a program.
std::uint8_t KindByPrefix(const std::string& text)
{
    const std::string_view view(text);
    return view.starts_with("11") || view.starts_with("31") || view.starts_with("20") ? kElementStart : kElementLine;
}

void RemoveTrailingEot(std::string& text)
{
    if (!text.empty() && text.back() == kEot) text.pop_back();
}

// Formats 1, 2, 13, 5, 6, 9 and 11: one line, matched by its prefix.
void ReadLineElement(std::istream& in, ProgramElement& element, TransferFormat format)
{
    // Set before reading, so that a line matching no prefix, or a failed read, does not leave the
    // previous element's contents behind.
    SetUnknown(element);
    std::string line;
    if (!ReadLineAnyEnding(in, line)) return;
    const std::string_view view(line);
    switch (format) {
    case 1:
        if (view.starts_with("p02")) {
            SetEnd(element);
        } else if (view.starts_with("p00")) {
            std::string text = line.substr(line.size() > 3 && line[3] == kStx ? 4 : 3);
            // Matters for lines without a separator, where the EOT would otherwise count as
            // payload; after a checksum the digit loop stops at it anyway.
            RemoveTrailingEot(text);
            SetChecked(element, kElementLine, std::move(text), kEtxOnly);
        }
        return;
    case 2:
        if (view.starts_with("p2")) {
            SetEnd(element);
        } else if (view.starts_with("p1")) {
            SetChecked(element, kElementLine, line.substr(line.size() > 2 && line[2] == kStx ? 3 : 2),
                       kUnderscoreOrEtx);
        }
        return;
    case 13:
        // A data line is recognised first: its frame starts with STX, while
        // the separator never does, so data that happens to contain "LINKED"
        // still reads back as data.
        if (view.starts_with(kStx)) {
            std::string text = line;
            RemoveTrailingEot(text);
            text.erase(0, 1);
            SetChecked(element, kElementLine, std::move(text), kEtxOnly);
        } else if (line.size() >= 6 && view.find("LINKED") != std::string_view::npos) {
            SetEnd(element);
        }
        return;
    default:  // 5, 6, 9, 11
        if (view.starts_with("p2")) {
            SetEnd(element);
        } else if (BeginsWithDigit(line)) {
            SetChecked(element, kElementLine, std::move(line), kUnderscoreOrEtx);
        }
        return;
    }
}

// Up to the next `delimiter`, which is taken and not stored. False when the
// read failed (nothing left).
bool ReadUpTo(std::istream& in, std::string& text, char delimiter)
{
    return static_cast<bool>(std::getline(in, text, delimiter));
}

void ReadFormat8(std::istream& in, ProgramElement& element)
{
    using Traits = std::istream::traits_type;
    // At the end of the file peek sets only eofbit, and the read below then fails with a count of
    // 0. After a short last record eofbit is already set, so peek itself fails and the next line
    // returns.
    const Traits::int_type next = in.peek();
    if (!in) return;
    if (next == 0) {
        in.get();
        SetEnd(element);
        return;
    }
    std::array<char, kMaxElementText> record{};
    in.read(record.data(), record.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) return;  // failbit is set: the caller's loop ends
    // A short record at the end of the file still counts: keep eofbit only, so
    // the caller handles it and the next read ends the loop.
    if (got < record.size() && !in.bad()) in.clear(in.rdstate() & ~std::ios_base::failbit);
    element.kind = kElementLine;
    element.text.assign(record.data(), got);
}

}  // namespace

std::uint8_t ElementChecksum(std::string_view text)
{
    // The sum wraps at 256, which keeps it within the two hex digits a line can carry: "31" gives
    // 0x33 + 0x31 = 0x64.
    std::uint8_t sum = 0;
    for (const char c : text) sum = static_cast<std::uint8_t>(sum + static_cast<unsigned char>(c));
    return sum;
}

std::uint8_t ElementChecksum(const ProgramElement& element) { return ElementChecksum(element.text); }

// Splits the text at the separator into payload and received checksum, then compares that with the
// sum of the payload. On a match only the payload stays in the element; otherwise the kind becomes
// unknown and the message replaces the text.
void CheckElementChecksum(ProgramElement& element, std::optional<std::size_t> separator)
{
    std::string& text = element.text;
    if (!separator) {
        if (text.size() > kMaxElementText) text.resize(kMaxElementText);
        return;
    }
    // Copied before the resize below, which cuts the checksum digits off the text.
    const std::string field = *separator < text.size() ? text.substr(*separator + 1) : std::string();
    text.resize(std::min({kMaxElementText, *separator, text.size()}));

    // At most two significant digits fit: a digit is refused once the value
    // has reached 16.
    unsigned received = 0;
    bool any_digit = false;
    bool overflow = false;
    for (const char c : field) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else {
            break;
        }
        // Leading zeros do no harm because the value is tested, not the digit count: "064" gives
        // 100, while "164" stands at 22 after two digits and is refused at the third.
        if (received >= 16) {
            overflow = true;
            break;
        }
        received = received * 16 + digit;
        any_digit = true;
    }
    const unsigned calculated = ElementChecksum(text);
    if (any_digit && !overflow && received == calculated) return;
    // A missing or overlong checksum is reported as 0, and it fails even when the calculated sum
    // is 0 too.
    if (!any_digit || overflow) received = 0;
    element.kind = kElementUnknown;
    text = "Checksum error, " + std::to_string(received) + " does not match calculated value " +
           std::to_string(calculated);
}

void RewindStream(std::istream& in)
{
    // The flags must go first: seekg does not move a stream whose failbit is set, which is the
    // normal state after reading to the end.
    in.clear();
    in.seekg(0);
}

void PositionElementStream(std::istream& in, TransferFormat format)
{
    RewindStream(in);
    if (format == 5) {
        in.seekg(kGbiMarkerSearchStart);
        char c = 0;
        // Stops just behind the marker, where the first element begins. If there is no marker the
        // stream ends up failed, so the next read delivers no element.
        while (in.get(c) && c != kGbiHeaderEnd) {
        }
    } else if (format == 9) {
        in.seekg(kFormat9HeaderSize);
    }
}

std::istream& ReadTypedElement(std::istream& in, ProgramElement& element, TransferFormat format)
{
    std::string text;
    switch (format) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 9:
    case 11:
    case 13: ReadLineElement(in, element, format); break;
    case 3:
    case 7:
        if (!ReadUpTo(in, text, kEot)) break;
        if (!BeginsWithDigit(text)) {
            SetUnknown(element);
        } else {
            // The kind has to be worked out before SetChecked, which overwrites the previous text
            // that KindByFirstCharacter looks at and moves the new one away.
            const std::uint8_t kind = format == 3 ? KindByFirstCharacter(element, text) : KindByPrefix(text);
            SetChecked(element, kind, std::move(text), format == 3 ? kUnderscoreOrEtx : kEtxOnly);
        }
        break;
    case 4: {
        const auto next = in.peek();
        if (!in) break;
        // Compared as an int, so the byte 0xFF (255) stays distinct from the end of the file (-1),
        // which falls through to ReadUpTo and fails there.
        if (next == 0xFF) {
            in.get();
            SetEnd(element);
            break;
        }
        if (!ReadUpTo(in, text, static_cast<char>(0xFE))) break;
        if (BeginsWithDigit(text)) {
            SetChecked(element, kElementLine, std::move(text), {});
        } else {
            SetUnknown(element);
        }
        break;
    }
    case 8: ReadFormat8(in, element); break;
    case 10:
    case 12:
        if (!ReadLineAnyEnding(in, text)) break;
        if (!BeginsWithDigit(text)) {
            SetUnknown(element);
        } else {
            const std::uint8_t kind = format == 10 ? KindByFirstCharacter(element, text) : KindByPrefix(text);
            SetChecked(element, kind, std::move(text), format == 10 ? std::string_view() : kEtxOnly);
        }
        break;
    // Failing the stream ends the caller's read loop for an undetected format (0) or an
    // unsupported one; otherwise it would repeat without consuming input.
    default: in.setstate(std::ios_base::failbit); break;
    }
    return in;
}

// ---------------------------------------------------------------------------
// Format detection

namespace {

// Reads bytes as a Windows text stream would: CR LF comes back as LF, and a
// 0x1A that is the last byte reads as the end. Seeks go to byte positions.
class TextModeReader {
public:
    static constexpr int kEnd = -1;

    explicit TextModeReader(std::istream& in) : in_(in) {}

    int Get()
    {
        const int c = in_.get();
        if (c == std::char_traits<char>::eof()) return kEnd;
        if (c == '\r' && in_.peek() == '\n') return in_.get();
        if (c == 0x1A && in_.peek() == std::char_traits<char>::eof()) return kEnd;
        return c;
    }

    void Seek(std::streamoff position)
    {
        in_.clear();
        in_.seekg(position);
    }

private:
    std::istream& in_;
};

constexpr std::streamoff kProbeOffset = 128;

// Markers of the typed text formats within the first 256 characters.
std::optional<TransferFormat> DetectByTextMarkers(TextModeReader& reader)
{
    for (int attempt = 0; attempt < 256; ++attempt) {
        const int c = reader.Get();
        if (c == TextModeReader::kEnd) break;
        if (c == 0xFF) return 4;
        if (c != 'p') continue;
        const int second = reader.Get();
        if (second == '0') return 1;
        if (second != '2') continue;
        // The character after "p2" is normally its line ending, and CR LF counts as one here. So
        // "p2", CR LF, "p1" gives format 2, while "p2", CR LF and a digit gives 11.
        if (reader.Get() == kEot) return 13;
        return reader.Get() == 'p' ? 2 : 11;
    }
    return std::nullopt;
}

TransferFormat DetectByFixedPositions(TextModeReader& reader, TransferFormat fallback)
{
    reader.Seek(0);
    const int first = reader.Get();
    bool stx = false;
    if (first == '!') {
        fallback = 6;
    } else if (first == '3') {
        // Format 10 lines are 128 characters with no checksum, so the line ending sits at offset
        // 128.
        reader.Seek(kProbeOffset);
        if (reader.Get() == '\n') return 10;
    } else if (first == kStx) {
        stx = true;
    }
    // Without a leading STX, 128 payload characters put ETX at offset 128, followed by two
    // checksum digits and then EOT or a line ending. A leading STX shifts ETX to 129, which the
    // second Get reads.
    reader.Seek(kProbeOffset);
    if (reader.Get() == kEtx) {
        reader.Get();
        reader.Get();
        const int third = reader.Get();
        if (third == kEot) return 7;
        if (third == '\n') return 12;
    } else if (reader.Get() == kEtx && stx) {
        return 13;
    }
    return fallback;
}

}  // namespace

TransferFormat DetectTransferFormat(std::istream& in)
{
    TransferFormat fallback = 0;
    RewindStream(in);
    std::array<char, 256> head{};
    in.read(head.data(), head.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    const std::string_view bytes(head.data(), got);
    if (got > 0) {
        // These tests precede the marker scan because binary content may hold a 0xFF or a "p0" by
        // chance, which the scan would take for format 4 or 1.
        if (bytes[0] == '\0') return 8;
        if (bytes.starts_with("GBI")) {
            in.clear();
            in.seekg(kGbiMarkerSearchStart);
            char c = 0;
            while (in.get(c)) {
                if (c == kGbiHeaderEnd) return 5;
            }
            // The header matched but its end marker was not found, so 5 is returned only if no
            // later test recognises another format.
            fallback = 5;
        } else if (bytes.starts_with("\x15\xA3") || bytes.starts_with("\x0E\x79")) {
            return 9;
        }
    }
    TextModeReader reader(in);
    reader.Seek(0);
    if (const auto marked = DetectByTextMarkers(reader)) return *marked;
    return DetectByFixedPositions(reader, fallback);
}

TransferFormat DetectTransferFormat(const std::filesystem::path& path)
{
    if (path.empty()) return 0;
    // Binary mode keeps the fixed offsets equal to byte positions; TextModeReader does the line
    // ending translation itself.
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return 0;
    return DetectTransferFormat(in);
}

// An empty line returns true with empty text, and a last line without an ending still counts;
// false means that nothing was left to read.
bool ReadFileLineAnyEnding(std::FILE* file, std::string& line)
{
    line.clear();
    for (;;) {
        const int c = std::fgetc(file);
        if (c == EOF) return !line.empty();
        if (c == '\n' || c == '\r') {
            const int next = std::fgetc(file);
            // CR and LF add up to 23 in either order, so both pairs are taken as one ending. Two
            // LFs give 20, so the second is put back and read as an empty line.
            if (next != EOF && c + next != '\n' + '\r') std::ungetc(next, file);
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
}

}  // namespace ovra

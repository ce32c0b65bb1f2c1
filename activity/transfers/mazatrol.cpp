/*
 * Reads and builds Mazatrol programs, handled here as elements that carry mostly hex text. The
 * table kModels says where a machine model keeps its program name and work numbers, and the
 * functions reach it through LayoutOf. For reading, MazatrolProgramInfo::Feed takes the elements
 * in file order, settles the model and keeps the directory and name blocks, which WorkNumber and
 * ProgramName decode when asked. For writing, constant blocks are copied, patched with a name or a
 * number and written out in a fixed order.
 */
#include "activity/transfers/mazatrol.h"

#include "activity/transfers/program_writers.h"
#include "foundation/clock.h"
#include "foundation/time_format.h"
#include "foundation/time_ticks.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <initializer_list>
#include <vector>

namespace ovra {
namespace {

// The constant blocks (128 hex digits each) from which reply programs and
// linked downloads are built. kK1..kK6: count blocks (models 7, 14, 8, 9, 10,
// 13); kK7: linked-download directory; kK8..kK10: directories carrying work
// number 8888; kK11: third header block; kK12..kK17: name blocks (models 7, 8,
// 9, 10, 13, 14); kK18..kK27: body blocks; kK28: program closing block; kK29:
// final block.
constexpr std::string_view kK1 =
    "31110000000100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK2 =
    "31170000000100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK3 =
    "31210000000100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK4 =
    "31150000000100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK5 =
    "31220000000100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK6 =
    "31230000000100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK7 =
    "30000000010000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK8 =
    "300022B8010000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK9 =
    "300022B8000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK10 =
    "3000000022B801000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK11 =
    "32000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK12 =
    "1100010001003222B80B273132333435363738393031320000000000000001000000000000000000000000000000000000000000000000000000000000001101";
constexpr std::string_view kK13 =
    "1100010001003222B800003132333435363738393031000000000000000000000000000000000000000000000000000000000000000000000000000000002101";
constexpr std::string_view kK14 =
    "1100010001003222B80B273132333435363738393031323334353600000000000000000000000000000000000000000001000000000000000000000000001501";
constexpr std::string_view kK15 =
    "11000100010032000022B80B26313233343536373839303132333435360000000000000000000000000000000000000000000000000000000000000000002201";
constexpr std::string_view kK16 =
    "11000100010032000022B81553313233000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000002301";
constexpr std::string_view kK17 =
    "11000100010032000022B80C55101234567890123456000000000000000000000000000000000000000000100001001001000000000000000000000000001701";
constexpr std::string_view kK18 =
    "1000003C000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK19 =
    "1000013C000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK20 =
    "1000023C000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK21 =
    "1000033C000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK22 =
    "1000040A000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK23 =
    "10000532010000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK24 =
    "10000610000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK25 =
    "10000032010000000040000000000000000000000100000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK26 =
    "10000032010000000040000000000200000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK27 =
    "10000032010000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK28 =
    "12000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view kK29 =
    "20000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000";

// How the digits of a work number stand in the block: 8888 is 0x22B8, written 22B8 as read and
// B822 when swapped.
enum class WorkNumberOrder { AsRead, Swapped };

// Where one model keeps its fields. Offsets and widths count characters of the block text, so a
// hex-encoded byte takes two of them.
struct ModelLayout {
    MazatrolField name;
    std::size_t directory_offset;  // of entry 0; entry k is 16 hex characters further
    std::size_t directory_width;
    WorkNumberOrder order;         // Swapped: a 16-bit number, entry 0 only
    // Compared with block_count, which is 1 at the first data block of the file.
    std::uint64_t directory_block; // which data block holds the work numbers
    std::uint8_t program_type;     // written into the format 5 file header
};

// Models 1 to 14; index 0 serves 0 and any unknown model.
constexpr std::array<ModelLayout, 15> kModels = {{
    {{22, 22}, 4, 4, WorkNumberOrder::AsRead, 2, 6},    // 0 / unknown
    {{62, 22}, 20, 4, WorkNumberOrder::AsRead, 1, 4},   // 1
    {{22, 22}, 4, 4, WorkNumberOrder::AsRead, 2, 1},    // 2
    {{62, 22}, 4, 4, WorkNumberOrder::Swapped, 1, 5},   // 3
    {{8, 3}, 14, 4, WorkNumberOrder::Swapped, 1, 2},    // 4: name as raw text
    {{32, 23}, 8, 4, WorkNumberOrder::Swapped, 1, 6},   // 5
    {{22, 22}, 4, 4, WorkNumberOrder::AsRead, 2, 6},    // 6
    {{22, 22}, 4, 4, WorkNumberOrder::AsRead, 2, 7},    // 7
    {{22, 22}, 4, 4, WorkNumberOrder::AsRead, 2, 3},    // 8
    {{22, 32}, 4, 4, WorkNumberOrder::AsRead, 2, 14},   // 9
    {{26, 32}, 4, 8, WorkNumberOrder::AsRead, 2, 15},   // 10
    {{32, 22}, 4, 4, WorkNumberOrder::Swapped, 1, 6},   // 11
    {{28, 32}, 8, 4, WorkNumberOrder::AsRead, 2, 6},    // 12: name as raw text after a length
    {{26, 96}, 4, 8, WorkNumberOrder::AsRead, 2, 17},   // 13
    {{28, 32}, 6, 6, WorkNumberOrder::AsRead, 2, 16},   // 14: name as raw text after a length
}};

// Maps an unknown model to entry 0, so the lookup stays inside the table for a number above 14.
const ModelLayout& LayoutOf(MazatrolModel model) { return kModels[model < kModels.size() ? model : 0]; }

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The leading hex digits of `text` as a number no larger than `limit`; none
// without a digit or when the value would pass the limit.
std::optional<std::uint32_t> LeadingHex(std::string_view text, std::uint32_t limit)
{
    // 64 bits wide, so that multiplying by 16 cannot wrap before the limit is tested, even with a
    // limit of 0xFFFFFFFF. Reading ends at the first character that is no digit: 12G4 gives 0x12.
    std::uint64_t value = 0;
    bool any = false;
    for (const char c : text) {
        const int digit = HexValue(c);
        if (digit < 0) break;
        value = value * 16 + static_cast<unsigned>(digit);
        if (value > limit) return std::nullopt;
        any = true;
    }
    if (!any) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// Its own inverse: 0x22B8 becomes 0xB822 and back, so reading and writing share it.
std::uint16_t SwapBytes(std::uint16_t value) { return static_cast<std::uint16_t>((value >> 8) | (value << 8)); }

// Index of the "3" marker after a work number field.
std::size_t MarkerIndex(MazatrolModel model, const MazatrolField& field)
{
    // For model 7 and entry 0 this is 4 + 4 + 8 = 16, the start of the next 16-character slot; for
    // model 13 it is 4 + 8 + 4, the same place.
    return field.start + field.width + (model == 13 || model == 14 ? 4 : 8);
}

ProgramElement Block(std::string_view text) { return ProgramElement{kElementLine, std::string(text)}; }

// A name block with the name put over the block text at `position`: hex
// encoded (models 7 to 10, padded with spaces or cut to `length`) or as the
// characters themselves followed by spaces (models 13 and 14, cut to `length`).
ProgramElement NameBlock(std::string_view block, std::string_view name, std::size_t position, std::size_t length,
                         bool hex)
{
    // For model 7 the name AB is padded to 12 characters and becomes 4142 followed by ten times
    // 20, which is 24 characters.
    std::string field(name.substr(0, length));
    field.resize(length, ' ');
    if (hex) field = BytesToHex(field);
    ProgramElement element = Block(block);
    // Replaces as many characters as it inserts, so the block keeps its length. The field must lie
    // inside the block, as it does for the positions WriteMazatrolReplyProgram passes.
    element.text.replace(position, field.size(), field);
    return element;
}

void Put(std::ostream& out, std::string_view bytes) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); }

void PutZeros(std::ostream& out, std::size_t count)
{
    static constexpr std::array<char, 512> kZeros{};
    while (count > 0) {
        // Full chunks first and then the rest: 2143 zeros take four writes of 512 and one of 95.
        const std::size_t chunk = std::min(count, kZeros.size());
        out.write(kZeros.data(), static_cast<std::streamsize>(chunk));
        count -= chunk;
    }
}

std::string HeaderComment(std::string_view comment)
{
    // A comment above 256 characters is not cut but replaced as a whole by a text with the current
    // time, just like an empty one.
    if (!comment.empty() && comment.size() <= 256) return std::string(comment);
    const std::time_t now = static_cast<std::time_t>(NowTicks() / kTicksPerSecond);
    return FormatTimeT("<<from OvraDNC %m/%d/%y %H:%M >>", now, false);
}

}  // namespace

MazatrolField MazatrolNameField(MazatrolModel model) { return LayoutOf(model).name; }

MazatrolField MazatrolWorkNumberField(MazatrolModel model, std::size_t k)
{
    // Slots are 16 characters apart: entry 2 of model 7 starts at 16 * 2 + 4 = 36. Nothing is
    // checked against a block here, so callers compare the field with the text they have.
    const ModelLayout& layout = LayoutOf(model);
    return {16 * k + layout.directory_offset, layout.directory_width};
}

bool HexToBytes(std::string_view hex, std::string& bytes)
{
    bytes.clear();
    bytes.reserve(hex.size() / 2);
    // Holds the first digit of a pair until the second arrives. An odd number of digits or a
    // character that is not hex gives false, and bytes may then hold the part decoded so far; an
    // empty text succeeds with no bytes.
    int high = -1;
    for (const char c : hex) {
        const int nibble = HexValue(c);
        if (nibble < 0) return false;
        if (high < 0) {
            high = nibble;
        } else {
            bytes.push_back(static_cast<char>(high * 16 + nibble));
            high = -1;
        }
    }
    return high < 0;
}

std::string BytesToHex(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Without the unsigned cast a byte of 0x80 or more could be negative and index outside the
        // digit table.
        const auto byte = static_cast<unsigned char>(c);
        hex.push_back(kHex[byte >> 4]);
        hex.push_back(kHex[byte & 0x0F]);
    }
    return hex;
}

// Decodes slot k by the model's layout. None stands for a block that is too short, a slot the
// model does not have, digits that cannot be read or an unused later slot, so a caller walking k
// upwards can stop there.
std::optional<std::uint32_t> GetMazatrolWorkNumber(const ProgramElement& directory_block, MazatrolModel model,
                                                   std::size_t k)
{
    const MazatrolField field = MazatrolWorkNumberField(model, k);
    const std::string& text = directory_block.text;
    if (field.start + field.width > text.size()) return std::nullopt;
    const std::string_view digits = std::string_view(text).substr(field.start, field.width);
    if (LayoutOf(model).order == WorkNumberOrder::Swapped) {
        if (k != 0) return std::nullopt;
        const auto value = LeadingHex(digits, 0xFFFF);
        if (!value) return std::nullopt;
        return SwapBytes(static_cast<std::uint16_t>(*value));
    }
    if (k > 8) return std::nullopt;
    const auto value = LeadingHex(digits, 0xFFFFFFFFu);
    // Zero in slot 0 is returned as the number 0; in a later slot it gives none.
    if (!value || (*value == 0 && k > 0)) return std::nullopt;  // an unused entry
    return value;
}

// Writes a work number into slot k, followed by 01 and the 3 marker. The size and width tests come
// before the first change, so false leaves the block as it was.
bool SetMazatrolWorkNumber(ProgramElement& directory_block, MazatrolModel model, std::uint32_t value, std::size_t k)
{
    const MazatrolField field = MazatrolWorkNumberField(model, k);
    std::string& text = directory_block.text;
    // The marker is the last character touched, so this one test covers the number and the 01 as
    // well.
    if (MarkerIndex(model, field) >= text.size()) return false;
    if (LayoutOf(model).order == WorkNumberOrder::Swapped) value = SwapBytes(static_cast<std::uint16_t>(value));

    // Eight digits, high byte first: 8888 gives 000022B8, has 4 significant digits and fits a
    // width of 4. 70000 gives 00011170, has 5 and is refused for that width.
    std::string digits = BytesToHex(std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                                                static_cast<char>(value >> 8), static_cast<char>(value)});
    const std::size_t significant = digits.find_first_not_of('0');
    if (significant != std::string::npos && digits.size() - significant > field.width) return false;
    if (digits.size() > field.width) {
        digits.erase(0, digits.size() - field.width);
    } else {
        digits.insert(0, field.width - digits.size(), '0');
    }
    text.replace(field.start, field.width, digits);
    text.replace(field.start + field.width, 2, "01");
    text[MarkerIndex(model, field)] = '3';
    return true;
}

// Finds the name by the model's layout, then trims it in steps common to the models. None is
// returned when the block is too short, the hex cannot be decoded or nothing is left after
// trimming.
std::optional<std::string> ReadMazatrolProgramName(const ProgramElement& name_block, MazatrolModel model)
{
    const MazatrolField field = MazatrolNameField(model);
    const std::string_view text(name_block.text);
    // A truncated upload may end before the name: that is no name, not an error.
    if (text.size() < field.start) return std::nullopt;

    std::string name;
    if (model == 4) {
        name = text.substr(field.start, field.width);
        name = name.substr(0, name.find(' '));
    } else if (model == 12 || model == 14) {
        // The two hex digits before the name give its length, so 10 means 16 characters. substr
        // cuts a length that runs past the block, and unreadable digits leave the name empty.
        const auto length = LeadingHex(text.substr(field.start - 2, 2), 0xFF);
        if (length) name = text.substr(field.start, *length);
    } else if (!HexToBytes(text.substr(field.start, field.width), name)) {
        return std::nullopt;
    }
    // For a name of nothing but spaces the search gives npos, npos + 1 is 0 and the whole name is
    // erased.
    name.erase(name.find_last_not_of(' ') + 1);
    // Cuts at the first byte outside 0x20 to 0x7F; what follows that byte is dropped with it.
    const auto printable_end = std::find_if(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte >= 0x80;
    });
    name.erase(printable_end, name.end());
    if (name.empty()) return std::nullopt;
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

// Takes the elements of one file in order. The counts are raised first, because the later
// decisions depend on the program and block this element belongs to.
void MazatrolProgramInfo::Feed(const ProgramElement& element)
{
    const std::uint8_t kind = element.kind;
    if (kind == kElementEnd || kind == kElementStart) ++program_count;
    if (kind == kElementLine || kind == kElementStart) ++block_count;
    // A file may begin with data and no separator; that data then belongs to program 1.
    if (program_count == 0 && block_count != 0) program_count = 1;

    // What looked like model 4 is model 5 when a program ends after 2 to 7 blocks.
    if (model == 4 && configured_model == 0 && (kind == kElementEnd || kind == kElementStart) &&
        block_count >= 2 && block_count <= 7) {
        // The directory block can stay, since it is block 1 for both models, but the name block
        // captured for model 4 is not where model 5 keeps its name.
        model = 5;
        name_block.reset();
    }
    if (kind == kElementUnknown || kind == kElementEnd) return;

    // The first data block decides when no model is set. 8 is the fallback, a leading 1 gives 4,
    // and otherwise character 3 chooses: 3111 gives 7 and 3122 gives 10. Detection does not yield
    // 14; a 7 in that place is read as 12.
    if (model == 0 && block_count == 1) {
        const std::string& text = element.text;
        model = 8;
        if (text.starts_with('1')) {
            model = 4;
        } else if (text.size() > 3) {
            switch (text[3]) {
            case '0': {
                // Model 11 holds as long as characters 20 to 23 are zeros; another character there
                // makes it 3.
                model = 11;
                for (std::size_t i = 20; i < 24 && i < text.size(); ++i) {
                    if (text[i] != '0') model = 3;
                }
                break;
            }
            case '1': model = 7; break;
            case '2': model = 10; break;
            case '3': model = 13; break;
            case '5': model = 9; break;
            case '7': model = 12; break;
            default: break;
            }
        }
    }
    // Returns at once, so the directory is not taken for the name as well.
    if (block_count == LayoutOf(model).directory_block) {
        directory_block = element;
        return;
    }
    // The first block that qualifies is kept. Model 4 takes it right after the directory, model 11
    // from program 3 and the others from program 2.
    if (name_block) return;
    if (model == 4 || (program_count == 2 && model != 11) || (program_count == 3 && model == 11)) {
        name_block = element;
    }
}

// Decodes with the model known at the time of the call, so ask after the last element has been
// fed: Feed can still turn 4 into 5.
std::optional<std::uint32_t> MazatrolProgramInfo::WorkNumber(std::size_t k) const
{
    if (!directory_block) return std::nullopt;
    return GetMazatrolWorkNumber(*directory_block, model, k);
}

// Depends on a settled model in the same way as WorkNumber, and gives none when no name block was
// met.
std::optional<std::string> MazatrolProgramInfo::ProgramName() const
{
    if (!name_block) return std::nullopt;
    return ReadMazatrolProgramName(*name_block, model);
}

// Built on the first call and shared from then on, like the three blocks below. The reference is
// const, so a caller that wants to patch a block copies it first.
const ProgramElement& MazatrolCountBlock()
{
    static const ProgramElement block = Block(kK1);
    return block;
}

const ProgramElement& MazatrolDirectoryBlock()
{
    static const ProgramElement block = Block(kK7);
    return block;
}

const ProgramElement& MazatrolHeaderEndBlock()
{
    static const ProgramElement block = Block(kK11);
    return block;
}

const ProgramElement& MazatrolFinalBlock()
{
    static const ProgramElement block = Block(kK29);
    return block;
}

// Writes the file header of format 5; other formats get nothing. The pieces have fixed lengths
// that add up to the 3436 bytes the header itself announces, so a change to one must be made up
// for in another.
void WriteMazatrolHeader(std::ostream& out, TransferFormat format, const MazatrolProgramInfo& info,
                         std::string_view comment)
{
    if (format != 5) return;
    // 2834 bytes come before the comment field and 1 after it, and 2834 + 601 + 1 = 3436.
    constexpr std::size_t kCommentSize = 601;
    const std::uint32_t work_number = info.WorkNumber(0).value_or(0);
    const std::string text = HeaderComment(comment);

    Put(out, "GBIFile");
    Put(out, std::string_view("\x00\x6C\x0D\x00\x00\x66\x09", 7));  // bytes 8-11: the header size 3436
    PutZeros(out, 507);
    out.put(0x01);
    out.put(static_cast<char>(LayoutOf(info.model).program_type));
    out.put(0x01);
    // Low byte first: 8888 goes out as B8 22 00 00.
    for (int shift = 0; shift < 32; shift += 8) out.put(static_cast<char>(work_number >> shift));
    PutZeros(out, 124);
    out.put(0x01);
    PutZeros(out, 31);
    out.put(0x0E);
    PutZeros(out, 2143);
    Put(out, std::string_view("\xDE\x00\x08\x76\x00\x00", 6));
    Put(out, std::string_view(text).substr(0, kCommentSize));
    PutZeros(out, kCommentSize - std::min(text.size(), kCommentSize));
    out.put(static_cast<char>(0xAB));
}

// Builds a small program that carries a text as its name. The blocks are collected first, so a
// model without a template returns before a byte is written. Otherwise the order is separator,
// three header blocks, separator, name and body blocks, separator, final block.
void WriteMazatrolReplyProgram(MazatrolModel model, std::ostream& out, std::string_view name)
{
    const ProgramElement separator{kElementEnd, {}};
    std::vector<ProgramElement> blocks;
    const auto body = [&](std::initializer_list<std::string_view> texts) {
        for (const std::string_view text : texts) blocks.push_back(Block(text));
    };
    // The position and length passed to NameBlock belong to that model's name block. Hex names are
    // measured before encoding, so a length of 12 fills 24 places.
    switch (model) {
    case 7:
        body({kK1, kK8, kK11});
        blocks.push_back(separator);
        blocks.push_back(NameBlock(kK12, name, 24, 12, true));
        body({kK18, kK19, kK20, kK21, kK22, kK23, kK28});
        break;
    case 8:
        body({kK3, kK9, kK11});
        blocks.push_back(separator);
        blocks.push_back(NameBlock(kK13, name, 24, 11, true));
        body({kK26, kK28});
        break;
    case 9:
        body({kK4, kK8, kK11});
        blocks.push_back(separator);
        blocks.push_back(NameBlock(kK14, name, 24, 16, true));
        body({kK18, kK19, kK20, kK21, kK22, kK23, kK28});
        break;
    case 10:
        body({kK5, kK10, kK11});
        blocks.push_back(separator);
        blocks.push_back(NameBlock(kK15, name, 28, 16, true));
        body({kK25, kK28});
        break;
    case 13:
        body({kK6, kK10, kK11});
        blocks.push_back(separator);
        blocks.push_back(NameBlock(kK16, name, 28, 32, false));
        body({kK27, kK28});
        break;
    case 14:
        body({kK2, kK10, kK11});
        blocks.push_back(separator);
        blocks.push_back(NameBlock(kK17, name, 30, 16, false));
        body({kK18, kK19, kK20, kK21, kK22, kK23, kK24, kK28});
        break;
    default: return;  // no reply program for this model
    }
    constexpr TransferFormat kReplyFormat = 1;
    // With this separator the header counts as program 1 and the name block opens program 2, where
    // MazatrolProgramInfo::Feed looks for it.
    WriteProgramSeparator(out, separator, kReplyFormat);
    for (const ProgramElement& element : blocks) WriteProgramSeparator(out, element, kReplyFormat);
    WriteProgramSeparator(out, separator, kReplyFormat);
    WriteProgramSeparator(out, Block(kK29), kReplyFormat);
}

// Answers with a reply program whose name is the status. In production the cycle state is used and
// reply_text is ignored; otherwise reply_text is used, and an empty one gives false with nothing
// written.
bool WriteMazatrolStatusReply(std::ostream& out, const MachineStatus& current, std::string_view reply_text,
                              MazatrolModel model)
{
    std::string_view name = reply_text;
    if (current.state.kind == StateKind::Production) {
        // Both texts fit the shortest name field, the 11 characters of model 8, so neither is cut.
        name = current.cycle == kCycleOn ? "CYCLE ON" : "CYCLE OFF";
    } else if (name.empty()) {
        return false;
    }
    WriteMazatrolReplyProgram(model, out, name);
    return true;
}

}  // namespace ovra

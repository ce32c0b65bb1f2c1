// Arbitrary bytes as an NC program file opened in the editor. The lines read
// into the document's blocks (at read and block sizes the first byte picks)
// must be those of the editor's text-mode reading with piecewise decoding;
// then edits picked by the last bytes, all undone, must give those lines back,
// and all redone, the edited ones.
#include "foundation/text_conversion.h"
#include "nc/line_store.h"
#include "nc/text_edit_document.h"
#include "nc/text_mode_reader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::u16string> Split(const std::u16string& text)
{
    std::vector<std::u16string> lines(1);
    for (const char16_t unit : text) {
        if (unit == u'\n')
            lines.emplace_back();
        else
            lines.back() += unit;
    }
    return lines;
}

// The editor's reading as it has always been: text-mode blocks of 4096 bytes,
// each piece up to the last byte below 0x80 of a block decoded on its own.
std::vector<std::u16string> ReferenceLines(const std::string& path)
{
    ovra::TextModeReader reader;
    if (reader.Open(path))
        std::abort();
    std::u16string text;
    std::string pending, block;
    for (;;) {
        if (reader.ReadBlock(block))
            std::abort();
        const std::size_t old_size = pending.size();
        pending += block;
        const bool last = block.size() < ovra::TextModeReader::kBlockSize;
        std::size_t end = pending.size();
        if (!last) {
            while (end > old_size && static_cast<unsigned char>(pending[end - 1]) >= 0x80)
                --end;
            if (end == old_size)
                end = 0;
        }
        text += ovra::FromUtf8(std::string_view(pending).substr(0, end));
        pending.erase(0, end);
        if (last)
            return Split(text);
    }
}

std::vector<std::u16string> LinesOf(const ovra::TextEditDocument& document)
{
    std::vector<std::u16string> lines;
    for (const ovra::TextLine& line : document.Lines())
        lines.push_back(line.text.ToU16String());
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t shape = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const int fd = ::memfd_create("nc-document-fuzz", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const std::vector<std::u16string> expected = ReferenceLines(path);

    // Reads of a few bytes put a read's end between any two bytes; past 128
    // bytes they are 64 times larger, so a long input does not cost a system
    // call per byte (its ends still fall anywhere as the bytes shift).
    const std::size_t chunks[] = {1, 2, 7, 16, 4096, 65536, 1 << 20, 3};
    const std::size_t chunk = chunks[shape & 7] * (bytes.size() > 128 && chunks[shape & 7] < 16 ? 64 : 1);
    const ovra::LineReadOptions options{chunk, (shape & 8) ? std::size_t{1} + (shape >> 6) : 0};
    const ovra::LineStoreLimits limits = (shape & 16) ? ovra::LineStoreLimits{2, 5} : ovra::LineStoreLimits{};
    if (::lseek(fd, 0, SEEK_SET) != 0)
        std::abort();
    ovra::LineStore lines(limits);
    if (ovra::ReadLineStore(fd, lines, options))
        std::abort();
    std::vector<std::u16string> read;
    for (const ovra::TextLine& line : lines)
        read.push_back(line.text.ToU16String());
    if (read != expected)
        std::abort();

    // File Open, with its own reads, into blocks of the picked size.
    ovra::TextEditDocument document(limits);
    if (!document.OnOpenDocument(path) || LinesOf(document) != expected)
        std::abort();
    ::close(fd);

    // Up to 8 edits, each from two bytes of the input's end.
    const std::u16string pieces[] = {u"", u"X", u"\n", u"G01\nX1", u"\u20ac", u"\u00e9\n\n"};
    std::size_t at = bytes.size();
    for (int edit = 0; edit < 8 && at >= 2; ++edit) {
        const auto a = static_cast<std::uint8_t>(bytes[--at]);
        const auto b = static_cast<std::uint8_t>(bytes[--at]);
        document.SetAnchor(document.PositionAtOffset(a * 37u % (bytes.size() + 2)));
        document.SetCaret(document.PositionAtOffset(b * 53u % (bytes.size() + 2)));
        if (a % 3 == 0)
            document.DeleteSelection(true, b % 2 == 0);
        else
            document.InsertText(pieces[b % std::size(pieces)], true);
    }
    const std::vector<std::u16string> edited = LinesOf(document);
    while (document.CanUndo())
        document.Undo();
    if (LinesOf(document) != expected)
        std::abort();
    while (document.CanRedo())
        document.Redo();
    if (LinesOf(document) != edited)
        std::abort();
    return 0;
}

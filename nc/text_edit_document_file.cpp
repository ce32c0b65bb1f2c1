// Reading and writing the document's file.
#include "nc/text_edit_document.h"

#include "nc/text_mode_reader.h"
#include "foundation/text_conversion.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovra {

namespace {

DocumentFileResult Failure(std::string_view what, const std::filesystem::path& path, std::string_view reason)
{
    return {false, fmt::format("{} \"{}\": {}", what, path.string(), reason)};
}

DocumentFileResult Failure(std::string_view what, const std::filesystem::path& path, const std::error_code& error)
{
    return Failure(what, path, error.message());
}

std::int64_t TicksOf(const struct timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 10'000'000 + time.tv_nsec / 100;
}

// Latin-1 units as UTF-8: ASCII as it is, the rest as two bytes each.
void AppendLatin1AsUtf8(std::string& out, std::string_view latin1)
{
    while (!latin1.empty()) {
        const auto high = std::find_if(latin1.begin(), latin1.end(), [](char c) { return (c & 0x80) != 0; });
        const auto ascii = static_cast<std::size_t>(high - latin1.begin());
        out.append(latin1.substr(0, ascii));
        latin1.remove_prefix(ascii);
        if (!latin1.empty()) {
            const auto unit = static_cast<unsigned char>(latin1.front());
            out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
            latin1.remove_prefix(1);
        }
    }
}

// Writes everything or reports why not.
bool WriteAll(int fd, std::string_view bytes, std::error_code& error)
{
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR)
                continue;
            error = {errno, std::generic_category()};
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

}  // namespace

DocumentFileResult TextEditDocument::OnOpenDocument(const std::filesystem::path& path)
{
    TextModeReader reader;
    if (std::error_code error = reader.Open(path))
        return Failure("Cannot open", path, error);

    // The text is read beside the document's and takes its place only when
    // complete: a read that fails halfway leaves the document as it was, not
    // a cut-off program that a save would write back.
    LineStore lines(m_Lines.Limits());
    try {
        if (std::error_code error = ReadLineStore(reader.Descriptor(), lines))
            return Failure("Cannot read", path, error);
    } catch (const std::exception& error) {
        return Failure("Cannot read", path, error.what());
    }
    DeleteContents();
    m_Lines.swap(lines);
    ++m_TextVersion;
    m_Anchor = m_Caret = EndOfText();
    SetModifiedFlag(false);
    RefreshFileStatus(path);
    return {};
}

DocumentFileResult TextEditDocument::OnSaveDocument(const std::filesystem::path& path)
{
    // An existing file is replaced through a temporary file beside it, so a
    // full disk or a crash halfway never leaves half a program behind.
    std::error_code ignored;
    std::filesystem::path target = std::filesystem::canonical(path, ignored);
    struct stat existing {};
    const bool exists = !ignored && ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (!exists)
        target = path;
    // A program the user may not write stays untouched, as writing it in place would.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return Failure("Cannot create", path, std::error_code(errno, std::generic_category()));

    std::string temporary;
    int fd = -1;
    if (exists) {
        std::string name = ".";   // appended piecewise: GCC 12 at -O3 misreads "." + string (-Wrestrict)
        name += target.filename().string();
        name += ".XXXXXX";
        temporary = (target.parent_path() / name).string();
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd >= 0) {
            // Best effort: an owner that cannot be kept is no reason to refuse the save.
            if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {}
            if (::fchmod(fd, existing.st_mode & 07777) != 0) {}
        } else {
            temporary.clear();   // no room beside it: write the file in place
        }
    }
    if (fd < 0)
        fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return Failure("Cannot create", path, std::error_code(errno, std::generic_category()));

    std::error_code error;
    try {
        constexpr std::size_t kFlushSize = 1 << 20;
        std::string out;
        out.reserve(kFlushSize + 4096);
        std::size_t i = 0;
        for (auto line = m_Lines.begin(); line != m_Lines.end() && !error; ++line, ++i) {
            if (i > 0)
                out.append("\r\n");
            const LineText text = (*line).text;
            if (text.IsWide())
                out.append(ToUtf8(text.Utf16()));
            else
                AppendLatin1AsUtf8(out, text.Latin1());
            if (out.size() >= kFlushSize) {
                WriteAll(fd, out, error);
                out.clear();
            }
        }
        if (!error)
            WriteAll(fd, out, error);
    } catch (const std::exception& conversion) {
        ::close(fd);
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        return Failure("Cannot write", path, conversion.what());
    }
    if (!error && !temporary.empty() && ::fsync(fd) != 0)
        error = {errno, std::generic_category()};
    if (::close(fd) != 0 && !error)
        error = {errno, std::generic_category()};
    if (!error && !temporary.empty() && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = {errno, std::generic_category()};
    if (error) {
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        return Failure("Cannot write", path, error);
    }
    SetModifiedFlag(false);
    RefreshFileStatus(path);
    return {};
}

DocumentFileResult TextEditDocument::InsertFile(const std::filesystem::path& path)
{
    TextModeReader reader;
    if (std::error_code error = reader.Open(path))
        return Failure("Cannot open", path, error);
    std::string bytes;
    if (std::error_code error = reader.ReadAll(bytes))
        return Failure("Cannot read", path, error);
    std::u16string text;
    try {
        text = FromUtf8(std::string_view(bytes));
    } catch (const std::exception& conversion) {
        return Failure("Cannot read", path, conversion.what());
    }
    InsertText(text, true);
    return {};
}

void TextEditDocument::RefreshFileStatus(const std::filesystem::path& path)
{
    if (path.empty())
        return;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return;
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    m_FileStatus.fullName = full.empty() ? path : full;
    m_FileStatus.modifiedTicks = TicksOf(status.st_mtim);
    m_FileStatus.accessedTicks = TicksOf(status.st_atim);
    m_FileStatus.changedTicks = TicksOf(status.st_ctim);
    m_FileStatus.size = static_cast<std::uintmax_t>(status.st_size);
    m_FileStatus.mode = status.st_mode & 07777;
    m_FileStatus.valid = true;
}

}  // namespace ovra

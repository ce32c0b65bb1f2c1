/*
 * Builds the record of one transferred program and settles whether its data is deleted with the
 * last holder. The constructors fill in time and name, then compare the temporary path with the
 * final one purely as text. Only a non-empty temporary path that differs becomes an owned file.
 */
#include "machines/registry/transfer_file.h"

#include "foundation/clock.h"

namespace ovra {

namespace {

// The path text with '\' read as '/', runs of separators as one and a
// trailing separator dropped (a lone root stays).
std::string NormalizedSeparators(const std::filesystem::path& path)
{
    const std::string& text = path.native();
    std::string result;
    result.reserve(text.size());
    // Both separators come out as '/', so a\b//c/ gives a/b/c after the trailing one is dropped
    // below.
    for (char c : text) {
        const bool separator = c == '/' || c == '\\';
        if (separator && !result.empty() && result.back() == '/')
            continue;
        result.push_back(separator ? '/' : c);
    }
    if (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

}  // namespace

bool SamePathElements(const std::filesystem::path& a, const std::filesystem::path& b)
{
    return NormalizedSeparators(a) == NormalizedSeparators(b);
}

TransferFile::TransferFile(std::string_view name_, std::filesystem::path path_,
                           const std::filesystem::path& temporaryPath, std::uint8_t format_,
                           const std::filesystem::path& temporaryBase)
    : time(NowTicks()), format(format_), path(std::move(path_))
{
    // The default name is read from the member `path`, because the parameter path_ has already
    // been moved from.
    if (!name_.empty())
        name = std::string(name_);
    else
        name = path.filename().string();

    const bool separate = !temporaryPath.empty() && !SamePathElements(temporaryPath, path);
    if (!separate) {
        file = MakeSharedTemporaryFile(OvraTemporaryFile(path, false));
        return;
    }
    file = MakeSharedTemporaryFile(OvraTemporaryFile(temporaryPath, true, temporaryBase));
}

TransferFile::TransferFile(std::filesystem::path path_, const std::filesystem::path& temporaryPath,
                           std::uint8_t format_, const std::filesystem::path& temporaryBase)
    : TransferFile(std::string_view{}, std::move(path_), temporaryPath, format_, temporaryBase)
{
}

}  // namespace ovra

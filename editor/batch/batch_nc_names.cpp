#include "editor/batch/batch_nc_names.h"

#include "foundation/text_conversion.h"

#include <climits>
#include <unistd.h>

namespace ovra {
namespace {

// C0 controls, DEL and the C1 controls (where the five bytes Windows-1252
// leaves unassigned land).
bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool EndsNcText(char16_t c) { return c == u'(' || c == u')' || c == u';' || c == u'%' || c == u'"'; }

long NameMax(const std::filesystem::path& folder)
{
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? limit : NAME_MAX;
}

}  // namespace

std::string NameAsNcText(std::string_view name)
{
    std::u16string text = FromUtf8(name);
    for (char16_t& c : text) {
        if (IsControl(c) || EndsNcText(c))
            c = u'_';
    }
    return ToUtf8(text);
}

std::string OkumaHeaderName(const std::filesystem::path& file)
{
    std::string stem = file.stem().native();
    std::erase(stem, ' ');
    return NameAsNcText(stem);
}

std::error_code RenameTarget(const std::filesystem::path& file, std::string_view name, std::filesystem::path& target)
{
    target.clear();
    const std::u16string wide = FromWindows1252(name);
    if (wide.empty() || wide == u"." || wide == u"..")
        return std::make_error_code(std::errc::invalid_argument);
    for (const char16_t c : wide) {
        // "/" and "\" cannot occur: the encoding escapes both.
        if (IsControl(c) || c == u'/')
            return std::make_error_code(std::errc::invalid_argument);
    }
    const std::string utf8 = ToUtf8(wide);
    const std::filesystem::path folder = file.parent_path();
    if (static_cast<long>(utf8.size()) > NameMax(folder))
        return std::make_error_code(std::errc::filename_too_long);
    // One component that is neither "." nor "..": the target lies in the
    // folder itself. An entry of that name (a link included) is never
    // followed, because the rename refuses any existing entry.
    target = folder / utf8;
    if (target.parent_path() != folder || target.filename().native() != utf8) {
        target.clear();
        return std::make_error_code(std::errc::invalid_argument);
    }
    return {};
}

}  // namespace ovra

#include "editor/calculators/base/solver_text.h"

#include "foundation/checked_parse.h"

#include <fmt/format.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace ovra {
namespace {

locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

double ReadLeadingDouble(std::string_view text)
{
    // strtod needs a terminated text; it stops at the first NUL like the
    // Windows call reading a control's text would.
    const std::string terminated(text);
    const locale_t c_locale = CLocale();
    return c_locale != nullptr ? strtod_l(terminated.c_str(), nullptr, c_locale)
                               : std::strtod(terminated.c_str(), nullptr);
}

int ReadLeadingInt(std::string_view text)
{
    return ParseInt32(text).value;
}

std::string FormatSixDecimals(double value)
{
    return fmt::format("{:f}", value);
}

std::string FormatFourDecimals(double value)
{
    return fmt::format("{:.4f}", value);
}

}  // namespace ovra

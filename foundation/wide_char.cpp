#include "foundation/wide_char.h"

#include <locale.h>
#include <wctype.h>

namespace ovra {
namespace {

// Made once and kept for the life of the process; glibc has C.UTF-8 built in.
// Without it the answers fall back to the "C" locale (ASCII only).
locale_t Utf8Locale()
{
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!made)
            made = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
        return made;
    }();
    return locale;
}

// The C library takes a wint_t; a negative int stands for WEOF like in the
// original wide-character calls.
wint_t AsWint(int ch) { return static_cast<wint_t>(ch); }

}  // namespace

bool IsWideSpace(int ch)
{
    return iswspace_l(AsWint(ch), Utf8Locale()) != 0;
}

int ToLowerWide(int ch)
{
    return static_cast<int>(towlower_l(AsWint(ch), Utf8Locale()));
}

int ToUpperWide(int ch)
{
    return static_cast<int>(towupper_l(AsWint(ch), Utf8Locale()));
}

}  // namespace ovra

// Arbitrary bytes through the text conversions, the caret notation and the
// contained path join. Besides crashes and sanitizer reports, the round trips
// that callers rely on are checked: a fault aborts.
#include "foundation/caret_text.h"
#include "foundation/path_containment.h"
#include "foundation/text_conversion.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Valid UTF-8 comes back unchanged; anything else was read as Windows-1252,
    // which never grows a text beyond one unit per byte either way.
    const std::u16string wide = ovra::FromUtf8(bytes);
    if (wide.size() > bytes.size())
        std::abort();
    const std::string back = ovra::ToUtf8(wide);
    if (ovra::FromUtf8(back) != wide)
        std::abort();

    // The same bytes as UTF-16 code units, lone surrogates included.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    (void)ovra::FromUtf8(ovra::ToUtf8(units));

    if (ovra::DecodeCaretText(ovra::EncodeCaretText(bytes)) != bytes)
        std::abort();
    (void)ovra::DecodeCaretText(bytes);

    if (const auto joined = ovra::JoinInsideFolder("/tmp/ovra-fuzz-base", bytes)) {
        if (!ovra::IsPathInsideFolder("/tmp/ovra-fuzz-base", *joined))
            std::abort();
    }
    return 0;
}

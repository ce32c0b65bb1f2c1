/*
 * Turns a serial setup into the labelled texts of the selection dialog, each paired with the id of
 * the control that shows it. Numeric kinds are looked up in name tables by position, and
 * characters and folders are decoded to UTF-16. Nothing is kept between calls.
 */
#include "serial/dialogs/setup_details.h"

#include "foundation/caret_text.h"
#include "foundation/text_conversion.h"

#include <fmt/format.h>

namespace ovra {
namespace {

// Widens char by char without decoding, which is right only for ASCII. Text that may hold other
// bytes goes through FromUtf8, as in CharDetail and FolderDetail.
std::u16string Ascii(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

std::u16string Labelled(std::string_view label, std::string_view value)
{
    return Ascii(label) + Ascii(value);
}

// Names of a table's in-range values; `unknown` for the rest.
template <std::size_t N>
std::string_view NameOf(unsigned value, const std::array<std::string_view, N>& names, std::string_view unknown)
{
    // The range check comes before the index, so a kind beyond the table is never used to read it.
    // A negative value would turn into a large unsigned one and also get the unknown text.
    return value < N ? names[value] : unknown;
}

// The setting characters are raw bytes: one above 0x7F is shown as its
// Windows-1252 character (FromUtf8's fallback), as the parameter dialog does.
std::u16string CharDetail(std::string_view label, OptionalSerialChar ch)
{
    return Ascii(label) + (ch ? FromUtf8(OptionalByteToString(ch)) : u"None");
}

std::u16string FolderDetail(std::string_view label, const std::filesystem::path& folder)
{
    return Ascii(label) + FromUtf8(folder.native());
}

// The off text is the caller's, since the handshake shows N/U where looping shows OFF.
std::string_view OnOff(bool on, std::string_view off)
{
    return on ? "ON" : off;
}

}  // namespace

std::string ShortBaudText(int baud)
{
    if (baud < 10000)
        return fmt::format("{}", baud);
    // 38400 gives 38 and 400 / 100 = 4, so "38.4k"; 12345 gives 12 and 345 / 100 = 3, so "12.3k".
    // 10000 is the first rate in this form, as "10.0k".
    return fmt::format("{}.{}k", baud / 1000, baud % 1000 / 100);
}

std::array<SetupDetailText, kSetupDetailCount> SetupDetailTexts(const SerialSetup& s)
{
    // In these tables the position is the stored number, so the order must not change: an Eob of 2
    // shows as CRLF.
    static constexpr std::array<std::string_view, 4> kEob{"LF", "CR", "CRLF", "LFCR"};
    static constexpr std::array<std::string_view, 3> kCode{"ISO", "EIA", "BIN"};
    // Modes 1 and 2 both read ON; text 1397 below tells whether the mode is the one that waits for
    // XON.
    static constexpr std::array<std::string_view, 5> kXon{"N/U", "ON", "ON", "HEIDENHAIN", "MAZAK"};
    return {{
        {1383, Labelled("PORT: ", FormatComPortName(s.Port))},
        {1380, Labelled("BAUD: ", ShortBaudText(s.Baud))},
        {1381, Labelled("EOB: ", NameOf(s.Eob, kEob, "Unknown"))},
        {1385, Labelled("HHS: ", OnOff(s.HardwareHandshake, "N/U"))},
        {1382, Labelled("CODE: ", NameOf(s.Code, kCode, "???"))},
        {1386, Labelled("XON: ", NameOf(s.XonMode, kXon, "???"))},
        {1387, Labelled("LOOPING: ", OnOff(s.Looping, "OFF"))},
        {1390, CharDetail("Rx START CH: ", s.RxStartChar)},
        {1391, CharDetail("Rx END CH: ", s.RxEndChar)},
        {1388, CharDetail("Tx START CH: ", s.TxStartChar)},
        {1389, CharDetail("Tx END CH: ", s.TxEndChar)},
        {1395, CharDetail("COMMENT FILTER: ", s.CommentFilterChar)},
        {1392, Labelled("Tx NULL CH: ", fmt::format("{}", s.TxNullCount))},
        {1397, Ascii(s.XonMode == XonWaitForXon ? "WAIT FOR XON" : "NO WAIT FOR XON")},
        {1393, FolderDetail("DEF. Tx DIR: ", s.DefaultTxDir)},
        {1394, FolderDetail("DEF. Rx DIR: ", s.DefaultRxDir)},
    }};
}

}  // namespace ovra

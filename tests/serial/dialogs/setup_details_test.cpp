/*
 * Checks the lines of text that describe a serial setup, without any dialog. One test compares the
 * complete list for a reset setup, in order; the other changes a single field at a time and looks
 * up the one text that should follow from it. Both start from the first entry of a freshly reset
 * table, so the expected strings also fix the default values.
 */
#include "serial/dialogs/setup_details.h"

#include "foundation/text_conversion.h"
#include "serial/serial_setup_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ovra {
namespace {

// Takes entry 0 because the defaults depend on the position: entry 0 is on COM1, and entry 4 is on
// COM5.
SerialSetup ResetSetup()
{
    SerialSetupArray table;
    ResetSerialSetups(table);
    return table[0];
}

// Finds a text by its control id, so the cases do not depend on the order of the list. An unknown
// id fails the test without stopping it and gives an empty text.
std::u16string DetailOf(const SerialSetup& setup, int id)
{
    for (const SetupDetailText& detail : SetupDetailTexts(setup)) {
        if (detail.control_id == id)
            return detail.text;
    }
    ADD_FAILURE() << "no text " << id;
    return {};
}

TEST(SetupDetailTexts, FillsTheSixteenTextsInOrder)
{
    // The ids do not run in numeric order, so they are compared as a sequence next to the texts;
    // sorting either list would break the pairing.
    const std::vector<int> order{1383, 1380, 1381, 1385, 1382, 1386, 1387, 1390,
                                 1391, 1388, 1389, 1395, 1392, 1397, 1393, 1394};
    const std::vector<std::u16string> texts{
        u"PORT: COM1",        u"BAUD: 9600",         u"EOB: LF",           u"HHS: N/U",
        u"CODE: ISO",         u"XON: ON",            u"LOOPING: OFF",      u"Rx START CH: None",
        u"Rx END CH: None",   u"Tx START CH: None",  u"Tx END CH: %",      u"COMMENT FILTER: None",
        u"Tx NULL CH: 0",     u"NO WAIT FOR XON",    u"DEF. Tx DIR: ",     u"DEF. Rx DIR: ",
    };
    std::vector<int> ids;
    std::vector<std::u16string> shown;
    for (const SetupDetailText& detail : SetupDetailTexts(ResetSetup())) {
        ids.push_back(detail.control_id);
        shown.push_back(detail.text);
    }
    EXPECT_EQ(ids, order);
    EXPECT_EQ(shown, texts);
}

TEST(SetupDetailTexts, EachFieldInItsForm)
{
    // Each case names the changed field, the control to look at and its full text. Rates from
    // 10000 up are given in thousands with one decimal, so 10000 is 10.0k while 9600 stays in
    // full. A control character is shown as a caret and the character 64 places higher: CR is 13,
    // and 13 + 64 = 77 is M. As the caret has that role, a literal one is shown as ^=.
    const struct {
        const char* what;
        std::function<void(SerialSetup&)> change;
        int id;
        std::u16string text;
    } cases[] = {
        {"COM10", [](SerialSetup& s) { s.Port = 9; }, 1383, u"PORT: COM10"},
        {"no port", [](SerialSetup& s) { s.Port = kNoSerialPort; }, 1383, u"PORT: "},
        {"110 baud", [](SerialSetup& s) { s.Baud = 110; }, 1380, u"BAUD: 110"},
        {"19200 baud", [](SerialSetup& s) { s.Baud = 19200; }, 1380, u"BAUD: 19.2k"},
        {"38400 baud", [](SerialSetup& s) { s.Baud = 38400; }, 1380, u"BAUD: 38.4k"},
        {"115200 baud cut, not rounded", [](SerialSetup& s) { s.Baud = 115200; }, 1380, u"BAUD: 115.2k"},
        {"10000 baud", [](SerialSetup& s) { s.Baud = 10000; }, 1380, u"BAUD: 10.0k"},
        {"CRLF", [](SerialSetup& s) { s.Eob = 2; }, 1381, u"EOB: CRLF"},
        {"LFCR", [](SerialSetup& s) { s.Eob = 3; }, 1381, u"EOB: LFCR"},
        {"unknown end of block", [](SerialSetup& s) { s.Eob = 4; }, 1381, u"EOB: Unknown"},
        {"hardware handshake", [](SerialSetup& s) { s.HardwareHandshake = true; }, 1385, u"HHS: ON"},
        {"BIN", [](SerialSetup& s) { s.Code = CodeBin; }, 1382, u"CODE: BIN"},
        {"unknown code", [](SerialSetup& s) { s.Code = 3; }, 1382, u"CODE: ???"},
        {"no XON", [](SerialSetup& s) { s.XonMode = XonNotUsed; }, 1386, u"XON: N/U"},
        {"wait for XON", [](SerialSetup& s) { s.XonMode = XonWaitForXon; }, 1386, u"XON: ON"},
        {"HEIDENHAIN", [](SerialSetup& s) { s.XonMode = XonHeidenhain; }, 1386, u"XON: HEIDENHAIN"},
        {"MAZAK", [](SerialSetup& s) { s.XonMode = XonMazak; }, 1386, u"XON: MAZAK"},
        {"unknown XON mode", [](SerialSetup& s) { s.XonMode = 7; }, 1386, u"XON: ???"},
        {"looping", [](SerialSetup& s) { s.Looping = true; }, 1387, u"LOOPING: ON"},
        {"CR as receive start", [](SerialSetup& s) { s.RxStartChar = '\r'; }, 1390, u"Rx START CH: ^M"},
        {"Windows-1252 byte", [](SerialSetup& s) { s.RxEndChar = '\xE9'; }, 1391, u"Rx END CH: \u00E9"},
        {"caret", [](SerialSetup& s) { s.TxStartChar = '^'; }, 1388, u"Tx START CH: ^="},
        {"no end character", [](SerialSetup& s) { s.TxEndChar.reset(); }, 1389, u"Tx END CH: None"},
        {"comment filter", [](SerialSetup& s) { s.CommentFilterChar = '('; }, 1395, u"COMMENT FILTER: ("},
        {"NUL count", [](SerialSetup& s) { s.TxNullCount = 50; }, 1392, u"Tx NULL CH: 50"},
        {"wait for XON line", [](SerialSetup& s) { s.XonMode = XonWaitForXon; }, 1397, u"WAIT FOR XON"},
        {"UTF-8 folder", [](SerialSetup& s) { s.DefaultTxDir = "/srv/r\xC3\xA9"; }, 1393, u"DEF. Tx DIR: /srv/r\u00E9"},
        {"Windows-1252 folder", [](SerialSetup& s) { s.DefaultRxDir = "/srv/r\xE9"; }, 1394, u"DEF. Rx DIR: /srv/r\u00E9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new setup for each case, so that no change carries over. Waiting for XON shows why
        // both lines are checked: control 1386 reads XON: ON with or without the wait, and only
        // 1397 tells them apart.
        SerialSetup setup = ResetSetup();
        c.change(setup);
        // Both sides are turned into UTF-8 so that a failure prints readable text. The two folder
        // cases expect the same accented letter from different bytes, C3 A9 in UTF-8 and E9 in
        // Windows-1252.
        EXPECT_EQ(ToUtf8(DetailOf(setup, c.id)), ToUtf8(c.text));
    }
}

}  // namespace
}  // namespace ovra

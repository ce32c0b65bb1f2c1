/*
 * Checks the path of a SerialSetup through the configure dialog: LoadConfigureControls turns it
 * into texts, button indexes and handshake boxes, ApplyHandshakeClick keeps the boxes consistent,
 * and StoreConfigureControls writes the controls back. The main rule is that showing and storing a
 * setup in range without an edit returns it unchanged, down to single bytes that are not valid
 * text. Typed input that makes no sense must end in a defined value. Loading is not purely a read,
 * as it can clear the hardware handshake in the setup it is given.
 */
#include "serial/dialogs/configure_controls.h"

#include "foundation/text_conversion.h"
#include "serial/serial_setup_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace ovra {
namespace {

using namespace std::string_literals;

// Returns a copy of one entry of a freshly reset table, so each test can change it freely. The
// index counts from 0, while the names count from 1: index 0 is "Config 1".
SerialSetup ResetSetup(int index)
{
    SerialSetupArray table;
    ResetSerialSetups(table);
    return table[static_cast<std::size_t>(index)];
}

// The first five values are ticks, the last three say whether Hardware, Xon/Xoff and Wait for XON
// can be clicked. The braces fill HandshakeBoxes by position, so reordering its members would
// silently swap boxes here.
HandshakeBoxes Boxes(bool hardware, bool xon, bool wait, bool mazak, bool heidenhain, bool hardwareEnabled = true,
                     bool xonEnabled = true, bool waitEnabled = true)
{
    return {hardware, xon, wait, mazak, heidenhain, hardwareEnabled, xonEnabled, waitEnabled};
}

TEST(HandshakeBoxes, EachClickAppliesItsRule)
{
    // Wait for XON depends on Xon/Xoff: it is free only while that box is ticked. That is why
    // unticking MAZAK or HEIDENHAIN frees two boxes and leaves the third locked, as Xon/Xoff is
    // then still off. Of MAZAK and HEIDENHAIN, the box just clicked wins.
    const struct {
        const char* what;
        HandshakeBoxes after_toggle;  // the clicked box already shows its new state
        HandshakeClick clicked;
        HandshakeBoxes expected;
    } cases[] = {
        {"Xon/Xoff ticked frees Wait for XON",
         Boxes(false, true, false, false, false, true, true, false), HandshakeClick::xon,
         Boxes(false, true, false, false, false, true, true, true)},
        {"Xon/Xoff unticked clears and locks Wait for XON",
         Boxes(true, false, true, false, false), HandshakeClick::xon,
         Boxes(true, false, false, false, false, true, true, false)},
        {"HEIDENHAIN ticked while MAZAK is: MAZAK and every handshake off and locked",
         Boxes(false, false, false, true, true, false, false, false), HandshakeClick::heidenhain,
         Boxes(false, false, false, false, true, false, false, false)},
        {"HEIDENHAIN ticked over line handshakes",
         Boxes(true, true, true, false, true), HandshakeClick::heidenhain,
         Boxes(false, false, false, false, true, false, false, false)},
        {"MAZAK ticked while HEIDENHAIN is",
         Boxes(false, false, false, true, true, false, false, false), HandshakeClick::mazak,
         Boxes(false, false, false, true, false, false, false, false)},
        {"HEIDENHAIN unticked frees Xon/Xoff and Hardware, Wait for XON stays locked",
         Boxes(false, false, false, false, false, false, false, false), HandshakeClick::heidenhain,
         Boxes(false, false, false, false, false, true, true, false)},
        {"MAZAK unticked likewise",
         Boxes(false, false, false, false, false, false, false, false), HandshakeClick::mazak,
         Boxes(false, false, false, false, false, true, true, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HandshakeBoxes boxes = c.after_toggle;
        ApplyHandshakeClick(boxes, c.clicked);
        EXPECT_EQ(boxes, c.expected);
    }
}

TEST(HandshakeBoxes, HeidenhainWinsOverMazakAndEitherOverXon)
{
    // The boxes may contradict each other here, which clicking would prevent, to pin the
    // precedence. Hardware does not enter the mode, so it yields XonNotUsed on its own, and so
    // does Wait for XON without Xon/Xoff.
    const struct {
        const char* what;
        HandshakeBoxes boxes;
        std::uint8_t mode;
    } cases[] = {
        {"none", Boxes(true, false, false, false, false), XonNotUsed},
        {"Xon/Xoff", Boxes(false, true, false, false, false), XonOn},
        {"Xon/Xoff and Wait for XON", Boxes(false, true, true, false, false), XonWaitForXon},
        {"Wait for XON alone", Boxes(false, false, true, false, false), XonNotUsed},
        {"MAZAK over Xon/Xoff", Boxes(false, true, true, true, false), XonMazak},
        {"HEIDENHAIN over MAZAK", Boxes(false, true, false, true, true), XonHeidenhain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XonModeFromBoxes(c.boxes), c.mode);
    }
}

TEST(LoadConfigureControls, ShowsTheResetSetup)
{
    // Not const, because loading takes the setup by reference and may change it.
    SerialSetup setup = ResetSetup(0);
    const ConfigureControls c = LoadConfigureControls(setup);
    EXPECT_EQ(c.name, u"Config 1");
    // The dialog counts ports from 1 and the setup from 0, so this is stored port 0.
    EXPECT_EQ(c.port, u"1");
    EXPECT_EQ(c.baud, u"9600");
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.eob, 0);
    EXPECT_EQ(c.handshake, Boxes(false, true, false, false, false));
    EXPECT_EQ(c.null_count, u"0");
    EXPECT_EQ(c.tx_end, u"%");
    EXPECT_EQ(c.tx_start, u"");
    EXPECT_EQ(c.tx_dir, u"");
}

TEST(LoadConfigureControls, KindsAndModesShowAsTheirBoxes)
{
    // Line end 3 has no button of its own and shows as button 2, as does the unknown value 9.
    // Unknown code 5 falls back to button 0 and unknown mode 7 to no handshake, so a damaged setup
    // still gives usable controls.
    const struct {
        const char* what;
        std::uint8_t xon_mode;
        std::uint8_t eob;
        std::uint8_t code;
        bool hardware;
        int shown_eob;
        int shown_code;
        HandshakeBoxes shown;
        // The setup's own field after loading: MAZAK and HEIDENHAIN exclude the hardware
        // handshake, so a true value is cleared in the setup too and not just in the box.
        bool hardware_after;
    } cases[] = {
        {"HEIDENHAIN clears the hardware handshake in the table", XonHeidenhain, 0, CodeIso, true, 0, 0,
         Boxes(false, false, false, false, true, false, false, false), false},
        {"MAZAK likewise", XonMazak, 1, CodeEia, true, 1, 1,
         Boxes(false, false, false, true, false, false, false, false), false},
        {"wait for XON", XonWaitForXon, 2, CodeBin, true, 2, 2, Boxes(true, true, true, false, false), true},
        {"no XON locks Wait for XON", XonNotUsed, 0, CodeIso, false, 0, 0,
         Boxes(false, false, false, false, false, true, true, false), false},
        {"LF CR shows as CRLF", XonOn, 3, CodeIso, false, 2, 0, Boxes(false, true, false, false, false), false},
        {"out-of-range kinds: ISO, CRLF, no handshake", 7, 9, 5, false, 2, 0,
         Boxes(false, false, false, false, false, true, true, false), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SerialSetup setup = ResetSetup(2);
        setup.XonMode = c.xon_mode;
        setup.Eob = c.eob;
        setup.Code = c.code;
        setup.HardwareHandshake = c.hardware;
        const ConfigureControls controls = LoadConfigureControls(setup);
        EXPECT_EQ(controls.eob, c.shown_eob);
        EXPECT_EQ(controls.code, c.shown_code);
        EXPECT_EQ(controls.handshake, c.shown);
        EXPECT_EQ(setup.HardwareHandshake, c.hardware_after);
    }
}

// Shown and stored again without an edit, a setup in range comes back as it was.
TEST(StoreConfigureControls, UneditedControlsGiveTheSetupBack)
{
    SerialSetup setup = ResetSetup(4);
    setup.Name = "Mill \xC3\xA9";
    // The highest port the dialog accepts: shown as "10" and stored as 9 again.
    setup.Port = 9;
    setup.Baud = 115200;
    setup.Eob = 1;
    setup.Code = CodeEia;
    setup.XonMode = XonWaitForXon;
    setup.HardwareHandshake = true;
    setup.Looping = true;
    setup.MazakDelay = true;
    setup.SmallBuffer = true;
    setup.IncludeStart = true;
    setup.TxNullCount = 120;
    setup.TxStartChar = '\x12';
    setup.TxEndChar = '^';
    setup.CommentFilterChar = '(';
    setup.RxStartChar = '\x7F';
    setup.RxEndChar = '\x81';
    setup.DefaultTxDir = "/srv/nc/\xE9t\xE9";  // not UTF-8: shown as Windows-1252, kept as bytes
    // The literal is split because "c" is a hex digit and would otherwise be read as part of the
    // \xA9 escape.
    setup.DefaultRxDir = "/srv/nc/r\xC3\xA9" "ception";

    // Storing writes into an existing setup, here a copy of the original, so the comparison
    // catches a field that comes back altered.
    SerialSetup stored = setup;
    StoreConfigureControls(LoadConfigureControls(setup), stored);
    EXPECT_EQ(stored, setup);

    ConfigureControls edited = LoadConfigureControls(setup);
    // The stored bytes E9 74 E9 show as "été". With an "s" added the text no longer matches them,
    // so it is stored anew, and each "é" becomes the two bytes C3 A9.
    edited.tx_dir = u"/srv/nc/\u00E9t\u00E9s";  // edited: stored as UTF-8
    StoreConfigureControls(edited, stored);
    EXPECT_EQ(stored.DefaultTxDir.native(), "/srv/nc/\xC3\xA9t\xC3\xA9s");
}

TEST(StoreConfigureControls, NumbersAreStoredAsTheFileGivesThemBack)
{
    // A text counts only if all of it is a number: "2x" is no port, and "96OO", with letters O,
    // gives 0 and not 96. Blanks around it and a sign are accepted. Ports outside 1 to 10 become
    // kNoSerialPort, null counts are held between 0 and kMaxTxNullCount, and a baud rate too large
    // for int becomes INT_MAX, while -300 is kept. Port text -2147483648 is INT_MIN, where
    // subtracting 1 would overflow.
    const struct {
        std::u16string port;
        std::u16string null_count;
        std::u16string baud;
        int stored_port;
        int stored_null_count;
        int stored_baud;
    } cases[] = {
        {u"3", u"50", u"19200", 2, 50, 19200},
        {u"10", u" 7 ", u"110", 9, 7, 110},
        {u"0", u"-5", u"abc", kNoSerialPort, 0, 0},
        {u"abc", u"abc", u"", kNoSerialPort, 0, 0},
        {u"", u"", u"-300", kNoSerialPort, 0, -300},
        {u"11", u"1e3", u"1000000000000", kNoSerialPort, 0, INT_MAX},
        {u"-2147483648", u"99999999999", u"+4800", kNoSerialPort, kMaxTxNullCount, 4800},
        {u"2x", u"5 5", u"96OO", kNoSerialPort, 0, 0},
        {u"\uFF13", u"\u0665", u"9600", kNoSerialPort, 0, 9600},  // full-width and Arabic digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.port) + " / " + ToUtf8(c.null_count) + " / " + ToUtf8(c.baud));
        SerialSetup setup = ResetSetup(0);
        // Loading first gives the other controls valid values, so only the three texts under test
        // differ from a reset setup.
        ConfigureControls controls = LoadConfigureControls(setup);
        controls.port = c.port;
        controls.null_count = c.null_count;
        controls.baud = c.baud;
        StoreConfigureControls(controls, setup);
        EXPECT_EQ(setup.Port, c.stored_port);
        EXPECT_EQ(setup.TxNullCount, c.stored_null_count);
        EXPECT_EQ(setup.Baud, c.stored_baud);
    }
}

TEST(StoreConfigureControls, UncheckedRadioGroupsLeaveTheirFields)
{
    SerialSetup setup = ResetSetup(0);
    setup.Eob = 3;
    setup.Code = CodeBin;
    ConfigureControls controls = LoadConfigureControls(setup);
    // An index of -1 means that no button is checked, and the field then keeps its value. For line
    // end 3 this matters: it is shown as button 2, and the 3 must survive.
    controls.code = -1;
    controls.eob = -1;
    StoreConfigureControls(controls, setup);
    EXPECT_EQ(setup.Code, CodeBin);
    EXPECT_EQ(setup.Eob, 3);
}

TEST(ReadSettingChar, CaretTextAndCharactersOutsideAscii)
{
    // A caret pair stands for a control character 0x40 below its letter: M is 0x4D, so ^M is 0x0D.
    // A caret without a valid partner is the caret itself. Other characters give their
    // Windows-1252 byte, or failing that their first UTF-8 byte: U+4E2D is E4 B8 AD and gives E4.
    // A lone surrogate gives EF, the first byte of the replacement character. Empty text means no
    // character, which differs from ^@, the zero byte.
    const struct {
        const char* what;
        std::u16string text;
        OptionalSerialChar expected;
    } cases[] = {
        {"empty", u"", std::nullopt},
        {"plain", u"%", '%'},
        {"only the first character counts", u"%O1", '%'},
        {"control", u"^M", '\r'},
        {"NUL", u"^@", '\0'},
        {"caret alone", u"^", '^'},
        {"caret pair for the caret", u"^=", '^'},
        {"DEL", u"^?", '\x7F'},
        {"lower case is no pair", u"^m", '^'},
        {"caret before a non-ASCII character", u"^\u00E9", '^'},
        {"Latin-1", u"\u00E9", '\xE9'},
        {"euro sign", u"\u20AC", '\x80'},
        {"C1 control of an unassigned byte", u"\u009D", '\x9D'},
        {"C1 control the code page lacks", u"\u0085", '\xC2'},
        {"CJK: first UTF-8 byte", u"\u4E2D", '\xE4'},
        {"surrogate pair: first UTF-8 byte", u"\U0001F600", '\xF0'},
        {"lone surrogate", u"\xD83D" "A"s, '\xEF'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadSettingChar(c.text), c.expected);
    }
}

// Whatever byte the file holds, the dialog shows it so that storing the shown
// text gives the same byte back.
TEST(ReadSettingChar, EveryByteSurvivesShowAndStore)
{
    // Empty text is taken by the missing character, so byte 0 below has to be shown as something
    // else.
    EXPECT_EQ(ShowSettingChar(std::nullopt), u"");
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        EXPECT_EQ(ReadSettingChar(ShowSettingChar(byte)), byte) << "byte " << value;
    }
}

TEST(SetupNameFromText, LineBreaksBecomeBlanksAndLongNamesStay)
{
    // Carriage return and line feed are replaced one for one, hence two blanks.
    EXPECT_EQ(SetupNameFromText(u"Lathe\r\n2"), "Lathe  2");
    EXPECT_EQ(SetupNameFromText(u"Dr\u00E9hbank"), "Dr\xC3\xA9hbank");
    // 200 characters must come back uncut.
    const std::u16string long_name(200, u'M');
    EXPECT_EQ(SetupNameFromText(long_name), std::string(200, 'M'));
}

}  // namespace
}  // namespace ovra

// The terminal engine against the scripted tty: one Feed is one tick.

#include "serial/serial_port_settings.h"
#include "serial/terminal_session.h"
#include "tests/support/serial_peer/fake_tty_system.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace ovra {
namespace {

using test::FakeTtySystem;

SerialSetup MakeSetup(std::uint8_t code = CodeIso, std::uint8_t eob = 0, std::uint8_t xonMode = XonNotUsed)
{
    SerialSetup setup;
    setup.Code = code;
    setup.Eob = eob;
    setup.XonMode = xonMode;
    return setup;
}

// Puts a session on a line that is opened on the fake tty, and starts it. Tests push machine bytes
// in with Feed, push the edit's text in with Type, and read what went out through TakeWritten.
class TerminalRig {
public:
    explicit TerminalRig(const SerialSetup& setup)
    {
        tty.drainPerSleep = 1 << 20;
        SerialLineOpen opened = OpenSerialLine(1, PortSettingsFor(setup, SerialPortVariant::terminal), tty);
        // EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(opened.line);
        line_ = std::move(opened.line);
        session = std::make_unique<TerminalSession>(setup, *line_);
        // Start already writes an XON, so a test that compares outgoing bytes takes that one off
        // first.
        session->Start();
    }

    bool Feed(std::string_view bytes)
    {
        // Appended, not assigned: bytes that an earlier tick left unread are still there and come
        // first. The result is that of Tick, which is false when nothing was read.
        tty.input += bytes;
        return session->Tick();
    }

    // What went to the machine since the last call.
    std::string TakeWritten()
    {
        // The fake keeps the whole output; taken_ marks how much of it earlier calls have handed
        // out.
        std::string fresh = tty.written.substr(taken_);
        taken_ = tty.written.size();
        return fresh;
    }

    // The edit's text grows or shrinks to `text`; what went out.
    std::string Type(std::u16string_view text)
    {
        // The session gets the whole text of the edit, not the key, and works out from the
        // previous text what is new.
        session->OnOutgoingChange(text);
        return TakeWritten();
    }

    // Declared before the line that works on it, so it is destroyed after that line.
    FakeTtySystem tty;
    std::unique_ptr<TerminalSession> session;

private:
    std::unique_ptr<SerialLine> line_;
    std::size_t taken_ = 0;
};

TEST(TerminalOpening, OneXonWhateverTheModeAndTheListEmpty)
{
    for (const std::uint8_t mode : {XonNotUsed, XonOn, XonWaitForXon, XonHeidenhain, XonMazak}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TerminalRig rig(MakeSetup(CodeIso, 0, mode));
        EXPECT_EQ(rig.TakeWritten(), "\x11");
        EXPECT_TRUE(rig.session->Lines().empty());
        // A line starts with a blank, so the text is one blank even while the list has no lines.
        EXPECT_EQ(rig.session->Text(), " ");
        EXPECT_FALSE(rig.Feed(""));
    }
}

TEST(TerminalOutgoing, EachNewCharacterIsSentAsTyped)
{
    struct Case {
        const char* what;
        std::uint8_t code;
        std::vector<std::u16string> edits;  // the edit's text after each change
        std::string sent;
    };
    // What is sent depends on whether the text grew, and then on its last character alone: going
    // from nothing to G1X sends X, and on to G1X10 sends 0. A ^ is held back until the next
    // character turns it into a control. In the cancelled case X goes out, the ^ waits, the
    // deletion drops it, and m is then sent as a plain letter.
    const Case cases[] = {
        {"A sends 0x41", CodeIso, {u"A"}, "A"},
        {"^ then m sends CR", CodeIso, {u"^", u"^m"}, "\x0D"},
        {"^ then M sends CR", CodeIso, {u"^", u"^M"}, "\x0D"},
        {"^ then 1 sends NUL", CodeIso, {u"^", u"^1"}, std::string(1, '\0')},
        {"^ then @ sends NUL", CodeIso, {u"^", u"^@"}, std::string(1, '\0')},
        {"^ then ^ sends RS", CodeIso, {u"^", u"^^"}, "\x1E"},
        {"^ then a non-ASCII letter sends NUL", CodeIso, {u"^", u"^\u00E9"}, std::string(1, '\0')},
        {"a paste sends only its last character", CodeIso, {u"G1X", u"G1X10"}, "X0"},
        {"EIA: typed text goes unencoded", CodeEia, {u"G", u"G1"}, "G1"},
        {"ISO: no parity bit added", CodeIso, {u"c"}, "c"},
        {"a character beyond Latin-1 sends its low byte", CodeBin, {u"\u20AC"}, "\xAC"},
        {"a deletion sends nothing", CodeIso, {u"AB", u"A"}, "B"},
        {"a deletion cancels a pending ^", CodeIso, {u"X", u"X^", u"X", u"Xm"}, "Xm"},
        {"replacing the text by one as long sends nothing", CodeIso, {u"A", u"B"}, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each case, so that a pending ^ or an old text is not carried over.
        TerminalRig rig(MakeSetup(c.code));
        rig.TakeWritten();  // the XON
        std::string sent;
        for (const std::u16string& edit : c.edits)
            sent += rig.Type(edit);
        EXPECT_EQ(sent, c.sent);
    }
}

TEST(TerminalOutgoing, CaretPendingIsClearedBySendingItsControl)
{
    TerminalRig rig(MakeSetup());
    rig.TakeWritten();
    EXPECT_EQ(rig.Type(u"^"), "");
    EXPECT_TRUE(rig.session->CaretPending());
    // A small letter works like its capital: j gives 0x0A, the control of J.
    EXPECT_EQ(rig.Type(u"^j"), "\x0A");
    EXPECT_FALSE(rig.session->CaretPending());
    // The earlier ^j is still in the edit, but it has been dealt with, so only the x goes out.
    EXPECT_EQ(rig.Type(u"^jx"), "x");
}

TEST(TerminalDisplay, LinesByEndOfBlockAndCode)
{
    struct Case {
        const char* what;
        SerialSetup setup;
        std::string bytes;
        std::deque<std::string> lines;
    };
    // ISO clears bit 7, which turns 0xC7 into 0x47, G, and 0xB1 into 0x31, 1. A received ^ is
    // shown as ^= so that it cannot be taken for the start of a control. The string with the zero
    // byte needs its length of 4, or it would end before its first character.
    const Case cases[] = {
        {"CR LF, end of block LF: ^M, then a new line", MakeSetup(CodeIso, 0), "G1\r\n", {" G1^M", " "}},
        {"CR LF, end of block CR: two line ends", MakeSetup(CodeIso, 1), "G1\r\n", {" G1", " ", " "}},
        {"BIN: ^J before the new line", MakeSetup(CodeBin, 0), "G1\n", {" G1^J", " "}},
        {"ISO: bit 7 cleared", MakeSetup(CodeIso, 0), "\xC7\xB1", {" G1"}},
        {"BIN: bit 7 kept", MakeSetup(CodeBin, 0), "\xE9", {" \u00E9"}},
        {"control bytes in caret notation", MakeSetup(CodeIso, 0), std::string("\x00\x01\x7F^", 4), {" ^@^A^?^="}},
        {"EIA decoded", MakeSetup(CodeEia, 0), "\x61\x01", {" A1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TerminalRig rig(c.setup);
        EXPECT_TRUE(rig.Feed(c.bytes));
        EXPECT_EQ(rig.session->Lines(), c.lines);
    }
}

TEST(TerminalDisplay, LongTextWrapsAfter80AndTheListKeeps8)
{
    TerminalRig rig(MakeSetup(CodeBin));
    rig.Feed(std::string(200, 'x'));
    // 200 characters make 80, 80 and 40; the leading blank of each line is not counted in the 80.
    const std::deque<std::string> three{" " + std::string(80, 'x'), " " + std::string(80, 'x'), " " + std::string(40, 'x')};
    EXPECT_EQ(rig.session->Lines(), three);

    // Controls count as the two characters they show; Latin-1 as one.
    TerminalRig wide(MakeSetup(CodeBin));
    // 40 controls take two columns each and fill the 80 exactly, so the five Latin-1 letters open
    // a new line. Such a letter is two bytes in the UTF-8 shown but counts as one.
    wide.Feed(std::string(40, '\x01') + std::string(5, '\xE9'));
    std::string controls = " ";
    for (int n = 0; n < 40; ++n)
        controls += "^A";
    EXPECT_EQ(wide.session->Lines(), (std::deque<std::string>{controls, " \u00E9\u00E9\u00E9\u00E9\u00E9"}));

    TerminalRig many(MakeSetup(CodeIso));
    std::string text;
    for (int n = 1; n <= 12; ++n)
        text += "N" + std::to_string(n) + "\n";
    many.Feed(text);
    // Twelve line ends leave thirteen lines, the last one still empty. Keeping eight drops N1 to
    // N5.
    const std::deque<std::string> last8{" N6", " N7", " N8", " N9", " N10", " N11", " N12", " "};
    EXPECT_EQ(many.session->Lines(), last8);
}

TEST(TerminalDisplay, AtMost999BytesATickAndTheRestNext)
{
    TerminalRig rig(MakeSetup(CodeBin));
    rig.Feed(std::string(1500, '\n'));
    EXPECT_EQ(rig.tty.input.size(), 1500u - TerminalSession::kReadLimit);
    // Adds no bytes and just runs a second tick, which takes the 501 bytes the first one left.
    rig.Feed("");
    EXPECT_TRUE(rig.tty.input.empty());
    EXPECT_EQ(rig.session->Lines().size(), TerminalSession::kListLines);
}

TEST(TerminalLine, ErrorsAndAHungUpPeerShowNothingAndStopNothing)
{
    TerminalRig rig(MakeSetup());
    rig.tty.counters.parity += 1;
    rig.tty.counters.frame += 1;
    EXPECT_TRUE(rig.Feed("A"));
    EXPECT_EQ(rig.session->Lines(), std::deque<std::string>{" A"});

    // A read on a tty whose other side hung up can fail with EIO. The waiting bytes must then stay
    // out of the list, and the lines shown before remain.
    rig.tty.readError = EIO;
    rig.tty.input = "BC";
    EXPECT_FALSE(rig.session->Tick());
    EXPECT_EQ(rig.session->Lines(), std::deque<std::string>{" A"});
    rig.TakeWritten();
    EXPECT_EQ(rig.Type(u"Z"), "Z");  // queued or sent: never a crash
}

}  // namespace
}  // namespace ovra

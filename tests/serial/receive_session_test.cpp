// The receive engine against the scripted tty: one Feed is one tick.

#include "foundation/clock.h"
#include "serial/heidenhain_block.h"
#include "serial/receive_session.h"
#include "serial/serial_port_settings.h"
#include "tests/serial/session_test_support.h"
#include "tests/support/serial_peer/fake_tty_system.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace ovra {
namespace {

using test::FakeTtySystem;
using test::RecordingReport;
using test::TempDir;

constexpr int kPort = 1;

// The defaults are the plainest case: ISO code, no XON handling and an Eob of 0, which takes LF as
// the line end. An Eob of 1 takes CR instead.
SerialSetup MakeSetup(std::uint8_t xonMode = XonNotUsed, std::uint8_t code = CodeIso, std::uint8_t eob = 0)
{
    SerialSetup setup;
    setup.XonMode = xonMode;
    setup.Code = code;
    setup.Eob = eob;
    return setup;
}

// Runs a ReceiveSession on a line opened through the fake tty, so a test only feeds bytes, then
// looks at the answers, the stored file and the recorded reports. dir_ is declared ahead of file_
// because the default path is built from it, and members are initialised in declaration order.
class ReceiveRig {
public:
    explicit ReceiveRig(const SerialSetup& setup, std::filesystem::path file = {})
        : file_(file.empty() ? dir_.Path() / "received.nc" : std::move(file))
    {
        tty.drainPerSleep = 1 << 20;
        SerialLineOpen opened = OpenSerialLine(kPort, PortSettingsFor(setup, SerialPortVariant::receive), tty);
        EXPECT_TRUE(opened.line);
        line_ = std::move(opened.line);
        session = std::make_unique<ReceiveSession>(setup, file_, *line_, report);
        session->Start();
    }

    // Bytes queue up in the fake, so an empty Feed is a tick that can still find bytes an earlier
    // tick left unread.
    void Feed(std::string_view bytes)
    {
        tty.input += bytes;
        session->Tick();
    }

    // What went to the machine since the last call.
    std::string TakeWritten()
    {
        // tty.written collects the output of the whole run; taken_ marks how much earlier calls
        // have handed out, so each answer is checked once.
        std::string fresh = tty.written.substr(taken_);
        taken_ = tty.written.size();
        return fresh;
    }

    // Read from disk while the session may still be running, so the checks rely on a tick having
    // put its bytes into the file by the time Feed returns.
    std::string File() const { return TempDir::ReadFile(file_); }
    bool FileExists() const { return std::filesystem::exists(file_); }
    const std::filesystem::path& Path() const { return file_; }
    const TempDir& Dir() const { return dir_; }

    FakeTtySystem tty;
    RecordingReport report;
    std::unique_ptr<ReceiveSession> session;

private:
    TempDir dir_;
    std::filesystem::path file_;
    std::unique_ptr<SerialLine> line_;
    std::size_t taken_ = 0;
};

// ---- standard modes ---------------------------------------------------------

TEST(ReceiveStandard, StoresBytesByCodeEndOfBlockAndStartEndCharacters)
{
    struct Case {
        const char* what;
        SerialSetup setup;
        std::vector<std::string> ticks;
        std::string file;
    };
    SerialSetup eobCr = MakeSetup(XonNotUsed, CodeIso, 1);
    SerialSetup bin = MakeSetup(XonNotUsed, CodeBin);
    bin.RxStartChar = '%';
    bin.RxEndChar = '%';
    SerialSetup start = MakeSetup();
    start.RxStartChar = '%';
    SerialSetup startEnd = start;
    startEnd.RxEndChar = '%';
    SerialSetup endOnly = MakeSetup();
    endOnly.RxEndChar = '%';
    // The length is given because the literal holds a NUL, which would otherwise end the string
    // after two bytes. The two % signs would cut the data if BIN obeyed start and end characters.
    const std::string binBytes{"x%\0A\r\n\x14%\xC1", 9};
    // The parity case traced: 0xC7 without bit 7 is 0x47, G, then comes 1, NUL and DC4 fall out,
    // and LF leaves G1 CR LF. Start and end characters are themselves stored, and the state
    // carries over between ticks: junk in the first tick is dropped although % comes only in the
    // second.
    const Case cases[] = {
        {"ISO, LF: the machine's CR dropped, LF stored as CR LF", MakeSetup(), {"G1X1\r\n"}, "G1X1\r\n"},
        {"CR: CR becomes CR LF, LF dropped", eobCr, {"G1\r\nG2\r\n"}, "G1\r\nG2\r\n"},
        {"BIN: bytes as they came, start and end characters ignored", bin, {binBytes}, binBytes},
        {"ISO: bit 7 (parity) cleared, NUL and DC4 not stored", MakeSetup(), {std::string{"\xC7\x31\0\x14\n", 5}}, "G1\r\n"},
        {"start character: what comes before it is dropped", start, {"junk\n", "more%G1\n"}, "%G1\r\n"},
        {"start and end the same: stored through the second, nothing later", startEnd,
         {"ab%G1\n%tail", "later\n"}, "%G1\r\n%"},
        {"end character alone: the first one ends storing", endOnly, {"G1%", "G2\n"}, "G1%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReceiveRig rig(c.setup);
        for (const std::string& tick : c.ticks)
            rig.Feed(tick);
        EXPECT_EQ(rig.File(), c.file);
        EXPECT_TRUE(rig.report.overs.empty());
    }
}

TEST(ReceiveStandard, DisplayLinesWrapAt80AndTheListKeeps13)
{
    ReceiveRig rig(MakeSetup());
    rig.Feed(std::string(100, 'A') + "\n");
    // The wrap comes after the 81st character, so 100 letters give 81 and 19, and the LF opens an
    // empty third line. The counter counts finished lines: the wrapped one and the one LF ended.
    ASSERT_EQ(rig.report.lines.size(), 3u);
    EXPECT_EQ(rig.report.lines[0], std::string(81, 'A'));
    EXPECT_EQ(rig.report.lines[1], std::string(19, 'A'));
    EXPECT_EQ(rig.report.lines[2], "");
    EXPECT_EQ(rig.report.lineCount, "Line: 2");

    std::string many;
    for (int i = 0; i < 20; ++i)
        many += "N" + std::to_string(i) + "\x14\n";
    rig.Feed(many);
    // Twenty more line ends take the counter from 2 to 22, while the list drops its oldest
    // entries. The last of the 13 is the empty line still open, so N19 sits at index 11.
    ASSERT_EQ(rig.report.lines.size(), 13u);
    EXPECT_EQ(rig.report.lines[11], "N19^T");  // DC4 shown, though not stored
    EXPECT_EQ(rig.report.lines[12], "");
    EXPECT_EQ(rig.report.lineCount, "Line: 22");
}

TEST(ReceiveStandard, LoneDc2IsAnsweredWithXonAndNotStored)
{
    ReceiveRig rig(MakeSetup(XonOn));
    EXPECT_EQ(rig.TakeWritten(), "\x11");  // XON when the window opens
    rig.Feed("\x92");                     // DC2 with its parity bit
    EXPECT_EQ(rig.TakeWritten(), "\x11");
    EXPECT_EQ(rig.report.lines.back(), "^R");
    EXPECT_EQ(rig.File(), "");

    // DC2 is a request only when it arrives alone; here both come in one tick and are stored
    // unanswered.
    rig.Feed("\x12\x12");  // two of them are data
    EXPECT_EQ(rig.TakeWritten(), "");
    EXPECT_EQ(rig.File(), "\x12\x12");

    ReceiveRig noXon(MakeSetup(XonNotUsed));
    EXPECT_EQ(noXon.TakeWritten(), "");
    noXon.Feed("\x12");
    EXPECT_EQ(noXon.TakeWritten(), "");
    EXPECT_EQ(noXon.File(), "\x12");
}

TEST(ReceiveStandard, TheOldFileStaysUntilBytesArriveAndIsReplacedThen)
{
    TempDir dir;
    const auto path = dir.WriteFile("old.nc", "OLD PROGRAM\r\n");
    ReceiveRig rig(MakeSetup(), path);
    // Ticks without bytes must not truncate the file, or opening the window with nothing sent
    // would lose the old program.
    rig.Feed("");
    rig.Feed("");
    EXPECT_EQ(rig.File(), "OLD PROGRAM\r\n");
    rig.Feed("N1\n");
    rig.Feed("N2\n");
    EXPECT_EQ(rig.File(), "N1\r\nN2\r\n");
}

TEST(ReceiveStandard, AReceiveFileThatCannotBeOpenedIsReported)
{
    TempDir dir;
    ReceiveRig rig(MakeSetup(), dir.Path() / "no such folder" / "rx.nc");
    rig.Feed("N1\n");
    // The failure ends the session and gives its reason, unlike a HEIDENHAIN block that cannot be
    // stored, which is refused and may be repeated.
    ASSERT_EQ(rig.report.overs.size(), 1u);
    EXPECT_NE(rig.report.overs[0].find("Cannot open the receive file"), std::string::npos);
    EXPECT_TRUE(rig.session->Over());
    EXPECT_FALSE(rig.tty.open);  // the port is closed with the window
}

TEST(ReceiveStandard, ABurstOfControlBytesIsStoredAndShownInCaretNotation)
{
    ReceiveRig rig(MakeSetup(XonNotUsed, CodeBin));
    std::string burst;
    // Runs through 0 to 31, so NUL, CR, LF and DC4, which ISO handling would change or drop, are
    // all among the bytes.
    for (int i = 0; i < 8192; ++i)
        burst += static_cast<char>(i % 32);
    rig.Feed(burst);  // 8191 a tick, the last byte on the next
    EXPECT_EQ(rig.File().size(), 8191u);
    rig.Feed("");
    EXPECT_EQ(rig.File(), burst);
    EXPECT_LE(rig.report.lines.size(), 13u);
}

// ---- line errors --------------------------------------------------------------

TEST(ReceiveLineErrors, OneTextByPriorityAndGenericOnlyForAFailedRead)
{
    struct Case {
        const char* what;
        int frame, parity, overrun;
        int readError;
        std::string status;
    };
    const Case cases[] = {
        {"framing", 1, 0, 0, 0, "Framing error"},
        {"framing and parity: parity", 1, 1, 0, 0, "Parity error"},
        {"overrun wins over parity", 0, 1, 1, 0, "Overrun error"},
        {"a failed read", 0, 0, 0, EIO, "Generic Receive Error 5"},
        {"a failed read with a line error: the line error", 1, 0, 0, EIO, "Framing error"},
    };
    for (const std::uint8_t mode : {XonNotUsed, XonHeidenhain, XonMazak}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in mode " + std::to_string(mode));
            ReceiveRig rig(MakeSetup(mode));
            // Added to, not set: the port compares with the counts it saw at the open, so only the
            // growth is an error.
            rig.tty.counters.frame += c.frame;
            rig.tty.counters.parity += c.parity;
            rig.tty.counters.overrun += c.overrun;
            rig.tty.readError = c.readError;
            rig.Feed("N1");
            ASSERT_EQ(rig.report.statuses.size(), 1u);
            EXPECT_EQ(rig.report.statuses[0], c.status);
        }
    }

    // The failed read leaves the device error for the next query, which
    // outranks an overrun.
    ReceiveRig rig(MakeSetup());
    rig.tty.readError = EIO;
    rig.Feed("N1");
    // Reads work again from here, so the second status can only come from the error kept since the
    // first tick.
    rig.tty.readError = 0;
    rig.tty.counters.overrun += 1;
    rig.Feed("");
    EXPECT_EQ(rig.report.LastStatus(), "General I/O error");
    EXPECT_EQ(rig.report.statuses.size(), 2u);
}

// ---- HEIDENHAIN -------------------------------------------------------------

std::string Header(std::string_view data)
{
    // A header block is SOH, the data and ETB, then the check byte computed over what has been put
    // together so far, so it must be appended last.
    std::string block{kHeidenhainSoh};
    block += data;
    block += kHeidenhainEtb;
    block += static_cast<char>(HeidenhainBlockCheck(block));
    return block;
}

// A good block is answered with ACK, 0x06, and stored as a line; a bad one gets NAK, 0x15, and
// leaves the file alone until the control sends it again. ETX between blocks ends the session. Of
// the header %45 H only %45 is stored.
TEST(ReceiveHeidenhain, AcknowledgesGoodBlocksRefusesBadOnesAndEndsAtEtx)
{
    ReceiveRig rig(MakeSetup(XonHeidenhain));
    rig.Feed("noise" + Header("%45 H"));
    EXPECT_EQ(rig.TakeWritten(), "\x06");
    rig.Feed("\x7F\xFFzz" + MakeHeidenhainBlock("G1 X10"));  // noise between blocks
    EXPECT_EQ(rig.TakeWritten(), "\x06");

    std::string bad = MakeHeidenhainBlock("N2");
    // The check byte comes last, so flipping a bit there spoils the check and leaves the data
    // intact.
    bad.back() ^= 1;
    rig.Feed(bad);
    EXPECT_EQ(rig.TakeWritten(), "\x15");
    EXPECT_EQ(rig.report.LastStatus(), "HEIDENHAIN checksum error");
    rig.Feed(MakeHeidenhainBlock("N2"));  // the control repeats it
    EXPECT_EQ(rig.TakeWritten(), "\x06");

    // Check bytes that are XON and XOFF are data here.
    const std::string xonCheck = MakeHeidenhainBlock("AE");
    const std::string xoffCheck = MakeHeidenhainBlock("AG");
    // A ^ E is 0x04 and A ^ G is 0x06; combined with STX and ETB, 0x02 ^ 0x17 = 0x15, they give
    // 0x11 and 0x13. If the blocks ended in other bytes, the acknowledgements below would prove
    // nothing about flow control.
    ASSERT_EQ(xonCheck.back(), '\x11');
    ASSERT_EQ(xoffCheck.back(), '\x13');
    rig.Feed(xonCheck + xoffCheck);
    EXPECT_EQ(rig.TakeWritten(), "\x06\x06");

    rig.Feed("\x03" + MakeHeidenhainBlock("AFTER"));
    EXPECT_EQ(rig.TakeWritten(), "");
    EXPECT_EQ(rig.File(), "%45\r\nG1 X10\r\nN2\r\nAE\r\nAG\r\n");
    ASSERT_EQ(rig.report.overs.size(), 1u);
    EXPECT_EQ(rig.report.overs[0], "");
    EXPECT_FALSE(rig.tty.open);
    EXPECT_EQ(rig.report.lineCount, "Line: 5");
}

// The control repeats a refused header with its SOH; a station that went on
// to wait for data blocks would ignore every repeat and hang.
TEST(ReceiveHeidenhain, ARefusedHeaderIsTakenWhenRepeated)
{
    struct Case {
        const char* what;
        std::string header;  // what arrives in place of the good header, each time
        const char* status;
    };
    std::string badCheck = Header("%45 H");
    badCheck.back() ^= 0x20;
    const Case cases[] = {
        {"wrong check byte", badCheck, "HEIDENHAIN checksum error"},
        {"too long", Header(std::string(1031, '4')), "HEIDENHAIN block too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReceiveRig rig(MakeSetup(XonHeidenhain));
        // Several rounds, because the session must go back to waiting for SOH after a second
        // refusal as well as after the first.
        for (int repeat = 0; repeat < 3; ++repeat) {
            rig.Feed(c.header);
            EXPECT_EQ(rig.TakeWritten(), "\x15") << "repeat " << repeat;
        }
        EXPECT_EQ(rig.report.statuses, std::vector<std::string>(3, c.status));
        EXPECT_FALSE(rig.FileExists()) << "nothing stored";
        EXPECT_TRUE(rig.report.overs.empty()) << "the window waits for the user or the control";

        // A data block before any good header is not taken.
        rig.Feed(MakeHeidenhainBlock("0 BEGIN PGM 45 MM"));
        EXPECT_EQ(rig.TakeWritten(), "");
        rig.Feed(Header("%45 H") + MakeHeidenhainBlock("0 BEGIN PGM 45 MM"));
        EXPECT_EQ(rig.TakeWritten(), "\x06\x06");

        // Once the header is in, a refused data block still waits between
        // blocks for its repeat, where a stray SOH means nothing.
        std::string bad = MakeHeidenhainBlock("1 L X+10");
        bad.back() ^= 0x01;
        rig.Feed(bad);
        EXPECT_EQ(rig.TakeWritten(), "\x15");
        // Only one ACK comes back and 99 does not reach the file, so the header was skipped as
        // noise before the repeated block was taken.
        rig.Feed(Header("99") + MakeHeidenhainBlock("1 L X+10"));
        EXPECT_EQ(rig.TakeWritten(), "\x06");
        EXPECT_EQ(rig.File(), "%45\r\n0 BEGIN PGM 45 MM\r\n1 L X+10\r\n");
    }
}

TEST(ReceiveHeidenhain, BlocksSplitAcrossTicksAndBytesWithBit7)
{
    ReceiveRig rig(MakeSetup(XonHeidenhain));
    std::string stream = Header("1") + MakeHeidenhainBlock("G0 Z5");
    // Control and check bytes get the bit as well, so it has to be cleared before framing and
    // check are looked at.
    for (char& c : stream)
        c = static_cast<char>(c | 0x80);
    // One byte a tick: a block received in part has to survive from one tick to the next.
    for (const char c : stream)
        rig.Feed(std::string_view{&c, 1});
    EXPECT_EQ(rig.TakeWritten(), "\x06\x06");
    EXPECT_EQ(rig.File(), "1\r\nG0 Z5\r\n");
}

TEST(ReceiveHeidenhain, AnOverlongBlockIsRefusedAndNothingIsWrittenPastTheBuffer)
{
    ReceiveRig rig(MakeSetup(XonHeidenhain));
    rig.Feed(Header("1"));
    rig.TakeWritten();
    // 1031 characters is one over the limit and 1030 below is exactly at it. The long block is
    // skipped whole, so the next one starts afresh.
    rig.Feed(MakeHeidenhainBlock(std::string(1031, 'X')));
    EXPECT_EQ(rig.TakeWritten(), "\x15");
    EXPECT_EQ(rig.report.LastStatus(), "HEIDENHAIN block too long");
    rig.Feed(MakeHeidenhainBlock(std::string(1030, 'Y')));
    EXPECT_EQ(rig.TakeWritten(), "\x06");
    EXPECT_EQ(rig.File(), "1\r\n" + std::string(1030, 'Y') + "\r\n");
}

TEST(ReceiveHeidenhain, ABlockThatCannotBeWrittenIsRefused)
{
    TempDir dir;
    // The file inside keeps the folder from being removed as an empty directory, so writing to rx
    // goes on failing until the test clears it.
    dir.WriteFile("rx/keeps the folder", "");
    ReceiveRig rig(MakeSetup(XonHeidenhain), dir.Path() / "rx");  // a folder, not a file
    rig.Feed(Header("1"));
    EXPECT_EQ(rig.TakeWritten(), "\x15");
    EXPECT_EQ(rig.report.LastStatus(), "Cannot write " + (dir.Path() / "rx").string());
    // The session stays alive and still waits for a header, so the repeat below can succeed.
    EXPECT_TRUE(rig.report.overs.empty());
    std::filesystem::remove_all(dir.Path() / "rx");
    rig.Feed(Header("1"));
    EXPECT_EQ(rig.TakeWritten(), "\x06") << "the repeated header is taken once it can be stored";
    EXPECT_EQ(rig.File(), "1\r\n");
}

// ---- Mazak ------------------------------------------------------------------

TEST(ReceiveMazak, AnswersEachRequestAndKeepsRecordsOneAndTwo)
{
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string bytes;
        std::string answer;
        std::string file;
    };
    // A record in its full form is p, a digit or letter, STX, text, ETX and finally EOT, 0x04,
    // which brings the answer. STX is not stored and ETX becomes _, so p1 STX abc ETX NUL EOT is
    // stored as p1abc_ CR LF. The literals are split after \x02 because a following a, b or c
    // would be read as another hex digit, and the s suffix keeps embedded NULs.
    const Case cases[] = {
        {"record 1 kept, NUL ends its line", "p1\x02" "abc\x03\0\x04"s, "p00\x04", "p1abc_\r\n"},
        {"record 2 kept, answered p02", "p2\x02xy\x03\0\x04"s, "p02\x04", "p2xy_\r\n"},
        {"record 9 dropped", "p9\x02zz\x03\x04", "p00\x04", ""},
        {"record A dropped", "pA\x04", "p00\x04", ""},
        {"q request", "q\x04", "q00\x04", ""},
        {"LF ends a line", "p1ab\n\x04", "p00\x04", "p1ab\r\n"},
        {"NUL and LF inside a record end lines there", "p1a\0b\nc\x04"s, "p00\x04", "p1a\r\nb\r\nc"},
        {"no line end of its own: none added", "p1\x02" "abc\x03\x04", "p00\x04", "p1abc_"},
        {"bit 7 cleared", "\xF0\xB1\x82" "a\x83\x80\x84", "p00\x04", "p1a_\r\n"},
        {"a record without a line end is continued by the next",
         "p1\x02" "a\x03\x04p1\x02" "b\x03\0\x04"s, "p00\x04p00\x04", "p1a_p1b_\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReceiveRig rig(MakeSetup(XonMazak));
        rig.Feed(c.bytes);
        EXPECT_EQ(rig.TakeWritten(), c.answer);
        if (c.file.empty())
            EXPECT_FALSE(rig.FileExists());
        else
            EXPECT_EQ(rig.File(), c.file);
    }
}

TEST(ReceiveMazak, AnOverlongRecordIsNotAcknowledged)
{
    ReceiveRig rig(MakeSetup(XonMazak));
    rig.Feed("p1\x02" + std::string(1100, 'X') + "\x03\x04");
    // Silence, where HEIDENHAIN would send a NAK. Nothing of the long record is stored, and the
    // next one is taken as usual.
    EXPECT_EQ(rig.TakeWritten(), "");
    EXPECT_EQ(rig.report.LastStatus(), "Mazak record too long");
    rig.Feed("p1\x02ok\x03\n\x04");
    EXPECT_EQ(rig.TakeWritten(), "p00\x04");
    EXPECT_EQ(rig.File(), "p1ok_\r\n");
}

TEST(ReceiveMazak, TheDelaySpacesHandledBytesOnTheClockWithoutLosingAny)
{
    ManualClock clock(1'000'000'000);
    // In place before the rig is built, so the session reads this clock from its start. Its unit
    // is 100 ns: 100'000 is 10 ms.
    ScopedClockOverride useClock(clock);
    SerialSetup setup = MakeSetup(XonMazak);
    setup.MazakDelay = true;
    ReceiveRig rig(setup);

    const std::string request = "p1\x02" "abcdef\x03\x04";  // 11 bytes
    rig.Feed(request);
    EXPECT_EQ(rig.TakeWritten(), "");  // one byte at once, the rest waits
    clock.Advance(ReceiveSession::kMazakDelay - 1);
    rig.Feed("");
    EXPECT_EQ(rig.TakeWritten(), "");

    // A long pause releases no more than a tick's cap.
    clock.Advance(10'000'000);
    rig.Feed("");
    EXPECT_EQ(rig.TakeWritten(), "");
    int ticks = 0;
    // EOT is the last byte, so the answer appears only once all 11 are handled. The limit of 100
    // ends the loop if it does not come.
    while (rig.TakeWritten().empty() && ticks < 100) {
        clock.Advance(100'000);  // 10 ms
        rig.Feed("");
        ++ticks;
    }
    // 11 bytes: 1 + 4 handled so far, the remaining 6 at 6 ms each take 4 ticks.
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(rig.File(), "p1abcdef_");
}

}  // namespace
}  // namespace ovra

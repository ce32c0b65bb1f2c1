// The block-mode transmit engine against the scripted tty: one Feed is one tick.

#include "serial/heidenhain_block.h"
#include "serial/serial_port_settings.h"
#include "serial/transmit_session.h"
#include "tests/serial/session_test_support.h"
#include "tests/support/serial_peer/fake_tty_system.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

using test::FakeTtySystem;
using test::RecordingReport;
using test::TempDir;

// Runs TransmitSession without a real port: a rig stores a program in a temporary file, opens a
// line on the scripted tty and hands both to the session. A test then plays the control, feeding
// request bytes and comparing what the same tick sent back. Position in the program lives in the
// session and carries over from one feed to the next, so the order of feeds within a test matters,
// and each independent case builds its own rig.
constexpr int kPort = 3;

class TransmitRig {
public:
    TransmitRig(std::uint8_t xonMode, std::string_view program, std::int64_t startOffset = 0)
    {
        SerialSetup setup;
        setup.XonMode = xonMode;
        file_ = dir_.WriteFile("program.nc", program);
        tty.drainPerSleep = 1 << 20;
        SerialLineOpen opened = OpenSerialLine(kPort, PortSettingsFor(setup, SerialPortVariant::transmit), tty);
        EXPECT_TRUE(opened.line);
        line_ = std::move(opened.line);
        session = std::make_unique<TransmitSession>(setup, file_, startOffset, *line_, report);
    }

    // Queues the input before the tick, so that tick can already read it, then returns just the
    // bytes written since the previous call; taken_ marks where those begin. An empty argument
    // still ticks, which is how tests fetch output that follows one tick after an answer.
    std::string Feed(std::string_view bytes)
    {
        tty.input += bytes;
        session->Tick();
        std::string fresh = tty.written.substr(taken_);
        taken_ = tty.written.size();
        return fresh;
    }

    const std::filesystem::path& Path() const { return file_; }
    // Writes under the same name in the same directory, so the path the session was given at
    // construction becomes valid again.
    void Rewrite(std::string_view program) { dir_.WriteFile(file_.filename(), program); }

    // Declared ahead of the session and the line, tty and report are destroyed after both.
    FakeTtySystem tty;
    RecordingReport report;
    std::unique_ptr<TransmitSession> session;

private:
    TempDir dir_;
    std::filesystem::path file_;
    std::unique_ptr<SerialLine> line_;
    std::size_t taken_ = 0;
};

// ---- HEIDENHAIN -------------------------------------------------------------

constexpr char kAck[] = "\x06";
constexpr char kNak[] = "\x15";

// The check byte is computed over SOH, name and ETB, so it must be appended last. For "45" the
// expected result agrees with an XOR: 01^34^35^17 = 17.
std::string Request(std::string_view name)
{
    std::string block{kHeidenhainSoh};
    block += name;
    block += kHeidenhainEtb;
    block += static_cast<char>(HeidenhainBlockCheck(block));
    return block;
}

TEST(TransmitHeidenhain, ServesARequestBlockByBlockAndEndsAfterTheLastAck)
{
    TransmitRig rig(XonHeidenhain, "%45\r\nG1 X10\r\nM30");
    EXPECT_EQ(Request("45"), std::string("\x01\x34\x35\x17\x17"));
    EXPECT_EQ(rig.Feed(Request("45")), kAck);
    EXPECT_EQ(rig.Feed(""), std::string("\x02%45\x17\x31"));
    EXPECT_EQ(rig.Feed(kAck), MakeHeidenhainBlock("G1 X10"));
    EXPECT_EQ(rig.report.LastStatus(), " ");
    // A NAK repeats the block without moving on; the display lines compared at the end show G1 X10
    // once although it was sent twice.
    EXPECT_EQ(rig.Feed(kNak), MakeHeidenhainBlock("G1 X10"));
    EXPECT_EQ(rig.report.LastStatus(), "HEIDENHAIN repeat transfer");
    EXPECT_EQ(rig.Feed(std::string("junk") + kAck), MakeHeidenhainBlock("M30"));  // a last line without LF
    EXPECT_EQ(rig.Feed(kNak), MakeHeidenhainBlock("M30"));  // the end waits for an ACK
    EXPECT_EQ(rig.Feed(kAck), "\x03");
    EXPECT_TRUE(rig.report.overs.empty());
    // ETX goes out in one tick and the session reports its end in the next, so this empty feed is
    // needed before the checks below.
    rig.Feed("");
    ASSERT_EQ(rig.report.overs.size(), 1u);
    EXPECT_EQ(rig.report.overs[0], "");
    EXPECT_FALSE(rig.tty.open);
    EXPECT_EQ(rig.tty.written.back(), '\x03');  // drained, not purged
    EXPECT_EQ(rig.report.percents.back(), 100);
    const std::deque<std::string> shown{"%45", "G1 X10", "M30"};
    EXPECT_EQ(rig.session->Display().Lines(), shown);
}

TEST(TransmitHeidenhain, TheProgramStartsAfterAPercentLineAmongTheFirstFour)
{
    struct Case {
        const char* what;
        std::string program;
        std::string firstBlock;
    };
    // A % line within the first four lines is itself skipped along with everything before it;
    // otherwise sending starts at line one. In the last case "A\r\r" loses one CR and leaves
    // "A\r".
    const Case cases[] = {
        {"first line %", "%\nA\nB\n", "A"},
        {"% in the fourth line", "A\nB\nC\n%1 G71\nE\n", "E"},
        {"% only in the fifth line: from the start", "A\nB\nC\nD\n%E\n", "A"},
        {"one line without %", "ONE", "ONE"},
        {"CR LF in the file: one CR dropped", "A\r\r\nB\r\n", "A\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransmitRig rig(XonHeidenhain, c.program);
        // Request and empty feed bring the ACK and the header; the first program block comes only
        // with the control's ACK.
        rig.Feed(Request("1"));
        rig.Feed("");
        EXPECT_EQ(rig.Feed(kAck), MakeHeidenhainBlock(c.firstBlock));
    }
}

TEST(TransmitHeidenhain, ALongLineGoesOutInBlocksOf259)
{
    TransmitRig rig(XonHeidenhain, std::string(300, 'X') + "\n");
    rig.Feed(Request("1"));
    rig.Feed("");
    EXPECT_EQ(rig.Feed(kAck), MakeHeidenhainBlock(std::string(259, 'X')));
    // The remaining 300 - 259 = 41 characters form a block of their own, which needs its own ACK
    // before ETX follows.
    EXPECT_EQ(rig.Feed(kAck), MakeHeidenhainBlock(std::string(41, 'X')));
    EXPECT_EQ(rig.Feed(kAck), "\x03");
}

TEST(TransmitHeidenhain, BadRequestsAndAMissingFile)
{
    TransmitRig rig(XonHeidenhain, "N1\n");
    std::string bad = Request("12");
    // Flipping one bit of the last byte spoils the check alone; the framing and the name stay
    // intact.
    bad.back() ^= 0x40;
    EXPECT_EQ(rig.Feed(bad), kNak);
    EXPECT_EQ(rig.report.LastStatus(), "HEIDENHAIN checksum error");
    EXPECT_EQ(rig.Feed(kAck), "");  // waiting for a new request, not sending

    // Letters count in the check but are not part of the name.
    EXPECT_EQ(rig.Feed(Request("1A2")), kAck);
    EXPECT_EQ(rig.Feed(""), MakeHeidenhainBlock("%12"));

    EXPECT_EQ(rig.Feed(Request("3")), "");  // a request while blocks are due is noise
}

TEST(TransmitHeidenhain, AMissingFileLeavesTheControlWithoutAHeader)
{
    TransmitRig rig(XonHeidenhain, "N1\n");
    std::filesystem::remove(rig.Path());
    // The ACK confirms the request's form, not the file: the missing file shows up one tick later,
    // when the header is due.
    EXPECT_EQ(rig.Feed(Request("7")), kAck);
    EXPECT_EQ(rig.Feed(""), "");
    EXPECT_EQ(rig.report.LastStatus(), "File not found");
    EXPECT_EQ(rig.Feed(Request("7")), kAck);  // waits for the next request
    EXPECT_TRUE(rig.report.overs.empty());
}

TEST(TransmitHeidenhain, AFileDeletedMidTransferSendsNothingUntilItIsBack)
{
    TransmitRig rig(XonHeidenhain, "N1\nN2\n");
    rig.Feed(Request("1"));
    rig.Feed("");
    EXPECT_EQ(rig.Feed(kAck), MakeHeidenhainBlock("N1"));
    std::filesystem::remove(rig.Path());
    EXPECT_EQ(rig.Feed(kAck), "");  // neither a block nor a premature end
    EXPECT_EQ(rig.report.LastStatus(), "File not found");
    // The file is still gone here, so the repeated N1 comes from what the session kept. The failed
    // ACK did not advance the position either, which is why N2 follows once the file is back.
    EXPECT_EQ(rig.Feed(kNak), MakeHeidenhainBlock("N1"));
    rig.Rewrite("N1\nN2\n");
    EXPECT_EQ(rig.Feed(kAck), MakeHeidenhainBlock("N2"));
    EXPECT_TRUE(rig.report.overs.empty());
}

TEST(TransmitHeidenhain, AnOverlongProgramNameIsRefusedAndEndsTheTransfer)
{
    TransmitRig rig(XonHeidenhain, "N1\n");
    // 262 digits are the longest name accepted. One more gets a NAK and ends the session in that
    // same tick, unlike a checksum error, after which a new request is awaited.
    EXPECT_EQ(rig.Feed(Request(std::string(262, '9'))), kAck);
    TransmitRig tooLong(XonHeidenhain, "N1\n");
    EXPECT_EQ(tooLong.Feed(Request(std::string(263, '9'))), kNak);
    EXPECT_EQ(tooLong.report.LastStatus(), "HEIDENHAIN program name too long");
    ASSERT_EQ(tooLong.report.overs.size(), 1u);
    EXPECT_EQ(tooLong.report.overs[0], "HEIDENHAIN program name too long");
}

// ---- Mazak ------------------------------------------------------------------

TEST(TransmitMazak, AnswersRequestsFromTheStoredRecords)
{
    struct Case {
        const char* what;
        std::string program;
        std::vector<std::pair<std::string, std::string>> exchanges;  // request, answer
    };
    // Stored '_' goes out as ETX, and an STX already in the record is not doubled. The literal is
    // split after \x02 because the hex escape would otherwise swallow the d, e and f that follow.
    const std::string program = "p2head_\r\np1abc_\r\np1\x02" "def_\r\np1ghi_\n";
    const Case cases[] = {
        {"8 as the very first byte", program, {{"8\x04", "p00\x04"}}},
        {"p8 and pA", program, {{"p8\x04", "p00\x04"}, {"pA\x04", "p00\x04"}}},
        {"q", program, {{"q\x04", "q00\x04"}}},
        {"other commands get nothing", program, {{"p7\x04", ""}}},
        {"p4 walks through the p1 lines, LF-only lines end with EOT too", program,
         {{"p4\x04", "p00\x02" "abc\x03\x04"},
          {"p4\x04", "p00\x02" "def\x03\x04"},
          {"p4\x04", "p00\x02" "ghi\x03\x04"}}},
        {"p8 starts over", program,
         {{"p4\x04", "p00\x02" "abc\x03\x04"}, {"p8\x04", "p00\x04"}, {"p4\x04", "p00\x02" "abc\x03\x04"}}},
        {"p6 skips past the found p1 line", program, {{"p6\x04", "p02\x04"}, {"p4\x04", "p00\x02" "def\x03\x04"}}},
        {"pD finds p2; at the end p00", program, {{"pD\x04", "p02\x04"}, {"pD\x04", "p00\x04"}}},
        {"bit 7 cleared", program, {{"\xF0\xB4\x84", "p00\x02" "abc\x03\x04"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All commands of a case share one read position: p6 passes the abc record, so the next p4
        // answers def. With bit 7 cleared, F0 B4 84 reads as 70 34 04, a plain p4 request.
        TransmitRig rig(XonMazak, c.program);
        for (const auto& [request, answer] : c.exchanges)
            EXPECT_EQ(rig.Feed(request), answer);
        EXPECT_TRUE(rig.report.overs.empty());
    }
}

TEST(TransmitMazak, EndsWhenNoP1LineIsLeft)
{
    TransmitRig rig(XonMazak, "p1abc_\r\n");
    EXPECT_EQ(rig.Feed("p4\x04"), std::string("p00\x02" "abc\x03\x04"));
    // Progress reaches 100 with the last record, yet the session stays open until another p4 finds
    // nothing left.
    EXPECT_EQ(rig.report.percents.back(), 100);
    EXPECT_EQ(rig.Feed("p4\x04p8\x04"), "");  // the rest of the input is not answered
    ASSERT_EQ(rig.report.overs.size(), 1u);
    EXPECT_FALSE(rig.tty.open);
}

TEST(TransmitMazak, ALineTooLongForAnAnswerIsNotSent)
{
    const std::string longest = "p1" + std::string(1030, 'X');
    TransmitRig rig(XonMazak, longest + "\r\np1" + std::string(1031, 'Y') + "\r\n");
    // The longest answer is 4 + 1030 + 1 = 1035 bytes: "p00" and STX, the data, EOT. It has no ETX
    // because this record has no '_'.
    EXPECT_EQ(rig.Feed("p4\x04"), "p00\x02" + std::string(1030, 'X') + "\x04");
    EXPECT_EQ(rig.Feed("p4\x04"), "");
    EXPECT_EQ(rig.report.LastStatus(), "Mazak line too long");
    EXPECT_EQ(rig.Feed("p4\x04"), "");  // stays at that line, never a cut one
    EXPECT_TRUE(rig.report.overs.empty());
}

}  // namespace
}  // namespace ovra

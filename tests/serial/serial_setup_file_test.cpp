/*
 * Compares serial setup tables that went out through the formatter, or came from hand-made text,
 * with what the parser gives back. A table usually starts from ResetTable, gets a few fields
 * changed, and then travels through memory or through a file in a temporary folder. The load and
 * save tests also work on the process-wide table and current index, which outlive a single test,
 * so they call LoadSerialSetups before they look at them. Setups count from 1 in the file text and
 * from 0 in the array: section 3 fills table[2].
 */
#include "serial/serial_setup_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace ovra {
namespace {

using test::TempDir;

SerialSetupArray ResetTable()
{
    SerialSetupArray table;
    ResetSerialSetups(table);
    return table;
}

// Every field of setup 1 away from its default; setup 10 without a port.
SerialSetupArray GoldenTable()
{
    // Setups 2 to 9 stay at their defaults, so the golden bytes pin the default output as well.
    SerialSetupArray table = ResetTable();
    SerialSetup& s = table[0];
    s.Name = "Lathe 1";
    s.DefaultTxDir = "/srv/nc/tx";
    s.DefaultRxDir = "/srv/nc/rx";
    s.Port = 2;
    // Together with 150 in setup 10 this covers the two rates that the save-and-load test leaves
    // out; their codes, 10 and 11, come after that of 115200.
    s.Baud = 110;
    s.Eob = 2;
    s.Code = CodeEia;
    s.HardwareHandshake = true;
    s.XonMode = XonWaitForXon;
    s.SmallBuffer = true;
    s.IncludeStart = true;
    s.Looping = true;
    s.MazakDelay = true;
    s.TxNullCount = 50;
    s.TxStartChar = '\r';
    s.TxEndChar = '^';
    s.CommentFilterChar.reset();
    s.RxStartChar = '\x7F';
    s.RxEndChar = '\xE9';  // raw byte, kept as it stands
    table[9].Port = kNoSerialPort;
    table[9].Baud = 150;
    return table;
}

TEST(SerialSetupFile, MatchesGoldenFileByteForByte)
{
    const std::string golden = TempDir::ReadFile(OVRA_SERIAL_TEST_DATA "/ComConf.sys.golden");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(FormatSerialSetupFile(GoldenTable()), golden);

    // Parsing the golden bytes instead of fresh output means that formatter and parser cannot
    // drift the same way unnoticed.
    SerialSetupArray read;
    ParseSerialSetupFile(golden, read);
    EXPECT_EQ(read, GoldenTable());
}

TEST(SerialSetupFile, SaveAndLoadKeepEveryFieldInRange)
{
    TempDir dir;
    SerialSetupArray table = ResetTable();
    // The loop indexes this list with i, so it needs at least kSerialSetupCount entries.
    const int rates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    for (int i = 0; i < kSerialSetupCount; ++i) {
        SerialSetup& s = table[static_cast<std::size_t>(i)];
        s.Name = "Mill \xC3\xA9 " + std::to_string(i);
        // The number is joined on at run time; inside the literal, a digit right after \xAC would
        // become part of the hex escape.
        s.DefaultTxDir = dir.Path() / ("tx \xE2\x82\xAC" + std::to_string(i));
        s.DefaultRxDir = dir.Path() / "rx";
        // 9 - i never equals i for a whole number, so a port that came back as the setup's own
        // index shows up. Setup 1 gets port 9, setup 9 gets port 1 and setup 10 none.
        s.Port = i == 9 ? kNoSerialPort : 9 - i;
        s.Baud = rates[i];
        // The remainders run through 0 to 3, 0 to 2 and 0 to 4 with different periods, so two
        // kinds stored in each other's place differ in some setup.
        s.Eob = static_cast<std::uint8_t>(i % 4);
        s.Code = static_cast<std::uint8_t>(i % 3);
        s.XonMode = static_cast<std::uint8_t>(i % 5);
        s.HardwareHandshake = i % 2 == 0;
        s.SmallBuffer = i % 3 == 0;
        s.IncludeStart = i % 2 == 1;
        s.Looping = i % 4 == 0;
        s.MazakDelay = i % 4 == 1;
        // 0 to 9000, which has to stay within kMaxTxNullCount, since the parser clamps anything
        // above it.
        s.TxNullCount = i * 1000;
        s.TxStartChar = static_cast<char>(i);  // controls, NUL included
        s.TxEndChar = i % 2 ? OptionalSerialChar('^') : OptionalSerialChar();
        s.CommentFilterChar = '(';
        // 0x80 to 0x89 are negative where char is signed and are not valid UTF-8 by themselves, so
        // they show whether the character is kept as a plain byte.
        s.RxStartChar = static_cast<char>(0x80 + i);
        s.RxEndChar = '\n';
    }
    const auto file = dir.Path() / kSerialSetupFileName;
    ASSERT_TRUE(WriteSerialSetupFile(file, table));
    SerialSetupArray read;
    ASSERT_TRUE(ReadSerialSetupFile(file, read));
    // Setup by setup, so that a failure names the one that differs.
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(read[i], table[i]) << "setup " << i + 1;
}

TEST(SerialSetupFile, RatesOutsideTheTableComeBackAsNearestTableRate)
{
    struct Case {
        int written;
        int read;
    };
    // Midpoints go down: 14400 is 4800 away from both 9600 and 19200 and reads as 9600, while
    // 14401 reads as 19200; 130 is 20 away from both 110 and 150 and reads as 110. Rates beyond
    // either end, zero and negatives included, take the rate at that end.
    const Case cases[] = {{14400, 9600}, {14401, 19200}, {100, 110}, {130, 110}, {131, 150},
                          {200000, 115200}, {0, 110}, {-5, 110}, {110, 110}, {150, 150}};
    for (const Case& c : cases) {
        SerialSetupArray table = ResetTable();
        table[0].Baud = c.written;
        SerialSetupArray read;
        ParseSerialSetupFile(FormatSerialSetupFile(table), read);
        EXPECT_EQ(read[0].Baud, c.read) << c.written;
    }
}

TEST(SerialSetupFile, BaudCodes)
{
    // The position in this list is the code, so the order is part of the test: 110 and 150 stand
    // last although they are the lowest rates.
    const int rates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 110, 150};
    for (int code = 0; code < 12; ++code) {
        EXPECT_EQ(CodeToBaud(code), rates[code]);
        EXPECT_EQ(BaudToCode(rates[code]), code);
        EXPECT_TRUE(IsTableBaud(rates[code]));
    }
    // A code outside 0 to 11 gives 9600 and must not be used as an index.
    for (int code : {-1, 12, 208, -48})
        EXPECT_EQ(CodeToBaud(code), 9600) << code;
    // IsTableBaud wants an exact match and does not round as the file format does.
    EXPECT_FALSE(IsTableBaud(14400));
    EXPECT_FALSE(IsTableBaud(0));
}

TEST(SerialSetupFile, MissingFileGivesDefaultsAndSetupOneCurrent)
{
    TempDir dir;
    // Table and index are dirtied first, so that values which happen to be right already cannot
    // pass for a reset.
    SerialSetupTable()[3].Name = "edited";
    CurrentSerialSetup() = 4;
    LoadSerialSetups(dir.Path());
    EXPECT_EQ(CurrentSerialSetup(), 0);
    EXPECT_EQ(SerialSetupTable(), ResetTable());
    EXPECT_EQ(SerialSetupTable()[9].Name, "Config 10");
    EXPECT_EQ(SerialSetupTable()[9].Port, 9);
    EXPECT_EQ(SerialSetupTable()[9].Baud, 9600);

    ASSERT_TRUE(SaveSerialSetups(dir.Path()));
    CurrentSerialSetup() = 4;
    LoadSerialSetups(dir.Path());
    EXPECT_EQ(CurrentSerialSetup(), 4);  // a present file keeps the choice
}

TEST(SerialSetupFile, FileWrittenOnWindowsIsFoundInAnyLetterCase)
{
    TempDir dir;
    // Where the file system tells letter case apart, opening the usual spelling would miss this
    // file, so the load has to match names without regard to case.
    dir.WriteFile("COMCONF.SYS", "\r\n1:\r\nNM:upper\r\n");
    LoadSerialSetups(dir.Path());
    EXPECT_EQ(SerialSetupTable()[0].Name, "upper");
}

TEST(SerialSetupFile, UnwritableTargetFailsWithoutTouchingTheFile)
{
    TempDir dir;
    // A plain file used as a folder makes a path below it fail for root as well, so these checks
    // come before the early return for root.
    const auto notAFolder = dir.WriteFile("plain", "x");
    EXPECT_FALSE(WriteSerialSetupFile(notAFolder / "ComConf.sys", ResetTable()));
    EXPECT_FALSE(WriteSerialSetupFile(dir.Path() / "no such folder" / "ComConf.sys", ResetTable()));
    EXPECT_FALSE(SaveSerialSetups(notAFolder));
    if (::geteuid() == 0)
        return;  // root writes into a read-only folder
    const auto file = dir.WriteFile("ro/ComConf.sys", "\r\n1:\r\nNM:kept\r\n");
    // Taking write permission from the folder, not from the file, blocks creating or replacing an
    // entry in it. The write has to fail on that and leave the old content whole.
    ASSERT_EQ(::chmod(file.parent_path().c_str(), 0500), 0);
    // EXPECT lets the test go on after a failure, so the folder's mode is restored either way.
    EXPECT_FALSE(WriteSerialSetupFile(file, ResetTable()));
    ::chmod(file.parent_path().c_str(), 0700);
    EXPECT_EQ(TempDir::ReadFile(file), "\r\n1:\r\nNM:kept\r\n");
}

// Hand-edited and damaged files: each line of the table is one file, the
// check looks at the fields that tell whether it was read as it should be.
TEST(SerialSetupFile, ReadsDamagedAndHandEditedFiles)
{
    struct Case {
        const char* what;
        std::string content;
        std::function<void(const SerialSetupArray&)> check;
    };
    // An empty line announces a section number on the next line; if that line is no number from 1
    // to 10, reading ends there and keeps what came before. At the very start of the text the
    // empty line may be missing. Setups the text does not reach hold their defaults.
    const Case cases[] = {
        {"sections 1 to 3 only", "\n1:\nNM:a\n\n2:\nNM:b\n\n3:\nNM:c\n",
         [](const SerialSetupArray& t) {
             EXPECT_EQ(t[2].Name, "c");
             EXPECT_EQ(t[3].Name, "Config 4");
             EXPECT_EQ(t[3].Port, 3);
             EXPECT_EQ(t[9].Name, "Config 10");
         }},
        {"two empty lines end the reading", "\n1:\nNM:a\n\n\n2:\nNM:b\n",
         [](const SerialSetupArray& t) {
             EXPECT_EQ(t[0].Name, "a");
             EXPECT_EQ(t[1].Name, "Config 2");
         }},
        {"no empty line before 1:", "1:\nNM:first\nPT:4\n",
         [](const SerialSetupArray& t) {
             EXPECT_EQ(t[0].Name, "first");
             EXPECT_EQ(t[0].Port, 4);
         }},
        {"key lines before any section go to setup 1", "NM:early\n\n2:\nNM:b\n",
         [](const SerialSetupArray& t) {
             EXPECT_EQ(t[0].Name, "early");
             EXPECT_EQ(t[1].Name, "b");
         }},
        {"bad section number keeps what was read", "\n1:\nNM:a\n\n11:\nNM:b\n\n3:\nNM:c\n",
         [](const SerialSetupArray& t) {
             EXPECT_EQ(t[0].Name, "a");
             // Section 3 is well formed but comes after the bad number, so it is not read.
             EXPECT_EQ(t[2].Name, "Config 3");
         }},
        {"section number with blanks and sign", "\n  +7:\nNM:seven\n",
         [](const SerialSetupArray& t) { EXPECT_EQ(t[6].Name, "seven"); }},
        {"empty line right after a section number is a key line", "\n2:\n\nNM:two\n",
         [](const SerialSetupArray& t) { EXPECT_EQ(t[1].Name, "two"); }},
        {"CR LF and a final Ctrl-Z", "\r\n1:\r\nNM:crlf\r\nHH:0\r\n\x1A",
         [](const SerialSetupArray& t) {
             EXPECT_EQ(t[0].Name, "crlf");
             EXPECT_FALSE(t[0].HardwareHandshake);
         }},
        {"empty flag values read as set, unknown tags ignored", "\n1:\nHH:\nSB:\nKO:0\nZZ:9\nx\n",
         [](const SerialSetupArray& t) {
             // An empty value sets the flag, while HH:0 in the case above clears it.
             EXPECT_TRUE(t[0].HardwareHandshake);
             EXPECT_TRUE(t[0].SmallBuffer);
             EXPECT_EQ(t[0].Name, "Config 1");
         }},
        {"out-of-range kinds stored as read", "\n1:\nXO:7\nEB:9\nCD:5\n",
         [](const SerialSetupArray& t) {
             // These fields can hold numbers without a named constant, since the parser does not
             // limit them as it does the port and the lead-in count.
             EXPECT_EQ(t[0].XonMode, 7);
             EXPECT_EQ(t[0].Eob, 9);
             EXPECT_EQ(t[0].Code, 5);
         }},
        {"port outside 0-9 is no port", "\n1:\nPT:10\n\n2:\nPT:-1\n\n3:\nPT:x\n\n4:\nPT:99999999999999999999\n",
         [](const SerialSetupArray& t) {
             // The last number is too large even for 64 bits; it must end as no port and not wrap
             // into the range 0 to 9.
             for (int i = 0; i < 4; ++i)
                 EXPECT_EQ(t[static_cast<std::size_t>(i)].Port, kNoSerialPort) << i;
         }},
        {"lead-in count clamped", "\n1:\nNU:-5\n\n2:\nNU:100001\n\n3:\nNU:99999999999999999999\n\n4:\nNU:abc\n",
         [](const SerialSetupArray& t) {
             EXPECT_EQ(t[0].TxNullCount, 0);
             EXPECT_EQ(t[1].TxNullCount, kMaxTxNullCount);
             // A number too large to hold gives the maximum, just as 100001 does, while text that
             // is no number gives 0.
             EXPECT_EQ(t[2].TxNullCount, kMaxTxNullCount);
             EXPECT_EQ(t[3].TxNullCount, 0);
         }},
        {"caret characters", "\n1:\nTS:^M\nTE:\nCO:^\nRS:^=x\nRE:^a\n",
         [](const SerialSetupArray& t) {
             // ^M is 0x4D minus 0x40, which is 0x0D. An empty value means no character. A lone ^,
             // ^= and ^ before a small letter give the caret itself, unlike the terminal, where ^m
             // sends CR.
             EXPECT_EQ(t[0].TxStartChar, OptionalSerialChar('\r'));
             EXPECT_EQ(t[0].TxEndChar, OptionalSerialChar());
             EXPECT_EQ(t[0].CommentFilterChar, OptionalSerialChar('^'));
             EXPECT_EQ(t[0].RxStartChar, OptionalSerialChar('^'));
             EXPECT_EQ(t[0].RxEndChar, OptionalSerialChar('^'));
         }},
        {"invalid UTF-8 in a folder survives as bytes", "\n1:\nDT:/nc/\xFF\xFE\n",
         [](const SerialSetupArray& t) { EXPECT_EQ(t[0].DefaultTxDir.native(), "/nc/\xFF\xFE"); }},
        {"empty file", "", [](const SerialSetupArray& t) { EXPECT_EQ(t[0].Name, "Config 1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SerialSetupArray table;
        // The parser has to reset the table itself: the cases that expect Config 1 fail if this
        // name survives.
        table[0].Name = "stale";
        ParseSerialSetupFile(c.content, table);
        c.check(table);
    }
}

TEST(SerialSetupFile, LineBreaksInTextsCannotBreakTheFile)
{
    SerialSetupArray table = ResetTable();
    table[0].Name = "a\r\nPT:7";
    table[0].DefaultTxDir = "/nc/x\nPT:7";
    table[0].DefaultRxDir = "/nc/rx";
    SerialSetupArray read;
    ParseSerialSetupFile(FormatSerialSetupFile(table), read);
    // CR and LF become one blank each, hence the two blanks.
    EXPECT_EQ(read[0].Name, "a  PT:7");
    // A folder with a line break is dropped whole; with blanks put in, it would name a different
    // folder.
    EXPECT_TRUE(read[0].DefaultTxDir.empty());
    EXPECT_EQ(read[0].DefaultRxDir, "/nc/rx");
    // A break that got through would have started a PT:7 line and set the port to 7.
    EXPECT_EQ(read[0].Port, 0);
}

TEST(SerialSetup, PortNames)
{
    EXPECT_EQ(FormatComPortName(0), "COM1");
    EXPECT_EQ(FormatComPortName(9), "COM10");
    EXPECT_EQ(FormatComPortName(-1), "");
    EXPECT_EQ(FormatComPortName(-100), "");
    EXPECT_EQ(ClampTxNullCount(-1), 0);
    // This value does not fit 32 bits, so the limit has to be applied before the number is
    // narrowed.
    EXPECT_EQ(ClampTxNullCount(1'000'000'000'000), kMaxTxNullCount);
}

}  // namespace
}  // namespace ovra

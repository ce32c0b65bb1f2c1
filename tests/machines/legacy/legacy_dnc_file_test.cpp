/*
 * Checks how a whole configuration file becomes a set of machines: opening it, splitting it into
 * sections at empty lines, reading the "group,channel" headers and logging what stops the reading.
 * A test writes text into its temporary folder, loads it for server 3 and looks machines up by
 * zero-based group and channel, while the headers in the text count from one. The loader always
 * yields the full set of 128 machines in these tests, so they look at names and settings to see
 * which sections took effect. Errors are collected by a recording logger and compared by
 * substring.
 */
#include "machines/legacy/legacy_dnc_keys.h"
#include "machines/log/logger.h"
#include "machines/config/machine_configuration.h"
#include "tests/machines/dnc_dump.h"
#include "tests/support/temp_dir.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Keeps the messages and drops the second argument, so the tests in this fixture can check message
// text but not the context passed beside it.
struct RecordingLogger : ILogger {
    std::vector<std::string> errors;
    void LogError(std::string_view message, std::string) override { errors.emplace_back(message); }
};

class LegacyDncFile : public ::testing::Test {
protected:
    // Loads `content` written as "CorlaConf.sys" for server 3.
    MachineConfigurationSet Load(std::string_view content, bool* ok = nullptr)
    {
        // Writes under the same name on each call, so a test that loads several texts in a row
        // replaces the previous file.
        const std::filesystem::path file = dir_.WriteFile("CorlaConf.sys", content);
        return MachineConfigurationSet::LegacyLoadDnc(file, 3, ok, log_);
    }

    static const MachineConfiguration& At(const MachineConfigurationSet& set, unsigned group, unsigned channel)
    {
        // Both numbers are zero-based: the header "3,2:" is At(set, 2, 1). A machine that is not
        // in the set makes at() throw, which fails the test.
        return set.machines.at(MachineSpecifier(3, group, channel));
    }

    static void ExpectDefaultMachines(const MachineConfigurationSet& set)
    {
        // 128 is 16 groups of 8 channels. A failed ASSERT leaves this helper only; the calling
        // test goes on.
        ASSERT_EQ(set.machines.size(), 128u);
        const std::vector<std::string> defaults = test::DumpDnc(DncConfiguration{});
        unsigned number = 1;
        for (const auto& [machine, configuration] : set.machines) {
            EXPECT_EQ(machine.Server(), 3);
            // The names count through the set in key order, so this also checks the order: group
            // 2, channel 1 is number 2 * 8 + 1 + 1 = 18.
            EXPECT_EQ(configuration.name, fmt::format("MCH {}", number++));
            EXPECT_EQ(test::DumpDnc(configuration.dnc), defaults);
        }
        EXPECT_EQ(set.machines.rbegin()->first, MachineSpecifier(3, 15, 7));
    }

    test::TempDir dir_;
    RecordingLogger log_;
};

TEST_F(LegacyDncFile, AMissingFileGivesTheDefaultMachinesAndNotOk)
{
    // Starts as the opposite of the expected result, so the check fails if the loader never writes
    // to ok.
    bool ok = true;
    const MachineConfigurationSet set =
        MachineConfigurationSet::LegacyLoadDnc(dir_.Path() / "CorlaConf.sys", 3, &ok, log_);
    EXPECT_FALSE(ok);
    ExpectDefaultMachines(set);
}

TEST_F(LegacyDncFile, AFolderInPlaceOfTheFileCannotBeOpened)
{
    // The name exists here but is a directory, so a test for existence alone would not be enough
    // to report the failure.
    std::filesystem::create_directory(dir_.Path() / "CorlaConf.sys");
    bool ok = true;
    const MachineConfigurationSet set =
        MachineConfigurationSet::LegacyLoadDnc(dir_.Path() / "CorlaConf.sys", 3, &ok, log_);
    EXPECT_FALSE(ok);
    ExpectDefaultMachines(set);
}

TEST_F(LegacyDncFile, AnEmptyFileGivesTheDefaultMachinesAndOk)
{
    bool ok = false;
    // An empty file differs from a missing one only in ok: the machines are the same defaults.
    ExpectDefaultMachines(Load("", &ok));
    EXPECT_TRUE(ok);
    EXPECT_THAT(log_.errors, IsEmpty());
}

TEST_F(LegacyDncFile, TheFileNameIsMatchedWithoutRegardToCase)
{
    // The file on disk and the name asked for differ in case, so on a case-sensitive file system
    // opening the exact name would find nothing.
    dir_.WriteFile("CORLACONF.SYS", "NM:Upper\n");
    bool ok = false;
    const MachineConfigurationSet set =
        MachineConfigurationSet::LegacyLoadDnc(dir_.Path() / "CorlaConf.sys", 3, &ok, log_);
    EXPECT_TRUE(ok);
    EXPECT_EQ(At(set, 0, 0).name, "Upper");
}

TEST_F(LegacyDncFile, LinesBeforeTheFirstEmptyLineBelongToTheFirstMachine)
{
    // The text starts without an empty line, so NM and TB go to group 0, channel 0 with no header.
    // The empty line then makes "3,2:" a header.
    const MachineConfigurationSet set = Load("NM:Mill\nTB:7\n\n3,2:\nNM:Lathe\n");
    EXPECT_EQ(At(set, 0, 0).name, "Mill");
    EXPECT_EQ(At(set, 0, 0).dnc.value_tb, 7);
    EXPECT_EQ(At(set, 2, 1).name, "Lathe");  // was MCH 18
    EXPECT_EQ(At(set, 2, 0).name, "MCH 17");
    EXPECT_EQ(set.machines.size(), 128u);
}

TEST_F(LegacyDncFile, SectionsOfOneMachineAccumulateInFileOrder)
{
    const MachineConfigurationSet set = Load(
        "\n"
        "1,1:\nNM:A\n!C:1,2,3,4,5,3,7\nCZ:1\n"
        "\n"
        "2,1\nNM:B\nTE:%\n"                           // another machine: no Ctrl-Z
        "\n"
        "1,1:\n\n!C:9,9,9,9,9,0,0\nTE:%\n"            // an empty first line does not end the section
        "\n"
        " 16 , 8 trailing text\nNM:Last\n");          // strtol: blanks and sign, then digits
    EXPECT_EQ(At(set, 0, 0).name, "A");
    // Machine 1,1 has two sections with another machine between them; the second adds its command
    // to the first one's instead of starting again from defaults.
    ASSERT_EQ(At(set, 0, 0).dnc.command_settings.commands.size(), 2u);
    EXPECT_EQ(At(set, 0, 0).dnc.command_settings.commands[1].update.kind, 9u);
    // CZ:1 stands in the first section and TE:% in the third, so the Ctrl-Z switch has to be kept
    // per machine across sections. Machine 2,1 has a switch of its own and gets a plain "%".
    EXPECT_EQ(At(set, 0, 0).dnc.tape_end, "%\x1A");
    EXPECT_EQ(At(set, 1, 0).dnc.tape_end, "%");
    EXPECT_EQ(At(set, 15, 7).name, "Last");
    EXPECT_THAT(log_.errors, IsEmpty());
}

TEST_F(LegacyDncFile, ADamagedHeaderStopsReadingAndIsLoggedWithItsLine)
{
    const struct {
        std::string name;
        std::string stop;  // the text that ends the reading, at line 5
        std::string reason;
    } cases[] = {
        {"group above 16", "17,1:\nNM:Lost\n", "out of range"},
        {"group 0", "0,1:\nNM:Lost\n", "out of range"},
        {"channel 9", "1,9:\nNM:Lost\n", "out of range"},
        {"no comma", "3:\nNM:Lost\n", "without a comma"},
        {"two empty lines", "\nNM:Lost\n", "two empty lines"},
        {"out of range, lost line later", "17,1:\n\n\n2,2:\nNM:Lost\n", "out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh logger for each case lets the check below demand exactly one error.
        RecordingLogger log;
        const std::filesystem::path file =
            dir_.WriteFile("CorlaConf.sys", "\n1,1:\nNM:Kept\n\n" + c.stop);
        bool ok = false;
        const MachineConfigurationSet set = MachineConfigurationSet::LegacyLoadDnc(file, 3, &ok, log);
        // A damaged header is not a failure to open: ok stays true and what was read before it is
        // kept.
        EXPECT_TRUE(ok);
        EXPECT_EQ(At(set, 0, 0).name, "Kept");
        EXPECT_EQ(set.machines.size(), 128u);
        for (const auto& [machine, configuration] : set.machines)
            EXPECT_NE(configuration.name, "Lost");
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_THAT(log.errors[0], HasSubstr(file.string()));
        EXPECT_THAT(log.errors[0], HasSubstr("line 5"));
        EXPECT_THAT(log.errors[0], HasSubstr(c.reason));
    }
}

TEST_F(LegacyDncFile, AStopWithNothingLeftWritesNothing)
{
    // The stops are the same kinds as in the test above, but only empty lines follow them. The bad
    // header does not count as lost text itself, so nothing is logged.
    for (const std::string tail : {"\n", "\n\n", "\n\n\n\n", "\n17,1:\n", "\n17,1:\n\n", "\n3:\n", "\n3:\n\n\n"}) {
        SCOPED_TRACE(::testing::PrintToString(tail));
        RecordingLogger log;
        const std::filesystem::path file = dir_.WriteFile("CorlaConf.sys", "NM:Kept\n" + tail);
        // Passing nullptr for ok is allowed when the caller does not need the result.
        const MachineConfigurationSet set = MachineConfigurationSet::LegacyLoadDnc(file, 3, nullptr, log);
        EXPECT_EQ(At(set, 0, 0).name, "Kept");
        EXPECT_THAT(log.errors, IsEmpty());
    }
}

// A file as a server writes it, with values of every kind.
constexpr std::string_view kServerFile =
    "\n"
    "1,1:\n"
    "NM:Mazak 1\n"
    "DT:D:\\DNC\\Mazak1\n"
    "DR:_D:\\DNC\\Mazak1\\Up\n"
    "BI:%^JO6666^J(^N NOT FOUND)^J%^J\n"
    "CZ:1\n"
    "TE:%^J\n"
    "BD::\n"
    "OP:2\n"
    "FS:15,5,200\n"
    "!C:1,2,3,4,5,3,7\n"
    "@G:http://srv:8080/machine?id=1\n"
    "BC:54,,60\n"
    "x\n"
    "\n"
    "3,2:\n"
    "NM:Lathe\n"
    "TT:.NC,1\n"
    "FT:ab\n"
    "BD:A\n"
    "OP:200\n"
    "TP:150\n"
    "!C:1,2,3\n"
    "!C:1,2,3,4,5,6,7\n"
    "PO:0\n";

std::string WithLineEnding(std::string_view text, std::string_view ending)
{
    // Replaces '\n' and copies other characters as they are, so text that already has "\r\n" would
    // gain a second '\r'. The input here has bare '\n' endings.
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += ending;
        else
            out += c;
    }
    return out;
}

TEST_F(LegacyDncFile, CrLfAndLfFilesReadAlike)
{
    const std::vector<std::string> lf = test::DumpDncSet(Load(kServerFile));
    const std::vector<std::string> crlf = test::DumpDncSet(Load(WithLineEnding(kServerFile, "\r\n")));
    // The Ctrl-Z is added after the last line ending, as an end-of-file mark, and must not show up
    // in the result.
    const std::vector<std::string> crlf_ctrl_z =
        test::DumpDncSet(Load(WithLineEnding(kServerFile, "\r\n") + "\x1A"));
    EXPECT_THAT(test::DumpDifferences(lf, crlf), IsEmpty());
    EXPECT_THAT(test::DumpDifferences(lf, crlf_ctrl_z), IsEmpty());

    const MachineConfigurationSet set = Load(WithLineEnding(kServerFile, "\r\n"));
    const DncConfiguration& mazak = At(set, 0, 0).dnc;
    EXPECT_EQ(At(set, 0, 0).name, "Mazak 1");
    EXPECT_EQ(mazak.download_folder, "D:\\DNC\\Mazak1");
    EXPECT_EQ(mazak.upload_folder, "D:\\DNC\\Mazak1\\Up");
    EXPECT_TRUE(mazak.upload_marker);
    // The BI line spells out the default reply with caret codes, so equality shows that ^J and ^N
    // were decoded.
    EXPECT_EQ(mazak.reply_not_found, DncConfiguration{}.reply_not_found);
    // ^J becomes a line feed, and the Ctrl-Z follows because CZ:1 comes before TE in the section.
    EXPECT_EQ(mazak.tape_end, "%\n\x1A");
    EXPECT_EQ(mazak.serial[1].baud, 115200);
    // Port numbers in the text count from one: OP:2 is stored as 1.
    EXPECT_EQ(mazak.serial[1].port_index, 1);
    EXPECT_EQ(mazak.url_setting_a.url.buffer(), "http://srv:8080/machine?id=1");
    EXPECT_EQ(At(set, 2, 1).name, "Lathe");
    // FS:15,5,200 is limited number by number, to 10, 2 and 100.
    EXPECT_EQ(mazak.value_fs, (std::array<std::int32_t, 3>{10, 2, 100}));
    EXPECT_EQ(mazak.setting_map.ids, (std::set<std::uint16_t>{54, 60}));
    ASSERT_EQ(mazak.command_settings.commands.size(), 1u);
    // The sixth number, 3, picks the Terminating kind and the seventh, 7, is its index.
    EXPECT_EQ(mazak.command_settings.commands[0].update.state, StateId(7, StateKind::Terminating));

    const DncConfiguration& lathe = At(set, 2, 1).dnc;
    EXPECT_EQ(lathe.receive.text_15, "b");
    EXPECT_EQ(lathe.transmit.flag_2, 1);
    // BD:A is no known speed code and leaves 9600; OP:200 ends at the limit of 127.
    EXPECT_EQ(lathe.serial[0], (DncSerialPort{9600, 127}));
    EXPECT_EQ(lathe.serial[1], (DncSerialPort{9600, 127}));
    EXPECT_EQ(lathe.value_tp, 100);
    ASSERT_EQ(lathe.command_settings.commands.size(), 1u);  // the three-number line adds nothing
    EXPECT_EQ(lathe.command_settings.commands[0].update.state, StateId(0, StateKind::Alarm));
}

// The reading in memory is the one the file gets; its sections alone hold
// only the machines the file has key lines for, each as the whole set has it.
TEST_F(LegacyDncFile, ContentInMemoryReadsAsTheFileAndItsSectionsHoldTheNamedMachines)
{
    const std::string content = WithLineEnding(kServerFile, "\r\n") + "\x1A";
    const MachineConfigurationSet file = Load(content);
    // The "mem" label stands in for a file path, since content in memory has none to put in a
    // message.
    const MachineConfigurationSet memory = MachineConfigurationSet::LegacyLoadDncContent(content, 3, log_, "mem");
    EXPECT_THAT(test::DumpDifferences(test::DumpDncSet(file), test::DumpDncSet(memory)), IsEmpty());

    const MachineConfigurationSet sections = ReadLegacyDncSections(content, 3, log_, "mem");
    // The two machines are the ones with headers in the text; the other 126 defaults of the full
    // set are left out.
    ASSERT_EQ(sections.machines.size(), 2u);
    for (const auto& [machine, configuration] : sections.machines) {
        SCOPED_TRACE(machine.Packed());
        EXPECT_EQ(configuration.name, file.machines.at(machine).name);
        EXPECT_EQ(test::DumpDnc(configuration.dnc), test::DumpDnc(file.machines.at(machine).dnc));
    }
    EXPECT_TRUE(sections.machines.contains(MachineSpecifier(3, 0, 0)));
    EXPECT_TRUE(sections.machines.contains(MachineSpecifier(3, 2, 1)));
}

TEST_F(LegacyDncFile, AControlZInsideTheFileIsData)
{
    // Here the Ctrl-Z is a value in the middle of the text. It is kept and the next line is still
    // read, unlike the one at the very end in the line-ending test.
    const MachineConfigurationSet set = Load("TS:\x1A\nNM:After\n");
    EXPECT_EQ(At(set, 0, 0).dnc.tape_start, "\x1A");
    EXPECT_EQ(At(set, 0, 0).name, "After");
}

TEST_F(LegacyDncFile, UnmappedFoldersAreLoggedOnceEachWithFileAndLine)
{
    ::setenv("OVRADNC_PATHMAP", "D:\\=/mnt/d", 1);
    const MachineConfigurationSet set = Load("DT:D:\\DNC\nDR:\\\\nas\\dnc\\up\nOR:Q:\\orphans\n");
    ::unsetenv("OVRADNC_PATHMAP");
    ASSERT_EQ(log_.errors.size(), 2u);
    EXPECT_THAT(log_.errors[0], HasSubstr("line 2"));
    EXPECT_THAT(log_.errors[0], HasSubstr("\\\\nas\\dnc\\up"));
    EXPECT_THAT(log_.errors[1], HasSubstr("line 3"));
    EXPECT_EQ(At(set, 0, 0).dnc.upload_folder, "\\\\nas\\dnc\\up");
}

}  // namespace
}  // namespace ovra

/*
 * Checks how received text is turned into program names, sub folders, start texts and requests.
 * The first tests call the extraction functions on single lines under varied settings. The others
 * feed an UploadAnalysis, through AddLine or ReadFile, then call Finish and read Request, Format
 * and Programs. Finish has to come before the results are read, since files in the typed format
 * get their names there. The receive settings apply to uploaded programs, the transmit settings to
 * the programs a request line asks for.
 */
#include "activity/uploads/upload_analysis.h"

#include "activity/transfers/program_name_rules.h"
#include "activity/transfers/program_writers.h"
#include "machines/config/machine_configuration.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace ovra {
namespace {

namespace fs = std::filesystem;

ProgramElement Line(std::string text) { return {kElementLine, std::move(text)}; }

// A 128-character block holding `hex` from `at` on.
std::string BlockWith(std::size_t at, std::string_view hex)
{
    std::string text(128, '0');
    text.replace(at, hex.size(), hex);
    return text;
}

// A model 7 file in format 2: header program with the directory block
// (work number at characters 4-7), then a program whose first block is the
// name block.
void WriteModel7File(const fs::path& path, std::string_view work_hex, std::string_view name_hex)
{
    // Closed when the function returns, so the caller can read the complete file straight away.
    std::ofstream out(path, std::ios::binary);
    const ProgramElement end{kElementEnd, ""};
    // The replace takes out work_hex.size() + 2 characters and puts in as many, which keeps the
    // block at 128. For "22B8" the characters 4 to 9 become 22B801.
    for (const ProgramElement& element :
         {end, Line(BlockWith(0, "3111")), Line(BlockWith(0, "3000").replace(4, work_hex.size() + 2,
                                                                             std::string(work_hex) + "01")),
          Line(std::string(128, '3')), end, Line(BlockWith(22, name_hex)), Line(std::string(128, '1')), end}) {
        WriteProgramSeparator(out, element, 2);
    }
}

// The part of a TransferFile that the line tests compare. As an aggregate with a defaulted ==, a
// whole list of results can be written as {{"12", "SUB", "40", 1}} and checked at once.
struct Found {
    std::optional<std::string> name;
    std::optional<std::string> subFolder;
    std::optional<std::string> startText;
    std::uint8_t copyToOutbox = 0;

    friend bool operator==(const Found&, const Found&) = default;
};

std::vector<Found> FoundOf(const UploadAnalysis& analysis)
{
    std::vector<Found> found;
    for (const TransferFile& file : analysis.Programs())
        found.push_back({file.name, file.subFolder, file.startText, file.copyToOutbox});
    return found;
}

// Feeds the lines in order, as the outcome can depend on earlier ones: a program line after O5555
// is read as a request, without it as an upload.
UploadAnalysis Analyse(const MachineConfiguration& configuration, const std::vector<std::string>& lines)
{
    UploadAnalysis analysis(configuration, TransferFile{}, 0, CycleStandard{});
    for (const std::string& line : lines)
        analysis.AddLine(line);
    analysis.Finish();
    return analysis;
}

TEST(ExtractProgramNumber, NumberRules)
{
    // The set function changes a new configuration for its own row, so no setting leaks into the
    // next. Without a marker the configured one is used; "(O" replaces it for the bracket rows.
    struct Case {
        const char* text;
        std::function<void(DncConfiguration&)> set;
        std::optional<std::string> expected;
        std::optional<std::string_view> marker = std::nullopt;
    };
    const auto none = [](DncConfiguration&) {};
    // Several rows show steps that build on one another. With flag_f0 the number 0012 loses its
    // zeros and becomes 12, and with value_rg 6 and flag_rg_less it is then padded to 000012. With
    // value_rg 2, flag_rg_greater keeps the last two characters, 12, while without it the first
    // two are kept, 00. A number of nothing but zeros has no characters left under flag_f0 and
    // counts as no number. Under flag_an letters and "-" belong to the number, but "." ends it.
    const Case cases[] = {
        {"O1001", none, "1001"},
        {"%", none, std::nullopt},
        {"N10 O1001 (PART)", none, "1001"},                     // marker anywhere without the line-start flag
        {"N10 O1001", [](DncConfiguration& d) { d.receive.flag_1 = 1; }, std::nullopt},
        {"O  12 34", none, "12"},                               // leading blanks skipped, a later one ends
        {"O  12 34", [](DncConfiguration& d) { d.flag_sc = true; }, "12 34"},
        {"O12(A)", none, "12"},
        {"O12(A)", [](DncConfiguration& d) { d.flag_mp = true; }, "12(A)"},
        {"O12AB", [](DncConfiguration& d) { d.flag_no = true; }, "12"},
        {"O1-A.B", [](DncConfiguration& d) { d.flag_an = true; }, "1-A"},
        {"O0012", [](DncConfiguration& d) { d.flag_f0 = true; }, "12"},
        {"O0012", [](DncConfiguration& d) { d.flag_f0 = true; d.value_rg = 6; d.flag_rg_less = true; }, "000012"},
        {"O0012", [](DncConfiguration& d) { d.value_rg = 2; d.flag_rg_greater = true; }, "12"},
        {"O0012", [](DncConfiguration& d) { d.value_rg = 2; }, "00"},
        // A length no file name has pads to the longest one, not to gigabytes.
        {"O12", [](DncConfiguration& d) { d.value_rg = 2'000'000'000; d.flag_rg_less = true; },
         std::string(kMaxProgramNameLength - 2, '0') + "12"},
        {"O0000", [](DncConfiguration& d) { d.flag_f0 = true; }, std::nullopt},
        {"O12;4", [](DncConfiguration& d) { d.char_xn = ';'; }, "12"},
        {"O12 D:SUB", [](DncConfiguration& d) { d.receive.text_5 = "D:"; d.flag_sc = true; }, "12 "},
        {"(O12)", [](DncConfiguration& d) { d.flag_mp = true; }, "12", "(O"},  // the closing one is dropped once
        {"(O12))", [](DncConfiguration& d) { d.flag_mp = true; }, "12)", "(O"},
        {"O", none, std::nullopt},
    };
    for (const Case& c : cases) {
        DncConfiguration dnc;
        c.set(dnc);
        // The text alone may not identify a failing row, as O0012 appears four times; the expected
        // value tells them apart.
        EXPECT_EQ(ExtractProgramNumber(c.text, dnc, dnc.receive, c.marker), c.expected) << c.text;
    }
}

TEST(ExtractProgramNumber, SubFolderAndStartText)
{
    DncConfiguration dnc;
    dnc.receive.text_5 = "D:";
    EXPECT_EQ(ExtractSubFolder("D: SUB1 O12", dnc, dnc.receive), "SUB1");
    EXPECT_EQ(ExtractSubFolder("D:SUB1O12", dnc, dnc.receive), "SUB1");   // cut before the number marker
    EXPECT_EQ(ExtractSubFolder("D:A,B", dnc, dnc.receive), "A");           // "," is below "-"
    EXPECT_EQ(ExtractSubFolder("O12", dnc, dnc.receive), std::nullopt);
    // Here the flag drops the blank, A B to AB, whereas a program number keeps it, as in "12 34"
    // above.
    dnc.flag_sc = true;
    EXPECT_EQ(ExtractSubFolder("D:A B", dnc, dnc.receive), "AB");
    // An empty marker switches the search off; it must not count as found at the start of the
    // line.
    dnc.receive.text_5.clear();
    EXPECT_EQ(ExtractSubFolder("D:A", dnc, dnc.receive), std::nullopt);

    // The start text is what follows the marker up to a blank or comma, without the marker itself:
    // N100,2 gives 100. A marker with nothing usable behind it gives no value.
    dnc.text_si = "N";
    EXPECT_EQ(ExtractStartText("(X1) N100 G0", dnc), "100");
    EXPECT_EQ(ExtractStartText("N100,2", dnc), "100");
    EXPECT_EQ(ExtractStartText("N (A)", dnc), std::nullopt);
    dnc.text_si.clear();
    EXPECT_EQ(ExtractStartText("N100", dnc), std::nullopt);
}

TEST(ReadProgramHeaderName, DecodesPairsAfterTheSixthColon)
{
    // Two characters make one: =1 gives Q, <2 gives B and ;3 gives 3. The sixth colon is the one
    // after e, as the first belongs to 5?5 itself, and the line must begin with that mark.
    EXPECT_EQ(ReadProgramHeaderName("5?5:a:b:c:d:e:=1<2;3"), "QB3");
    EXPECT_EQ(ReadProgramHeaderName("5?5:a:b:c:d:e:=1<2:=3"), "QB");        // stops at the next ":"
    EXPECT_EQ(ReadProgramHeaderName("5?5:a:b:c:d:e:=1=1=1=1=1=1=1=1=1=1=1"), "QQQQQQQQQ");  // at most 9
    EXPECT_EQ(ReadProgramHeaderName("5?5:a:b:c:d:e:;a;b"), std::nullopt);   // lower case is not kept
    EXPECT_EQ(ReadProgramHeaderName("5?5:a:b:c:d:=1"), std::nullopt);       // five colons
    EXPECT_EQ(ReadProgramHeaderName("5?"), std::nullopt);
    EXPECT_EQ(ReadProgramHeaderName("O5?5:a:b:c:d:e:=1"), std::nullopt);
    EXPECT_EQ(ReadProgramHeaderName("5?5::::::?\xF0"), std::nullopt);       // a code past ASCII is not kept
}

TEST(UploadAnalysis, RequestsAndPrograms)
{
    MachineConfiguration configuration;
    {
        // The request number uses the marker O, the program asked for uses X. 5555 itself is not
        // listed as a program.
        const UploadAnalysis analysis = Analyse(configuration, {"O5555 (X1001)"});
        EXPECT_EQ(analysis.Request(), UploadRequest::ProgramsRequested);
        EXPECT_EQ(FoundOf(analysis), (std::vector<Found>{{"1001", {}, {}, 0}}));
    }
    {
        const UploadAnalysis analysis = Analyse(configuration, {"%", "O1001", "O1002", "%"});
        EXPECT_EQ(analysis.Request(), UploadRequest::None);
        EXPECT_EQ(FoundOf(analysis), (std::vector<Found>{{"1001", {}, {}, 0}}));  // the second adds nothing
        EXPECT_EQ(analysis.Format(), 14);
    }
    {
        // Unlike an upload, where the second number is ignored, a request adds a program for each
        // further line that names one.
        const UploadAnalysis analysis = Analyse(configuration, {"O5555", "(X1001)", "(X1002)"});
        EXPECT_EQ(FoundOf(analysis), (std::vector<Found>{{"1001", {}, {}, 0}, {"1002", {}, {}, 0}}));
    }
    {
        const UploadAnalysis analysis = Analyse(configuration, {"X5555"});
        EXPECT_EQ(analysis.Request(), UploadRequest::DownloadListing);
        EXPECT_TRUE(analysis.Programs().empty());
    }
    {
        // The percent line ahead of it does not keep the listing request from being recognised.
        const UploadAnalysis analysis = Analyse(configuration, {"%", "Y5555"});
        EXPECT_EQ(analysis.Request(), UploadRequest::UploadListing);
    }
    {
        // The header line makes the file one program and ends the analysis.
        const UploadAnalysis analysis = Analyse(configuration, {"O5555 (X1)", "5?5:a:b:c:d:e:=1<2;3", "X5555"});
        EXPECT_EQ(analysis.Request(), UploadRequest::None);
        EXPECT_EQ(analysis.Format(), kWholeProgramFormat);
        ASSERT_EQ(analysis.Programs().size(), 1u);
        EXPECT_EQ(analysis.Programs()[0].name, "QB3");
        EXPECT_EQ(analysis.Programs()[0].format, kWholeProgramFormat);
    }
}

TEST(UploadAnalysis, RequestTextsOfTheReceiveSide)
{
    MachineConfiguration configuration;
    DncConfiguration& dnc = configuration.dnc;
    dnc.receive.text_2 = "NAME";
    dnc.receive.text_3 = "OUTBOX";
    dnc.transmit.text_3 = "SENDBOX";
    dnc.transmit.text_5 = "D:";
    dnc.text_si = "N";
    {
        // The request text equals the marker: the whole line is searched.
        MachineConfiguration same = configuration;
        same.dnc.receive.text_2 = "O";
        const UploadAnalysis analysis = Analyse(same, {"O77"});
        EXPECT_EQ(analysis.Request(), UploadRequest::NameAnnounced);
        EXPECT_EQ(FoundOf(analysis), (std::vector<Found>{{"77", {}, {}, 0}}));
    }
    {
        // Text found on the receive side: OUTBOX sets copyToOutbox to 1, and the number is still
        // cut at the blank before it.
        const UploadAnalysis analysis = Analyse(configuration, {"NAME O77 OUTBOX"});
        EXPECT_EQ(analysis.Request(), UploadRequest::NameAnnounced);
        EXPECT_EQ(FoundOf(analysis), (std::vector<Found>{{"77", {}, {}, 1}}));
    }
    {
        // One line fills the four fields: X12 gives the name, D:SUB the sub folder, N40 the start
        // text 40 and SENDBOX the copy mark. The last uses the transmit text, not the OUTBOX of
        // the receive side.
        const UploadAnalysis analysis = Analyse(configuration, {"O5555 D:SUB X12 N40 SENDBOX"});
        EXPECT_EQ(FoundOf(analysis), (std::vector<Found>{{"12", "SUB", "40", 1}}));
    }
    {
        MachineConfiguration no_start = configuration;
        // Suppresses the start text although N40 is in the line.
        no_start.dnc.flag_c1 = true;
        EXPECT_EQ(FoundOf(Analyse(no_start, {"O5555 X12 N40"})), (std::vector<Found>{{"12", {}, {}, 0}}));
        // Switched back so that flag_sa acts by itself: the marker text G becomes the start text,
        // even though the line contains no G.
        no_start.dnc.flag_c1 = false;
        no_start.dnc.flag_sa = true;
        no_start.dnc.text_si = "G";
        EXPECT_EQ(FoundOf(Analyse(no_start, {"O5555 X12 N40"})), (std::vector<Found>{{"12", {}, "G", 0}}));
    }
    {
        // With the line-start flag a line whose number does not open it is skipped.
        MachineConfiguration at_start = configuration;
        at_start.dnc.transmit.flag_1 = 1;
        EXPECT_TRUE(Analyse(at_start, {"O5555 X12"}).Programs().empty());
        EXPECT_EQ(FoundOf(Analyse(at_start, {"O5555", "X12"})), (std::vector<Found>{{"12", {}, {}, 0}}));
    }
}

TEST(UploadAnalysis, PartNumberCommandOfARequestLine)
{
    MachineConfiguration configuration;
    configuration.monitoring.call_program_command = "PN=";
    // The command text comes from the monitoring settings and not from dnc; the part number is
    // what follows it, ABC-1.
    const UploadAnalysis analysis = Analyse(configuration, {"O5555 (X12) PN=ABC-1"});
    EXPECT_TRUE(analysis.PartMatched());
    EXPECT_EQ(analysis.Standard().part_number, "ABC-1");
    EXPECT_FALSE(Analyse(configuration, {"O12 PN=ABC-1"}).PartMatched());  // only requests carry parts
}

TEST(UploadAnalysis, OversizeLineIsReadInOnePass)
{
    MachineConfiguration configuration;
    // The number ends at the blank, so the four million letters add nothing to the name. A scan
    // that started over at every character would need trillions of steps and show up as a hanging
    // test.
    const std::string line = "O42 " + std::string(4'000'000, 'A');
    const UploadAnalysis analysis = Analyse(configuration, {line});
    EXPECT_EQ(FoundOf(analysis), (std::vector<Found>{{"42", {}, {}, 0}}));
}

TEST(UploadAnalysis, TypedFilesAreNamedWhenFinished)
{
    test::TempDir dir;
    const fs::path file = dir.Path() / "M.MAZ";
    WriteModel7File(file, "22B8", "4F4B");  // work number 0x22B8 = 8888, name "OK"
    struct Case {
        std::int32_t mc;
        bool mn;
        std::int32_t request;
        std::optional<std::string> name;
    };
    // The work number in the file is 8888. When value_mc equals it, the file is taken as a
    // request; with value_mc 1 it is an ordinary program. flag_mn chooses between the name block,
    // OK, and the work number written in decimal, 8888.
    const Case cases[] = {
        {8888, true, UploadRequest::ProgramsRequested, "OK"},
        {1, true, UploadRequest::None, "OK"},
        {1, false, UploadRequest::None, "8888"},
    };
    for (const Case& c : cases) {
        MachineConfiguration configuration;
        configuration.dnc.value_mc = c.mc;
        configuration.dnc.flag_mn = c.mn;
        // Values set in the template are carried into the programs found, which the time 77 makes
        // visible at the end of the loop.
        TransferFile templ;
        templ.time = 77;
        UploadAnalysis analysis(configuration, templ, 0, CycleStandard{});
        analysis.ReadFile(file);
        analysis.Finish();
        // The analysis was started with 0, so the 2 comes from reading the file.
        EXPECT_EQ(analysis.Format(), 2);
        EXPECT_EQ(analysis.Request(), c.request) << c.mc;
        ASSERT_EQ(analysis.Programs().size(), 1u);
        const TransferFile& program = analysis.Programs()[0];
        EXPECT_EQ(program.name, c.name) << c.mc;
        EXPECT_EQ(program.format, 2);
        EXPECT_EQ(program.model, 7);
        EXPECT_EQ(program.time, 77);
    }

    // Without name and directory blocks: no name with "MN:", the template's without.
    const fs::path bare = dir.Path() / "B.MAZ";
    {
        // The enclosing braces close the stream before ReadFile opens the same path; otherwise the
        // data could still sit in the buffer.
        std::ofstream out(bare, std::ios::binary);
        WriteProgramSeparator(out, {kElementEnd, ""}, 2);
        WriteProgramSeparator(out, Line(BlockWith(0, "3111")), 2);
    }
    MachineConfiguration configuration;
    configuration.dnc.flag_mn = false;
    TransferFile templ;
    templ.name = "KEEP";
    UploadAnalysis analysis(configuration, templ, 0, CycleStandard{});
    analysis.ReadFile(bare);
    analysis.Finish();
    ASSERT_EQ(analysis.Programs().size(), 1u);
    EXPECT_EQ(analysis.Programs()[0].name, "KEEP");
}

// A file that cannot be opened raises no exception here, and Finish must cope with an analysis
// that has seen no line at all.
TEST(UploadAnalysis, UnreadableFileAddsNothing)
{
    MachineConfiguration configuration;
    UploadAnalysis analysis(configuration, TransferFile{}, 14, CycleStandard{});
    analysis.ReadFile("/nonexistent/folder/P1.NC");
    analysis.Finish();
    EXPECT_TRUE(analysis.Programs().empty());
    EXPECT_EQ(analysis.Request(), UploadRequest::None);
}

}  // namespace
}  // namespace ovra

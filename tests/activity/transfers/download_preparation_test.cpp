/*
 * Checks how requested programs are turned into files ready to send to a machine. Each record is
 * resolved by path or by name in the download folder, optionally preceded by the sub-programs it
 * calls, and written in the machine's form to the ephemeral folder. Caller's records are updated
 * in place and share ownership of the prepared files with the returned set. On request the
 * programs are also joined into one combined file, with separate rules for text and for typed
 * files. The set of seen names lives in the fixture and carries over between calls, so tests clear
 * it where an earlier call would interfere.
 */
#include "activity/transfers/download_preparation.h"
#include "activity/transfers/mazatrol.h"
#include "activity/transfers/program_writers.h"
#include "activity/uploads/upload_naming.h"
#include "machines/registry/machine_runtime.h"
#include "tests/activity/transfer_fixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace ovra {
namespace {

namespace fs = std::filesystem;

ProgramElement Line(std::string text) { return {kElementLine, std::move(text)}; }
// Typed files are sequences of data blocks in which this element closes a program; a file also
// begins with one.
const ProgramElement kEnd{kElementEnd, ""};

// Blocks are 128 characters, filled with '0'. Longer text would be cut without notice.
std::string Padded(std::string text)
{
    text.resize(128, '0');
    return text;
}

// A format 2 line as the writer frames it.
std::string Framed(const ProgramElement& element)
{
    // Framing comes from the production writer, so the typed tests check which elements are
    // written and in what order, not the framing itself.
    std::ostringstream out;
    WriteProgramSeparator(out, element, 2);
    return out.str();
}

std::string FramedAll(const std::vector<ProgramElement>& elements)
{
    std::string text;
    for (const ProgramElement& element : elements)
        text += Framed(element);
    return text;
}

// A model 10 file: a header program whose second block is the directory
// (entry k's work number at 16k + 4, eight digits), then one program per
// work number, each of `blocks` data blocks.
std::vector<ProgramElement> Model10File(const std::vector<std::uint32_t>& work_numbers, const std::string& tag)
{
    // Entry 0 starts at 4 and entry 1 at 20. Each is eight hex digits and "01", so 1001 becomes
    // "000003E901", and the six characters up to the next entry stay '0'. The replacement needs
    // 16k + 14 to lie within 128, which holds for up to eight entries.
    std::string directory = Padded("3000");
    for (std::size_t k = 0; k < work_numbers.size(); ++k)
        directory.replace(16 * k + 4, 10, fmt::format("{:08X}01", work_numbers[k]));
    std::vector<ProgramElement> elements{kEnd, Line(Padded("3122")), Line(directory), kEnd};
    for (std::size_t k = 0; k < work_numbers.size(); ++k) {
        // Tag, program index and A or B make each block unique, so a lost, repeated or swapped
        // block shows up in the comparison.
        elements.push_back(Line(Padded("4" + tag + std::to_string(k) + "A")));
        elements.push_back(Line(Padded("4" + tag + std::to_string(k) + "B")));
        elements.push_back(kEnd);
    }
    return elements;
}

class DownloadPreparationTest : public test::TransferFixture {
protected:
    // The records are passed by reference because preparation fills in path, format and file. A
    // test that prepares the same programs again therefore starts from new records.
    TransferFileSet Prepare(std::vector<TransferFile>& files, bool combine = false)
    {
        return PrepareDownload(machine_, files, combine, seen_, &runtime_, paths_, Log());
    }

    fs::path Program(const std::string& name, const std::string& text)
    {
        return dir_.WriteFile("DN/" + name, text);
    }

    // States the format up front, while a record made by path alone leaves 0 and has it detected
    // from the content.
    TransferFile Typed(const std::string& name, const std::vector<ProgramElement>& elements)
    {
        return ByPath(Program(name, FramedAll(elements)), 2);
    }

    static TransferFile ByPath(const fs::path& path, TransferFormat format = 0) { return TransferFile(path, {}, format); }
    // With no path set, the name has to be looked up in the download folder.
    static TransferFile ByName(const std::string& name)
    {
        TransferFile file;
        file.name = name;
        return file;
    }

    // A nameless record shows as "?" so that it still takes its place in the compared order.
    static std::vector<std::string> Names(const TransferFileSet& set)
    {
        std::vector<std::string> names;
        for (const TransferFile& file : set.files)
            names.push_back(file.name.value_or("?"));
        return names;
    }

    // A missing file gives a marker text, so a comparison fails readably instead of dereferencing
    // null.
    static std::string Prepared(const TransferFile& file)
    {
        return file.file ? test::TempDir::ReadFile(file.file->Path()) : std::string("<none>");
    }

    // Names of sub-programs already collected; the programs asked for directly are not entered.
    SeenProgramSet seen_;
    MachineRuntime runtime_;
};

TEST_F(DownloadPreparationTest, TextProgramInTheMachinesForm)
{
    const fs::path source = Program("P1.NC", "%\r\nO1\r\nG0 X1\r\n%\r\n");
    SetWriteTime(source, FromLocalDateAndTime(CalendarDate{2023, 7, 1}, 0));
    machine_.dnc.value_nu = 2;
    machine_.dnc.end_of_block = 2;
    std::vector<TransferFile> files{ByPath(source)};
    TransferFileSet set = Prepare(files);
    ASSERT_FALSE(set.error) << set.errorText;
    ASSERT_EQ(set.files.size(), 1u);
    TransferFile prepared = set.files[0];
    // Two null bytes are sent before and after the 17 bytes of text, 21 in all. The length is
    // given because the literal would otherwise end at its first null byte.
    EXPECT_EQ(Prepared(prepared), std::string("\0\0%\r\nO1\r\nG0 X1\r\n%\r\n\0\0", 21));
    EXPECT_TRUE(prepared.file->Owned());
    EXPECT_EQ(prepared.file->Path().parent_path(), Ephemeral());
    // The copy takes over the program's write time, which was set to a past date so that a fresh
    // timestamp could not match by chance.
    EXPECT_EQ(LastWriteTicks(prepared.file->Path()), LastWriteTicks(source));
    EXPECT_TRUE(IsPlainTextFormat(prepared.format));
    // The caller's record is updated in place.
    EXPECT_EQ(files[0].file, prepared.file);
    EXPECT_EQ(files[0].format, prepared.format);
    EXPECT_FALSE(set.combined.file);

    // The prepared file goes with its last holder; the program stays.
    const fs::path path = prepared.file->Path();
    // Three holders share the file: the caller's record, the set and the local copy. Dropping the
    // first two must not delete it.
    files.clear();
    set = TransferFileSet{};
    EXPECT_TRUE(fs::exists(path));  // still held here
    prepared.file.reset();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(source));
}

// One bad record does not stop the others. Of the four here, the empty one is merely logged, the
// unknown name and the folder set the error, and the good program is still prepared.
TEST_F(DownloadPreparationTest, ProgramsThatCannotBePreparedAreLeftOut)
{
    const fs::path good = Program("A.NC", "%\nO1\n%\n");
    fs::create_directory(Download() / "FOLDER.NC");
    std::vector<TransferFile> files{TransferFile{}, ByName("P9.NC"), ByPath(good), ByPath(Download() / "FOLDER.NC")};
    const TransferFileSet set = Prepare(files);
    ASSERT_EQ(set.files.size(), 1u);
    EXPECT_EQ(set.files[0].path, good);
    EXPECT_TRUE(set.error);
    EXPECT_EQ(set.errorText, "FOLDER.NC");  // the last failure wins
    EXPECT_TRUE(log_.Has("LATHE 1: Cannot download file with no absolute path, no temporary data, and no name"));
    EXPECT_TRUE(log_.Has("LATHE 1: Could not find or access " + (Download() / "P9.NC").string()));
    EXPECT_EQ(files[1].path, Download() / "P9.NC");  // resolved before the failure

    std::vector<TransferFile> missing{ByName("P9.NC")};
    EXPECT_EQ(Prepare(missing).errorText, "P9.NC");

    // Only an empty record: logged, but the set's error stays clear.
    std::vector<TransferFile> empty{TransferFile{}};
    EXPECT_FALSE(Prepare(empty).error);
}

TEST_F(DownloadPreparationTest, SubProgramsAreCollectedOnceBeforeTheirCaller)
{
    // Three lines count as calls: M98 with P after it, G65 with P, and "M+98". M980 is another
    // code, "P22 M98" has its P in front and the last M98 has none, so 21 and 22 are left out
    // although they exist.
    const fs::path main = Program("P1.NC", "%\nO1\nN10 M98 P1000\nG65 P1000 A1.\nM+98 P20\nM980 P21\nP22 M98\nM98\n%\n");
    Program("1000", "%\nO1000\nM98 P1000\nM99\n%\n");
    Program("20", "%\nO20\nM99\n%\n");
    Program("21", "%\nO21\n%\n");
    Program("22", "%\nO22\n%\n");

    std::vector<TransferFile> files{ByPath(main)};
    const TransferFileSet without = Prepare(files);
    EXPECT_EQ(Names(without), (std::vector<std::string>{"P1.NC"}));  // "SP:" clear

    machine_.dnc.flag_sp = true;
    files = {ByPath(main)};
    const TransferFileSet set = Prepare(files);
    EXPECT_FALSE(set.error) << set.errorText;
    // 1000 is called twice by the main program and once by itself, yet appears once. Sub-programs
    // come first so that the machine has them before the program that needs them.
    EXPECT_EQ(Names(set), (std::vector<std::string>{"1000", "20", "P1.NC"}));
    EXPECT_EQ(set.files[0].format, 15);
    EXPECT_EQ(set.files[0].path, Download() / "1000");
    EXPECT_EQ(Prepared(set.files[0]), "%\nO1000\nM98 P1000\nM99\n%\n");
    EXPECT_EQ(seen_, (SeenProgramSet{"1000", "20"}));
}

TEST_F(DownloadPreparationTest, CallingChainsEndBySeenNamesAndDepth)
{
    machine_.dnc.flag_sp = true;
    Program("1", "O1\nM98 P2\n");
    Program("2", "O2\nM98 P1\n");
    Program("5", "O5\nM98 P5\n");
    std::vector<TransferFile> mutual{ByName("1")};
    // The requested program 1 is not marked as seen, so the call from 2 collects it once more.
    // That inner 1 calls 2, which is seen by now, and the chain ends; the deepest program comes
    // out first.
    EXPECT_EQ(Names(Prepare(mutual)), (std::vector<std::string>{"1", "2", "1"}));

    // Names left over from the previous call would make the calls below look already collected.
    seen_.clear();
    std::vector<TransferFile> self{ByName("5")};
    EXPECT_EQ(Names(Prepare(self)), (std::vector<std::string>{"5", "5"}));

    // A chain of 70 programs, each calling the next, is followed 64 levels deep.
    for (int i = 100; i < 170; ++i)
        Program(std::to_string(i), fmt::format("O{}\nM98 P{}\n", i, i + 1));
    seen_.clear();
    std::vector<TransferFile> chain{ByName("100")};
    const TransferFileSet set = Prepare(chain);
    // The requested program 100 plus 101 to 164 make 65 files, deepest first. The call to 165 is
    // logged and dropped without setting the error.
    EXPECT_EQ(set.files.size(), 65u);
    EXPECT_EQ(set.files.back().name, "100");
    EXPECT_EQ(set.files.front().name, "164");
    EXPECT_TRUE(log_.Has("Sub-program 165 called from " + (Download() / "164").string()));
    EXPECT_FALSE(set.error);
}

TEST_F(DownloadPreparationTest, SubProgramNamesNeverLeaveTheDownloadFolder)
{
    machine_.dnc.flag_sp = true;
    // The file really exists one level above the download folder, so joining "../SECRET" to that
    // folder would find it. The names must be rejected as such, not just fail to open.
    dir_.WriteFile("SECRET", "%\nO9\n(SECRET)\n%\n");
    const fs::path main = Program("P1.NC", "O1\nM98 P.\nM98 P..\nM98 P../SECRET\nM98 P/etc/passwd\n");
    std::vector<TransferFile> files{ByPath(main)};
    const TransferFileSet set = Prepare(files);
    EXPECT_EQ(Names(set), (std::vector<std::string>{"P1.NC"}));
    EXPECT_TRUE(log_.Has("Cannot download file with no absolute path"));
}

TEST_F(DownloadPreparationTest, TypedFilesAreNotScannedAndBecomeFormat2)
{
    machine_.dnc.flag_sp = true;
    // One block contains text that reads like a call, and program 20 exists, so scanning this file
    // would add a second entry.
    const std::vector<ProgramElement> elements{kEnd, Line(Padded("3111")), Line(Padded("M98P20")), kEnd};
    const fs::path typed = Program("M.MAZ", FramedAll(elements));
    Program("20", "O20\n");
    // No format is given, so 2 in the result comes from the content. The bytes pass through
    // unchanged.
    std::vector<TransferFile> files{ByPath(typed)};
    const TransferFileSet set = Prepare(files);
    ASSERT_EQ(set.files.size(), 1u);
    EXPECT_EQ(set.files[0].format, 2);
    EXPECT_EQ(files[0].format, 2);
    EXPECT_EQ(Prepared(set.files[0]), FramedAll(elements));
}

TEST_F(DownloadPreparationTest, HeldProgramSendsTheHoldText)
{
    const fs::path source = Program("P1.NC", "%\nO1\n(REAL PROGRAM)\n%\n");
    machine_.dnc.hold_text_he = ".HLD";
    // The presence of the hold file is what counts; its own content is not sent.
    std::ofstream(HoldFilePath(machine_.dnc, source)) << "held";
    std::vector<TransferFile> files{ByPath(source)};
    const TransferFileSet set = Prepare(files);
    ASSERT_EQ(set.files.size(), 1u);
    EXPECT_EQ(Prepared(set.files[0]), "%\nO6666\n(FILE IS ON HOLD DUE TO UPLOAD)\n%\n");

    // A hold path that is the program itself holds nothing.
    machine_.dnc.hold_text_he = ".NC";
    // Makes sure the case is really set up: the hold path equals the program's path, so the file
    // found there is the program.
    ASSERT_EQ(HoldFilePath(machine_.dnc, source), source);
    files = {ByPath(source)};
    EXPECT_EQ(Prepared(Prepare(files).files.at(0)), "%\nO1\n(REAL PROGRAM)\n%\n");
}

TEST_F(DownloadPreparationTest, OutboxCopyIsHandedOverAndDropped)
{
    const fs::path source = Program("P1.NC", "%\nO1\n%\n");
    TransferFile file = ByPath(source);
    file.copyToOutbox = 1;
    std::vector<TransferFile> files{file};
    const TransferFileSet set = Prepare(files);
    EXPECT_EQ(set.files.size(), 1u);
    EXPECT_EQ(FilesIn(Ephemeral()).size(), 1u);  // the prepared file only: the copy was dropped
}

TEST_F(DownloadPreparationTest, CombinedTextDownloads)
{
    // Joined text keeps one leading and one closing percent line; those between the programs are
    // removed.
    const fs::path a = Program("A.NC", "%\nO1\nG0 X1\n%\n");
    const fs::path b = Program("B.NC", "%\nO2\nG1 Y2\n%\n");
    std::vector<TransferFile> one{ByPath(a)};
    const TransferFileSet single = Prepare(one, true);
    EXPECT_EQ(single.combined.file, single.files.at(0).file);  // one program: the combined file is that record

    std::vector<TransferFile> files{ByPath(a), ByPath(b)};
    const TransferFileSet set = Prepare(files, true);
    ASSERT_TRUE(set.combined.file);
    EXPECT_FALSE(set.combined.name);
    EXPECT_TRUE(set.combined.path.empty());
    EXPECT_EQ(Prepared(set.combined), "%\nO1\nG0 X1\nO2\nG1 Y2\n%\n");

    // The byte 0x0E marks where the program's name goes, so the start becomes "$A.NC%". In this
    // form each program keeps its own start and end, and a "$.MIN" line closes the whole.
    machine_.dnc.tape_start = std::string("$\x0E%", 3);
    machine_.dnc.end_of_block = 2;
    // The earlier call filled the old records, so new ones are needed to begin again from the
    // program files.
    files = {ByPath(a), ByPath(b)};
    const TransferFileSet dollar = Prepare(files, true);
    EXPECT_EQ(Prepared(dollar.combined), "$A.NC%\r\nO1\r\nG0 X1\r\n%\r\n$B.NC%\r\nO2\r\nG1 Y2\r\n%\r\n$.MIN\r\n");
}

TEST_F(DownloadPreparationTest, CombinedTypedDownloadGoldenBytesModel10)
{
    std::vector<TransferFile> files{Typed("X.MAZ", Model10File({1001, 1002}, "X")),
                                    Typed("Y.MAZ", Model10File({2001}, "Y"))};
    const TransferFileSet set = Prepare(files, true);
    ASSERT_FALSE(set.error) << set.errorText;
    EXPECT_EQ(set.combined.format, 2);
    EXPECT_EQ(set.combined.model, 10);

    // The header programs of both files are replaced by one. It carries the total count, 3, and a
    // merged directory with 1001 as 3E9, 1002 as 3EA and 2001 as 7D1. The '3' after the last entry
    // stands at 4 + 3 * 16 = 52. The data programs follow in file order with their blocks
    // unchanged.
    const ProgramElement count = Line(Padded("312200000003"));
    const ProgramElement directory =
        Line(Padded("3000" "000003E901" "000000" "000003EA01" "000000" "000007D101" "000000" "3"));
    const std::vector<ProgramElement> expected{
        kEnd, count, directory, MazatrolHeaderEndBlock(), kEnd,
        Line(Padded("4X0A")), Line(Padded("4X0B")), kEnd,
        Line(Padded("4X1A")), Line(Padded("4X1B")), kEnd,
        Line(Padded("4Y0A")), Line(Padded("4Y0B")), kEnd,
        MazatrolFinalBlock()};
    EXPECT_EQ(Prepared(set.combined), FramedAll(expected));
}

// The directory field of these models is four digits and "01", and its position depends on the
// model. The marker follows 12 characters after the field starts: 14 + 12 = 26 and 20 + 12 = 32.
TEST_F(DownloadPreparationTest, CombinedTypedWorkNumberFieldsByModel)
{
    struct Case {
        MazatrolModel model;
        std::size_t at;
        const char* field;
        std::size_t marker;
    };
    const Case cases[] = {
        {4, 14, "341201", 26},  // two bytes exchanged
        {1, 20, "123401", 32},
    };
    for (const Case& c : cases) {
        // The model comes from the machine's settings here, as the records carry none.
        machine_.dnc.digit_cm = c.model;
        // The first data block of a model 1 or 4 file is its directory; the
        // second file has none, so it adds no entry.
        std::string block = Padded("1");
        // Just the four digits are placed in the source block. The "01" expected after them is
        // written when the directory is merged.
        block.replace(c.at, 4, std::string(c.field, 4));
        std::vector<TransferFile> files{
            Typed("X.MAZ", {kEnd, Line(block), Line(Padded("1")), kEnd, Line(Padded("5")), kEnd}),
            Typed("Y.MAZ", {kEnd})};
        const TransferFileSet set = Prepare(files, true);
        ASSERT_FALSE(set.error) << set.errorText;
        std::string directory = Padded("3000000001");
        directory.replace(c.at, 6, c.field);
        directory[c.marker] = '3';
        // The count is 1 although two files went in, because the second holds no program.
        const std::string expected =
            FramedAll({kEnd, Line(Padded(fmt::format("3111000000{:02X}", 1))), Line(directory),
                       MazatrolHeaderEndBlock(), kEnd, Line(Padded("5")), kEnd, MazatrolFinalBlock()});
        EXPECT_EQ(Prepared(set.combined), expected) << int(c.model);
    }
}

// Each case must report its own error text in both the set and the log, and keep the separately
// prepared files in the set. Whether a combined file exists differs: mixed formats and too many
// programs leave none, while differing models set the error but still write it.
TEST_F(DownloadPreparationTest, CombinedTypedDownloadsThatCannotBeBuilt)
{
    struct Case {
        const char* what;
        MazatrolModel configured;
        std::vector<std::vector<std::uint32_t>> programs;
        MazatrolModel file_model;
        bool text_too;
        std::string_view error;
        bool combined_written;
    };
    // Five and four work numbers make nine. A ninth entry would start at 16 * 8 + 4 = 132, past
    // the end of the 128-character block.
    const Case cases[] = {
        {"mixed", 0, {{1}}, 0, true, kMixedCombinedDownloadText, false},
        {"more than the directory holds", 0, {{1, 2, 3, 4, 5}, {6, 7, 8, 9}}, 0, false, kTooManyMazatrolProgramsText,
         false},
        {"models differ", 9, {{1}, {2}}, 14, false, kMismatchingModelsText, true},
    };
    for (const Case& c : cases) {
        machine_.dnc.digit_cm = c.configured;
        std::vector<TransferFile> files;
        int n = 0;
        for (const auto& work : c.programs) {
            files.push_back(Typed("T" + std::to_string(n++) + ".MAZ", Model10File(work, "T")));
            // Sets the model on the record itself, so in the last case 14 stands against the 9
            // configured for the machine.
            files.back().model = c.file_model;
        }
        if (c.text_too)
            files.push_back(ByPath(Program("P.NC", "%\nO1\n%\n")));
        const TransferFileSet set = Prepare(files, true);
        EXPECT_TRUE(set.error) << c.what;
        EXPECT_EQ(set.errorText, c.error) << c.what;
        EXPECT_TRUE(log_.Has(c.error)) << c.what;
        EXPECT_EQ(static_cast<bool>(set.combined.file), c.combined_written) << c.what;
        EXPECT_EQ(set.files.size(), files.size()) << c.what;
    }
}

}  // namespace
}  // namespace ovra

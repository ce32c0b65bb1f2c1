/*
 * Runs ProcessUpload on what a machine sent and checks the result on disk, in the outcome, in the
 * log and in the machine's runtime state. The fixture writes the bytes to an owned temporary file
 * in the upload folder, wraps it in a TransferFileSet and passes it on together with a callback
 * that records machine updates. Depending on name, kind and content, the data is stored as a
 * program, kept as an orphan, taken as a command or request, or reported as an error. Runtime
 * state lasts from one call to the next within a test, so the order of uploads matters there. The
 * text trimming and the choice of target format are also tested on their own.
 */
#include "activity/uploads/upload_processing.h"
#include "activity/transfers/mazatrol.h"
#include "activity/transfers/program_writers.h"
#include "activity/transfers/temporary_paths.h"
#include "machines/registry/machine_entry.h"
#include "tests/activity/transfer_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ovra {
namespace {

namespace fs = std::filesystem;

// An empty start text begins the copy at the first byte and an empty end text lets it run to the
// end of the data, so even empty data counts as started.
TEST(CopyBetweenTexts, TrimsToTheFirstCompleteTexts)
{
    struct Case {
        std::string data;
        const char* start;
        bool keep_start;
        const char* end;
        bool keep_end;
        bool started;
        std::string expected;
    };
    const std::string long_lead(70'000, 'x');  // the start text arrives after the first buffer
    // In "xAAAABy" the end text "AAB" fails at the third A, yet the match begins at the second of
    // those three. Dropping all three would leave "ABy" and miss the end. "S1S1S2DATA" tests the
    // same for the start text, whose match begins at the second "S1". In "ABM3" the "M3" could be
    // the beginning of "M30", so it has to be written out once the data ends.
    const Case cases[] = {
        {"xx%A%yy", "%", false, "%", false, true, "A"},
        {"xx%A%yy", "%", true, "%", true, true, "%A%"},
        {"AM3M30B", "", false, "M30", false, true, "AM3"},
        {"AM3M30B", "", false, "M30", true, true, "AM3M30"},
        {"xAAAABy", "", false, "AAB", false, true, "xAA"},   // a failed partial match is looked at again
        {"ABM3", "", false, "M30", false, true, "ABM3"},     // no end text: all of the rest
        {"S1S1S2DATA", "S1S2", false, "", false, true, "DATA"},
        {"no start here", "%", false, "%", false, false, ""},
        {long_lead + "%PROG%", "%", false, "%", false, true, "PROG"},
        {"", "", false, "", false, true, ""},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.data);
        std::ostringstream out;
        EXPECT_EQ(CopyBetweenTexts(in, out, c.start, c.keep_start, c.end, c.keep_end), c.started) << c.data.size();
        // Without a start text only the return value is checked; the output is left open.
        if (c.started) {
            EXPECT_EQ(out.str(), c.expected) << c.data.substr(0, 20);
        }
    }
}

// The first argument is the format, the second the model. Models 0 and 7 lie just outside the
// converted range and leave format 2 as it is; format 14 stays unchanged even for model 1.
TEST(TargetFormatForModel, ConvertsOnlyTypedFormatsForModels1To6)
{
    EXPECT_EQ(TargetFormatForModel(2, 1), 5);
    EXPECT_EQ(TargetFormatForModel(2, 6), 13);
    EXPECT_EQ(TargetFormatForModel(13, 3), 8);
    EXPECT_EQ(TargetFormatForModel(2, 0), 2);
    EXPECT_EQ(TargetFormatForModel(2, 7), 2);
    EXPECT_EQ(TargetFormatForModel(14, 1), 14);
}

ProgramElement Line(std::string text) { return {kElementLine, std::move(text)}; }

// Overwrites as many characters as it inserts, so the block stays 128 long as long as at plus the
// size of hex does not exceed 128. A start beyond 128 makes replace throw.
std::string BlockWith(std::size_t at, std::string_view hex)
{
    std::string text(128, '0');
    text.replace(at, hex.size(), hex);
    return text;
}

// A model 7 file in format 2 with a work number and a name block.
std::string Model7File(std::string_view work_hex, std::string_view name_hex)
{
    std::ostringstream out;
    // The same end element opens the file, divides the directory part from the name part and
    // closes the file.
    const ProgramElement end{kElementEnd, ""};
    std::string directory = BlockWith(0, "3000");
    // The work number follows the four leading characters and is itself followed by "01", so
    // "22B8" gives "300022B801" and then zeros. The length replaced is that of the work number
    // plus 2, which keeps the block at 128 characters.
    directory.replace(4, work_hex.size() + 2, std::string(work_hex) + "01");
    for (const ProgramElement& element : {end, Line(BlockWith(0, "3111")), Line(directory),
                                          Line(std::string(128, '3')), end, Line(BlockWith(22, name_hex)),
                                          Line(std::string(128, '1')), end})
        WriteProgramSeparator(out, element, 2);
    return out.str();
}

// Joins the sending and the processing side: Received builds the input set, Process runs it, and
// applied_ collects the updates that processing asks for.
class UploadProcessingTest : public test::TransferFixture {
protected:
    UploadProcessingTest()
    {
        // A local time, which comes back in the orphan's file name as "10.00.00".
        time_ = FromLocalDateAndTime(CalendarDate{2024, 3, 5}, 10 * kTicksPerHour);
        machine_.dnc.value_rg = -1;
    }

    // What the machine sent: data in an owned file of the upload folder,
    // named by the machine as `name`.
    TransferFileSet Received(const std::string& name, const std::string& bytes, std::uint8_t kind = 1,
                             std::uint8_t format = 0)
    {
        OvraTemporaryFile data = NewOwnedTemporaryFile(paths_, Upload());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before processing reads the file. Binary mode keeps line ends as given.
        std::ofstream(data.Path(), std::ios::binary) << bytes;
        TransferFileSet set;
        set.kind = kind;
        set.combined.path = name;
        set.combined.format = format;
        // From here on the set owns the file through a shared handle; a test that looks at the
        // file or the set after processing has to keep the set itself.
        set.combined.file = MakeSharedTemporaryFile(std::move(data));
        return set;
    }

    UploadOutcome Process(TransferFileSet& set, Ticks time)
    {
        // Copied on each call, so a test can change machine_ between uploads. entry_.runtime is
        // not reset and carries the journal and an announced name over to the next upload.
        entry_.configuration = machine_;
        // Records the updates in the order they arrive instead of changing a machine. The reply
        // text "(IDLE)" turns up again in the status reply of the Mazatrol test.
        const NestedUpdates apply = [this](std::vector<MachineUpdate> updates, Ticks at) {
            MachineUpdateResult result(UpdateOutcome::Changed);
            for (MachineUpdate& update : updates)
                applied_.push_back({update.kind, at, update.cycleStandard.part_number});
            result.reply = "(IDLE)\n";
            return result;
        };
        return ProcessUpload(entry_, set, time, apply, paths_, Log());
    }

    // For tests that need only the outcome: the set is local and gives up its hold on the data
    // file on return.
    UploadOutcome Process(const std::string& name, const std::string& bytes, std::uint8_t kind = 1)
    {
        TransferFileSet set = Received(name, bytes, kind);
        return Process(set, time_);
    }

    static std::vector<fs::path> PathsOf(const TransferFileSet& set)
    {
        std::vector<fs::path> paths;
        for (const TransferFile& file : set.files)
            paths.push_back(file.path);
        return paths;
    }

    // The defaulted comparison covers kind, time and part, which lets whole vectors of updates be
    // compared at once.
    struct Applied {
        std::uint32_t kind;
        Ticks time;
        std::string part;
        friend bool operator==(const Applied&, const Applied&) = default;
    };

    MachineEntry entry_;
    Ticks time_ = 0;
    std::vector<Applied> applied_;
};

TEST_F(UploadProcessingTest, TextUploadWithoutRequestTextsIsStoredUnderItsFileName)
{
    // With this text empty the machine's file name decides, and the O100 in the data is ignored.
    // Where the fixture's value stays, the number after the O names the file, as with O7 stored as
    // "7" in the next test.
    machine_.dnc.receive.text_6.clear();
    TransferFileSet set = Received("P100.NC", "%\nO100\nG0 X1\n%\n", 4);
    const UploadOutcome outcome = Process(set, time_);
    EXPECT_FALSE(outcome.received.error) << outcome.received.errorText;
    EXPECT_EQ(PathsOf(outcome.received), (std::vector<fs::path>{Upload() / "P100.NC"}));
    EXPECT_EQ(test::TempDir::ReadFile(Upload() / "P100.NC"), "%\r\nO100\r\nG0 X1\r\n%\r\n");
    // Processing also writes to the caller's set: the name it settled on and the format it found
    // in place of the unknown one.
    EXPECT_EQ(set.combined.name, "P100.NC");
    EXPECT_TRUE(IsPlainTextFormat(set.combined.format));
    EXPECT_EQ(outcome.verdict, 0);
    EXPECT_TRUE(outcome.reply.files.empty());
    EXPECT_EQ(outcome.reply.kind, 4);

    // The time, stored path and kind of the upload go both into last_upload and into the journal.
    const TransferJournalEntry expected{time_, {Upload() / "P100.NC"}, 4};
    EXPECT_EQ(entry_.runtime.last_upload, expected);
    EXPECT_EQ(entry_.runtime.upload_journal, (std::deque<TransferJournalEntry>{expected}));
    // The unknown format was resolved and said so, once.
    EXPECT_EQ(std::count_if(log_.lines.begin(), log_.lines.end(),
                            [](const std::string& line) { return line.find("Transfer format unknown") != std::string::npos; }),
              1);
}

TEST_F(UploadProcessingTest, StartAndEndTextsTrimTheData)
{
    struct Case {
        bool keep;
        const char* data;
        const char* stored;
    };
    // Trimming comes first and line ends are converted after it. Without keep, the text between
    // the two "%" starts with a line feed, hence the leading "\r\n". With keep, the closing "%"
    // ends the trimmed data without a line feed and still gets a line end. Data without the start
    // text is stored whole.
    const Case cases[] = {
        {false, "xx%\nO7\nA\n%yy", "\r\nO7\r\nA\r\n"},
        {true, "xx%\nO7\nA\n%yy", "%\r\nO7\r\nA\r\n%\r\n"},
        {false, "no start text\nO7\n", "no start text\r\nO7\r\n"},  // left as received
    };
    for (const Case& c : cases) {
        machine_.dnc.text_rs = "%";
        machine_.dnc.text_re = "%";
        machine_.dnc.flag_ne_0 = machine_.dnc.flag_ne_1 = c.keep;
        const UploadOutcome outcome = Process("P.NC", c.data);
        // All three rounds store under "7", so the later ones find an earlier program there. The
        // check after the loop allows "7.ORG" as the only other file, so the last round adds no
        // further backup.
        ASSERT_EQ(PathsOf(outcome.received), (std::vector<fs::path>{Upload() / "7"})) << c.data;
        EXPECT_EQ(test::TempDir::ReadFile(Upload() / "7"), c.stored) << c.data;
    }
    // Nothing but the stored program and its backup is left in the upload folder.
    for (const fs::path& path : FilesIn(Upload()))
        EXPECT_TRUE(path.filename() == "7" || path.filename() == "7.ORG") << path;
}

TEST_F(UploadProcessingTest, MonitoringCommandFilesAreQueuedAndDeleted)
{
    machine_.monitoring.dprint_filename = "DPRNT.TXT";
    for (const std::uint8_t kind : {2, 5}) {
        TransferFileSet set = Received("DPRNT.TXT", "PART 1\r\nPART 2\n", kind);
        // Noted before processing, which is expected to delete the file even though the set still
        // refers to it.
        const fs::path data = set.combined.file->Path();
        const UploadOutcome outcome = Process(set, time_);
        EXPECT_FALSE(fs::exists(data));
        EXPECT_TRUE(outcome.received.files.empty());
        // Nothing is stored, yet the upload is still recorded.
        EXPECT_EQ(entry_.runtime.last_upload.kind, kind);
    }
    // Other kinds store it as a program.
    machine_.dnc.receive.text_6.clear();
    // The data has no program number, so this relies on text_6 being empty; the file name is then
    // used.
    EXPECT_EQ(PathsOf(Process("DPRNT.TXT", "X\n", 1).received), (std::vector<fs::path>{Upload() / "DPRNT.TXT"}));

    // Now the file name itself counts, so "CYCLE" is taken although it differs from
    // dprint_filename and its content plays no part.
    machine_.monitoring.filename_is_command = true;
    TransferFileSet set = Received("CYCLE", "ignored", 5);
    const fs::path data = set.combined.file->Path();
    EXPECT_TRUE(Process(set, time_).received.files.empty());
    EXPECT_FALSE(fs::exists(data));
}

TEST_F(UploadProcessingTest, AnnouncedNameIsUsedForTwoMinutes)
{
    // Data beginning with this text announces a name: "NAME O77" stores nothing and leaves "77" in
    // current_transfer for a later upload.
    machine_.dnc.receive.text_2 = "NAME";
    EXPECT_TRUE(Process("R.NC", "NAME O77\n").received.files.empty());
    ASSERT_TRUE(entry_.runtime.current_transfer);
    EXPECT_EQ(entry_.runtime.current_transfer->name, "77");

    TransferFileSet later = Received("P.NC", "%\nO1\n%\n");
    // 90 seconds is within the two minutes, so "77" wins over the O1 in the data. The name serves
    // one upload and is then cleared.
    const UploadOutcome used = Process(later, time_ + 90 * kTicksPerSecond);
    EXPECT_EQ(PathsOf(used.received), (std::vector<fs::path>{Upload() / "77"}));
    EXPECT_FALSE(entry_.runtime.current_transfer);

    Process("R.NC", "NAME O78\n");
    TransferFileSet late = Received("P.NC", "%\nO1\n%\n");
    // Three minutes is too late: the program's own number applies, and the outdated announcement
    // is dropped as well.
    const UploadOutcome own = Process(late, time_ + 3 * kTicksPerMinute);
    EXPECT_EQ(PathsOf(own.received), (std::vector<fs::path>{Upload() / "1"}));
    EXPECT_FALSE(entry_.runtime.current_transfer);
    EXPECT_FALSE(fs::exists(Upload() / "78"));
}

TEST_F(UploadProcessingTest, ListingRequestsReplyWithTheListing)
{
    dir_.WriteFile("DN/P1.NC", "x");
    dir_.WriteFile("UP/OLD.NC", "y");
    machine_.dnc.flag_dn = true;
    const UploadOutcome download = Process("R.NC", "X5555\n", 6);
    EXPECT_TRUE(download.received.files.empty());
    EXPECT_EQ(download.reply.kind, 6);
    // Stops the test here if there is no file, because the next line dereferences the handle. The
    // outcome has to stay alive while its file is read.
    ASSERT_TRUE(download.reply.combined.file);
    EXPECT_EQ(test::TempDir::ReadFile(download.reply.combined.file->Path()), "%\nO6666\n(P1.NC)\n%\n");

    const UploadOutcome upload = Process("R.NC", "Y5555\n");
    ASSERT_TRUE(upload.reply.combined.file);
    // Searches for one whole line, so whatever else the upload folder's listing holds does not
    // matter.
    EXPECT_NE(test::TempDir::ReadFile(upload.reply.combined.file->Path()).find("\n(OLD.NC)\n"), std::string::npos);
}

TEST_F(UploadProcessingTest, RequestedProgramsAreLookedUpAndMayCarryAPart)
{
    dir_.WriteFile("DN/1001", "%\nO1001\n%\n");
    // "(X1001)" asks for program 1001, which is found in the download folder and returned by path.
    // The text after "PN=" becomes a SetPart update carrying the upload's time.
    machine_.dnc.flag_qe = true;
    machine_.monitoring.call_program_command = "PN=";
    const UploadOutcome found = Process("R.NC", "O5555 (X1001) PN=ABC\n");
    EXPECT_TRUE(found.received.files.empty());
    EXPECT_EQ(PathsOf(found.reply), (std::vector<fs::path>{Download() / "1001"}));
    EXPECT_EQ(applied_, (std::vector<Applied>{{UpdateKind::SetPart, time_, "ABC"}}));

    // Not found: the request itself is the reply; no part without a single program.
    applied_.clear();
    const UploadOutcome missing = Process("R.NC", "O5555\n(X2001)\n(X2002) PN=ABC\n");
    ASSERT_EQ(missing.reply.files.size(), 2u);
    EXPECT_EQ(missing.reply.files[0].name, "2001");
    // A program that was not found keeps its name but has no path, which is how a reader of the
    // reply can tell the two apart.
    EXPECT_TRUE(missing.reply.files[0].path.empty());
    EXPECT_TRUE(applied_.empty());
}

TEST_F(UploadProcessingTest, BadUploadsAreReportedNotStored)
{
    // No data at all.
    const UploadOutcome empty = Process("E.NC", "");
    EXPECT_TRUE(empty.received.error);
    EXPECT_NE(empty.received.errorText.find("No data received"), std::string::npos);
    EXPECT_TRUE(empty.received.files.empty());

    TransferFileSet gone = Received("G.NC", "%\nO1\n%\n");
    // The set still names a file that is no longer there; this has to end in a reported error as
    // well.
    fs::remove(gone.combined.file->Path());
    EXPECT_TRUE(Process(gone, time_).received.error);

    // A program name that would leave the upload folder.
    const UploadOutcome hostile = Process("H.NC", "O..\n");
    // The text after the O is "..", which as a file name would mean the parent of the upload
    // folder.
    EXPECT_TRUE(hostile.received.error);
    EXPECT_NE(hostile.received.errorText.find("leads out of the upload folder"), std::string::npos);
    EXPECT_TRUE(FilesIn(dir_.Path()).size() == 4u);  // DN, UP, OR and the station folder only
}

TEST_F(UploadProcessingTest, DataWithoutAProgramNumberIsKeptAsAnOrphan)
{
    const UploadOutcome outcome = Process("N.NC", "G0 X1\n");
    // "G0 X1" holds no program number, so the data goes to the third folder, named after machine
    // and time. Its line ends are converted as for a stored program.
    ASSERT_EQ(outcome.received.files.size(), 1u);
    EXPECT_EQ(outcome.received.files[0].path.parent_path(), Third());
    EXPECT_EQ(outcome.received.files[0].path.filename(), "LATHE 1 2024-03-05 10.00.00");
    EXPECT_EQ(test::TempDir::ReadFile(outcome.received.files[0].path), "G0 X1\r\n");
}

TEST_F(UploadProcessingTest, MazatrolUploads)
{
    // Work number 8888, name "OK": stored under its name, as received.
    const std::string named = Model7File("22B8", "4F4B");
    // Hex 22B8 is 8888 and hex 4F 4B is "OK" in ASCII. The stored bytes must equal those received,
    // without the line end conversion that text uploads get.
    const UploadOutcome stored = Process("M.MAZ", named);
    EXPECT_EQ(PathsOf(stored.received), (std::vector<fs::path>{Upload() / "OK"}));
    EXPECT_EQ(test::TempDir::ReadFile(Upload() / "OK"), named);
    EXPECT_TRUE(log_.Has("Mazatrol upload 'OK' using work number 8888"));

    // The command work number with a command as its name: applied, answered
    // with a status reply program, nothing stored.
    const UploadOutcome command = Process("M.MAZ", Model7File("0001", "535441545553"));  // "STATUS"
    EXPECT_TRUE(command.received.files.empty());
    ASSERT_EQ(applied_.size(), 1u);
    EXPECT_EQ(applied_[0].kind, UpdateKind::StatusQuery);
    ASSERT_EQ(command.reply.files.size(), 1u);
    const TransferFile& reply = command.reply.files[0];
    EXPECT_EQ(reply.format, 1);
    // The reply program carries no name of its own, and its file lies in the ephemeral folder
    // rather than among the programs.
    EXPECT_FALSE(reply.name);
    EXPECT_EQ(reply.file->Path().parent_path(), Ephemeral());
    std::ostringstream expected;
    // The expected text comes from the reply writer itself, so this checks what is passed to it
    // (no monitor state, the callback's reply, model 7) and not the layout of the reply.
    WriteMazatrolStatusReply(expected, MachineStatus(kNoMonitorState), "(IDLE)\n", 7);
    EXPECT_EQ(test::TempDir::ReadFile(reply.file->Path()), expected.str());

    // "MS:" for a model that cannot be separated: logged, nothing stored.
    machine_.dnc.flag_ms = true;
    const UploadOutcome separated = Process("M.MAZ", Model7File("22B8", "4F4B"));
    EXPECT_TRUE(separated.received.files.empty());
    EXPECT_TRUE(log_.Has("Mazatrol upload program separation not implemented"));
}

}  // namespace
}  // namespace ovra

/*
 * Sends listings, downloads and uploads through ApplyUpdate and checks the reply text, the files
 * to send and what lies on disk afterwards. A test puts its settings into machine_, builds an
 * update with Listing, Download or Received and hands it to Apply, which copies machine_ into
 * entry_ first. The upload journal and part history stay in entry_ between updates, and an
 * announced name carries over to a later one, so the order of Apply calls within a test matters.
 */
#include "activity/transfers/file_time_ticks.h"
#include "activity/updates/machine_update_apply.h"
#include "activity/transfers/mazatrol.h"
#include "activity/transfers/program_writers.h"
#include "activity/transfers/temporary_paths.h"
#include "foundation/time_format.h"
#include "machines/registry/machine_entry.h"
#include "tests/activity/transfer_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ovra {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

ProgramElement Line(std::string text) { return {kElementLine, std::move(text)}; }

// Overwrites as many characters as hex has, so the block stays at 128 while at + hex.size() does
// not exceed 128. BlockWith(22, "535441545553") fills characters 22 to 33.
std::string BlockWith(std::size_t at, std::string_view hex)
{
    std::string text(128, '0');
    text.replace(at, hex.size(), hex);
    return text;
}

// Transfers driven through ApplyUpdate, as the machine's updates bring them.
class TransferKindsTest : public test::TransferFixture {
protected:
    TransferKindsTest()
    {
        time_ = FromLocalDateAndTime(CalendarDate{2024, 3, 5}, 10 * kTicksPerHour);
        machine_.dnc.value_rg = -1;
    }

    MachineUpdateResult Apply(MachineUpdate update, Ticks time)
    {
        // Replaces whatever configuration the last call left, so a test must change machine_ and
        // not entry_.configuration. The runtime part of entry_ is left alone here.
        entry_.configuration = machine_;
        std::lock_guard lock(entry_.mutex);
        return ApplyUpdate(entry_, std::move(update), time);
    }

    MachineUpdate Listing(const fs::path& folder, std::uint8_t kind)
    {
        MachineUpdate update(UpdateKind::DirectoryListing);
        update.files.combined.path = folder;
        update.files.kind = kind;
        return update;
    }

    // Hides the fixture's own Download(), the folder, which is why the tests write
    // TransferFixture::Download() for that. The entries carry a name and no path; a value of 1
    // asks for one joined file.
    MachineUpdate Download(const std::vector<std::string>& names, std::optional<std::uint32_t> value = {})
    {
        MachineUpdate update(UpdateKind::Download);
        for (const std::string& name : names) {
            update.files.files.emplace_back();
            update.files.files.back().name = name;
        }
        update.value = value;
        return update;
    }

    MachineUpdate Received(const std::string& name, const std::string& bytes, std::uint8_t kind = 1)
    {
        OvraTemporaryFile data = NewOwnedTemporaryFile(paths_, Upload());
        // The unnamed stream dies at the end of this statement, which flushes and closes the file
        // before the update refers to it.
        std::ofstream(data.Path(), std::ios::binary) << bytes;
        MachineUpdate update(UpdateKind::Upload);
        update.files.kind = kind;
        update.files.combined.path = name;
        update.files.combined.file = MakeSharedTemporaryFile(std::move(data));
        return update;
    }

    static std::string Read(const std::shared_ptr<OvraTemporaryFile>& file)
    {
        return file ? test::TempDir::ReadFile(file->Path()) : "<none>"s;
    }

    MachineEntry entry_;
    Ticks time_ = 0;
};

TEST_F(TransferKindsTest, ListingWithASubFolderIsByteExact)
{
    const Ticks written = FromLocalDateAndTime(CalendarDate{2024, 3, 5}, 12 * kTicksPerHour);
    SetWriteTime(dir_.WriteFile("DN/SUB/P1001.NC", std::string(1234, 'x')), written);
    SetWriteTime(dir_.WriteFile("DN/A.NC", "12345"), written);
    // Gives the listing CR LF line ends; the not-found reply below still has bare LF under the
    // same setting.
    machine_.dnc.end_of_block = 2;

    const MachineUpdateResult result = Apply(Listing(TransferFixture::Download(), 3), time_);
    EXPECT_EQ(result.outcome, UpdateOutcome::Unchanged);
    EXPECT_EQ(result.reply, "");
    EXPECT_EQ(result.toSend.kind, 3);
    EXPECT_EQ(result.toSend.files.size(), 2u);
    EXPECT_EQ(Read(result.toSend.combined.file),
              "%\r\nO6666\r\n(A.NC 5 2024-03-05)\r\n(SUB\\P1001.NC 1234 2024-03-05)\r\n%\r\n");
    EXPECT_FALSE(entry_.runtime.changed);

    // A folder that cannot be listed answers with the not-found reply.
    const MachineUpdateResult failed = Apply(Listing(dir_.Path() / "NOWHERE", 3), time_);
    EXPECT_TRUE(failed.toSend.error);
    EXPECT_FALSE(failed.toSend.combined.file);
    EXPECT_TRUE(failed.reply.starts_with("%\nO6666\n(")) << failed.reply;
    EXPECT_TRUE(failed.reply.ends_with(" NOT FOUND)\n%\n")) << failed.reply;
}

TEST_F(TransferKindsTest, DownloadsArePreparedOrAnsweredNotFound)
{
    dir_.WriteFile("DN/P1.NC", "%\nO1\nG0 X1\n%\n");
    dir_.WriteFile("DN/P2.NC", "%\nO2\nG1 Y2\n%\n");
    const MachineUpdateResult one = Apply(Download({"P1.NC"}), time_);
    EXPECT_EQ(one.reply, "");
    ASSERT_EQ(one.toSend.files.size(), 1u);
    EXPECT_EQ(one.toSend.files[0].path, TransferFixture::Download() / "P1.NC");
    EXPECT_EQ(Read(one.toSend.files[0].file), "%\nO1\nG0 X1\n%\n");

    const MachineUpdateResult combined = Apply(Download({"P1.NC", "P2.NC"}, 1), time_);
    // Both programs open and close with a percent line; once joined, the inner two are gone and
    // the outer two remain.
    EXPECT_EQ(Read(combined.toSend.combined.file), "%\nO1\nG0 X1\nO2\nG1 Y2\n%\n");
    EXPECT_FALSE(Apply(Download({"P1.NC", "P2.NC"}), time_).toSend.combined.file);  // only with the value 1

    const MachineUpdateResult missing = Apply(Download({"P1.NC", "P9.NC"}), time_);
    EXPECT_EQ(missing.reply, "%\nO6666\n(P9.NC NOT FOUND)\n%\n");
    EXPECT_EQ(missing.toSend.files.size(), 1u);
}

// Program 1 calls 2, and 2 calls both 1 and itself. The expected 1, 2, 1 means that the call back
// to 1 is listed once more but not followed again, and the self-call adds nothing, so circular
// calls come to an end.
TEST_F(TransferKindsTest, SubProgramsThroughTheDownloadUpdate)
{
    machine_.dnc.flag_sp = true;
    dir_.WriteFile("DN/1", "O1\nM98 P2\n");
    dir_.WriteFile("DN/2", "O2\nM98 P1\nM98 P2\n");
    const MachineUpdateResult result = Apply(Download({"1"}), time_);
    std::vector<std::string> names;
    for (const TransferFile& file : result.toSend.files)
        names.push_back(file.name.value_or("?"));
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "1"}));
    EXPECT_EQ(result.reply, "");
}

TEST_F(TransferKindsTest, UploadIsStoredComparedAndAnswered)
{
    machine_.dnc.flag_cp = true;
    // The control characters are placeholders: size, date and comparison result appear in the
    // reply instead. A hex escape swallows any hex digits behind it, so keep some other character
    // after each one.
    machine_.dnc.reply_received_good = "%\nO6666\n(REC GOOD \x0E \x0C\x0B \x03)\n%\n";
    // The program arrives with LF ends, 16 bytes, and is stored with CR LF, 20 bytes. The reply
    // has to give the stored size, 20.
    const std::string stored = "%\r\nO1001\r\nG0 X1\r\n%\r\n";
    dir_.WriteFile("DN/1001", stored);

    const MachineUpdateResult good = Apply(Received("R.NC", "%\nO1001\nG0 X1\n%\n"), time_);
    EXPECT_EQ(good.outcome, UpdateOutcome::Changed);
    ASSERT_EQ(good.received.files.size(), 1u);
    const fs::path target = Upload() / "1001";
    EXPECT_EQ(good.received.files[0].path, target);
    EXPECT_EQ(test::TempDir::ReadFile(target), stored);
    // The reply carries the write time of the stored file and not time_, so the expected date is
    // read back from the file.
    const std::optional<Ticks> written = LastWriteTicks(target);
    ASSERT_TRUE(written);
    const std::string date = FormatDateIso(ToLocalDateAndTime(*written).date);
    EXPECT_EQ(good.reply, "%\nO6666\n(REC GOOD  " + std::to_string(stored.size()) + " " + date + " COMPARED GOOD)\n%\n");
    EXPECT_EQ(entry_.runtime.last_upload, (TransferJournalEntry{time_, {target}, 1}));

    // With another counterpart the same upload compares bad, yet it is still journaled, hence the
    // two entries.
    dir_.WriteFile("DN/1001", "%\nO1001\nG1 X2\n%\n");
    const MachineUpdateResult bad = Apply(Received("R.NC", "%\nO1001\nG0 X1\n%\n"), time_);
    EXPECT_NE(bad.reply.find(" COMPARED BAD - DO NOT USE)"), std::string::npos) << bad.reply;
    EXPECT_EQ(entry_.runtime.upload_journal.size(), 2u);

    // A name that would leave the upload folder: stored nowhere, answered as failed.
    const MachineUpdateResult hostile = Apply(Received("R.NC", "O..\n"), time_);
    EXPECT_TRUE(hostile.received.error);
    EXPECT_TRUE(hostile.received.files.empty());
    EXPECT_EQ(hostile.reply, "%\nO6666\n(REC ERROR)\n%\n");
    EXPECT_EQ(FilesIn(dir_.Path()).size(), 4u);
}

TEST_F(TransferKindsTest, AnnouncedNameHoldsForTwoMinutes)
{
    machine_.dnc.receive.text_2 = "NAME";
    const MachineUpdateResult announced = Apply(Received("R.NC", "NAME O77\n"), time_);
    EXPECT_TRUE(announced.received.files.empty());
    EXPECT_EQ(announced.reply, "");

    // 90 seconds is inside the two minutes, so the announced 77 wins over the program's own O1.
    const MachineUpdateResult used = Apply(Received("P.NC", "%\nO1\n%\n"), time_ + 90 * kTicksPerSecond);
    ASSERT_EQ(used.received.files.size(), 1u);
    EXPECT_EQ(used.received.files[0].path, Upload() / "77");

    // Announced afresh, so the next upload meets a name 180 seconds old, past the 120 allowed, and
    // falls back to its own number 1.
    Apply(Received("R.NC", "NAME O78\n"), time_);
    const MachineUpdateResult late = Apply(Received("P.NC", "%\nO1\n%\n"), time_ + 3 * kTicksPerMinute);
    ASSERT_EQ(late.received.files.size(), 1u);
    EXPECT_EQ(late.received.files[0].path, Upload() / "1");
}

TEST_F(TransferKindsTest, RequestsAnswerWithProgramsListingsAndParts)
{
    dir_.WriteFile("DN/1001", "%\nO1001\n%\n");
    machine_.dnc.flag_qe = true;
    machine_.dnc.flag_dn = true;
    machine_.monitoring.call_program_command = "PN=";

    // O5555 marks the line as a request, X1001 names the program wanted from the download folder,
    // and the text after PN= becomes the current part number.
    const MachineUpdateResult requested = Apply(Received("R.NC", "O5555 (X1001) PN=ABC-7\n"), time_);
    EXPECT_TRUE(requested.received.files.empty());
    ASSERT_EQ(requested.toSend.files.size(), 1u);
    EXPECT_EQ(requested.toSend.files[0].path, TransferFixture::Download() / "1001");
    EXPECT_EQ(entry_.runtime.history.CurrentCycleStandard().part_number, "ABC-7");
    EXPECT_EQ(requested.reply, "");

    const MachineUpdateResult listing = Apply(Received("R.NC", "X5555\n", 6), time_);
    EXPECT_TRUE(listing.received.files.empty());
    EXPECT_EQ(listing.toSend.kind, 6);
    EXPECT_EQ(Read(listing.toSend.combined.file), "%\nO6666\n(1001)\n%\n");
}

TEST_F(TransferKindsTest, MazatrolCommandProgramIsAppliedAndAnswered)
{
    // Model 7, work number 1 (the command work number), program name "STATUS".
    std::ostringstream file;
    const ProgramElement end{kElementEnd, ""};
    // The first program holds the directory block, with work number 0001 at characters 4 to 7; the
    // second opens with the name block. End elements stand before, between and after the two, so
    // the order here matters.
    for (const ProgramElement& element :
         {end, Line(BlockWith(0, "3111")), Line(BlockWith(0, "3000000101")), Line(std::string(128, '3')), end,
          Line(BlockWith(22, "535441545553")), Line(std::string(128, '1')), end})
        WriteProgramSeparator(file, element, 2);

    const MachineUpdateResult result = Apply(Received("M.MAZ", file.str()), time_);
    EXPECT_TRUE(result.received.files.empty());
    ASSERT_EQ(result.toSend.files.size(), 1u);
    const TransferFile& reply = result.toSend.files[0];
    // The command arrives in format 2 and is answered in format 1, for the same model 7.
    EXPECT_EQ(reply.format, 1);
    EXPECT_EQ(reply.model, 7);
    EXPECT_FALSE(Read(reply.file).empty());
    EXPECT_EQ(result.reply, "");
}

}  // namespace
}  // namespace ovra

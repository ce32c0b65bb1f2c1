/*
 * Hands batches of received programs to StoreUploadedPrograms and checks the upload folder, the
 * received set, the outboxes and the log. Program() writes the bytes to a file of its own in UP,
 * and Store() passes the batch on together with received_, which collects what was stored and any
 * error text. With comparison switched on, a stored program is checked against its namesake in DN:
 * an identical one makes the result 1, a differing one leaves a report. Settings go into
 * machine_.configuration before Store() is called.
 */
#include "activity/uploads/store_uploaded_programs.h"
#include "activity/transfers/temporary_paths.h"
#include "foundation/app_path_configuration.h"
#include "foundation/edition.h"
#include "foundation/text_conversion.h"
#include "machines/log/logger.h"
#include "machines/registry/machine_entry.h"
#include "tests/support/scoped_path_map.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ovra {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Keeps errors as "context: message" so tests can match the machine name in front. Writing is
// locked; the tests read lines without the lock, after Store() has returned.
class KeptLines final : public ILogger {
public:
    void LogError(std::string_view message, std::string context = {}) override
    {
        std::lock_guard lock(mutex_);
        lines.push_back(std::string(context) + ": " + std::string(message));
    }
    std::mutex mutex_;
    std::vector<std::string> lines;
};

// Returns its argument so the folder can be made inside the constructor's initializer list, before
// paths_ is built from it.
fs::path MadeFolder(const fs::path& folder)
{
    fs::create_directories(folder);
    return folder;
}

// A machine "M1" with upload, download and third folders below a temporary
// folder, made in the given edition (the outboxes exist only in edition 1).
class StoreUploadedProgramsTest : public ::testing::Test {
protected:
    explicit StoreUploadedProgramsTest(std::uint8_t edition = 1)
        : edition_(edition), paths_(MadeFolder(dir_.Path() / "home"))
    {
        for (const char* folder : {"UP", "DN", "OR"})
            fs::create_directories(dir_.Path() / folder);
        machine_.configuration.name = "M1";
        DncConfiguration& dnc = machine_.configuration.dnc;
        // path_map_ stands the temporary folder in for X:, so a program stored here turns up at
        // At("UP/...").
        dnc.upload_folder = "X:\\UP";
        dnc.download_folder = "X:\\DN";
        dnc.receive.text_11 = ".NC";
        dnc.receive.text_12 = ".NC";
        dnc.value_rg = -1;
        options_.paths = &paths_;
        options_.logger = &log_;
    }

    // A received program whose data lies in its own owned file in the upload folder.
    TransferFile Program(std::optional<std::string> name, std::string bytes)
    {
        TransferFile program;
        program.name = std::move(name);
        // The counter gives 1.tmp, 2.tmp and so on, so programs of one batch never share a data
        // file.
        const fs::path data = dir_.WriteFile("UP/" + std::to_string(++count_) + ".tmp", bytes);
        program.file = MakeSharedTemporaryFile(OvraTemporaryFile(data, true, dir_.Path() / "UP"));
        return program;
    }
    std::uint8_t Store(std::vector<TransferFile> programs)
    {
        return StoreUploadedPrograms(machine_, received_, std::move(programs), time_, options_);
    }
    fs::path At(const std::string& relative) const { return dir_.Path() / relative; }
    bool EphemeralFolderEmpty() const { return fs::is_empty(paths_.GetEphemeralFolder()); }

    // Members are built in this order and destroyed in reverse. dir_ comes first because the
    // constructor takes paths_ from it, and it goes last, after the file handles in machine_ and
    // received_ that may still delete their files below it.
    test::TempDir dir_;
    EditionOverride edition_;
    AppPathConfiguration paths_;
    test::ScopedPathMap path_map_{dir_.Path()};
    MachineEntry machine_;  // after the edition: its runtime makes the outboxes
    TransferFileSet received_;
    UploadStoreOptions options_;
    KeptLines log_;
    Ticks time_ = 20'000 * kTicksPerDay + 14 * kTicksPerHour;
    int count_ = 0;
};

TEST_F(StoreUploadedProgramsTest, NamedAndOrphanProgramsAreStoredComparedAndHandedOn)
{
    DncConfiguration& dnc = machine_.configuration.dnc;
    dnc.receive.text_1 = "shop@example.com";
    dnc.flag_cp = true;
    dnc.flag_ec = true;
    dir_.WriteFile("DN/P1.NC", "%\nO1\nG01 X1.\n%\n");
    TransferFile named = Program("P1.NC", "%\nO1\nG01 X2.\n%\n");
    named.copyToOutbox = 1;

    // P1.NC differs from its counterpart (X2. against X1.), so the result is 0; the program
    // without a name has nothing to be compared with and does not change that.
    EXPECT_EQ(Store({named, Program(std::nullopt, "data")}), 0);

    EXPECT_EQ(received_.errorText, "");
    EXPECT_FALSE(received_.error);
    ASSERT_EQ(received_.files.size(), 2u);
    EXPECT_EQ(received_.files[0].path, At("UP/P1.NC"));
    EXPECT_EQ(test::TempDir::ReadFile(At("UP/P1.NC")), "%\nO1\nG01 X2.\n%\n");
    const fs::path orphan = received_.files[1].path;
    EXPECT_EQ(orphan.parent_path(), At("UP"));
    EXPECT_THAT(orphan.filename().string(), StartsWith("M1 "));
    EXPECT_EQ(test::TempDir::ReadFile(orphan), "data");

    MachineRuntime& runtime = machine_.runtime;
    ASSERT_EQ(runtime.email_outbox->size(), 1u);
    const EmailMessage& mail = runtime.email_outbox->front();
    EXPECT_EQ(mail.recipients, "shop@example.com");
    EXPECT_EQ(mail.subject, "UPLOAD");
    EXPECT_THAT(mail.body, StartsWith("Machine M1 uploaded " + At("UP/P1.NC").string() + "\r\n"));
    EXPECT_THAT(mail.body, HasSubstr("X2"));

    // The kept report first, then the copy asked for, which the outbox must never delete.
    ASSERT_EQ(runtime.file_outbox->size(), 2u);
    const OutboxFile& report = (*runtime.file_outbox)[0];
    EXPECT_EQ(report.text, "COMPARE-M1");
    EXPECT_TRUE(report.file->Owned());
    EXPECT_EQ(report.file->Path().parent_path(), paths_.GetEphemeralFolder());
    EXPECT_FALSE(test::TempDir::ReadFile(report.file->Path()).empty());
    const OutboxFile& copy = (*runtime.file_outbox)[1];
    EXPECT_EQ(copy.text, "");
    EXPECT_EQ(copy.file->Path(), At("UP/P1.NC"));
    EXPECT_FALSE(copy.file->Owned());

    // The orphan alone is announced here, by its new file name without the folder; P1.NC adds no
    // entry.
    ASSERT_EQ(runtime.wide_text_outbox->size(), 1u);
    EXPECT_EQ(runtime.wide_text_outbox->front(), FromUtf8(orphan.filename().string()));

    // Nothing takes the report any more: it goes with its last holder.
    const fs::path report_path = report.file->Path();
    runtime.file_outbox->clear();
    EXPECT_FALSE(fs::exists(report_path));
}

// The edition has to be in force before machine_ is built, so it is chosen through the base
// constructor and cannot be changed in a test body.
class StoreUploadedProgramsLt : public StoreUploadedProgramsTest {
protected:
    StoreUploadedProgramsLt() : StoreUploadedProgramsTest(2) {}
};

TEST_F(StoreUploadedProgramsLt, WithoutOutboxesTheReportIsDeletedAndTheResultStillCounts)
{
    DncConfiguration& dnc = machine_.configuration.dnc;
    dnc.receive.text_1 = "shop@example.com";
    dnc.flag_cp = true;
    dir_.WriteFile("DN/P1.NC", "%\nO1\nG01 X1.\n%\n");
    dir_.WriteFile("DN/P2.NC", "%\nO2\n%\n");
    // P1.NC differs and P2.NC is identical. The 1 shows that a later match sets the result even
    // after a mismatch.
    EXPECT_EQ(Store({Program("P1.NC", "%\nO1\nG01 X2.\n%\n"), Program("P2.NC", "%\nO2\n%\n")}), 1);
    EXPECT_EQ(machine_.runtime.email_outbox, nullptr);
    EXPECT_TRUE(EphemeralFolderEmpty());
    EXPECT_EQ(test::TempDir::ReadFile(At("UP/P2.NC")), "%\nO2\n%\n");
}

TEST_F(StoreUploadedProgramsTest, IdenticalProgramKeepsNoReportAndMailsOnlyTheFirstLine)
{
    DncConfiguration& dnc = machine_.configuration.dnc;
    dnc.receive.text_1 = "shop@example.com";
    dnc.flag_cp = true;
    dnc.flag_ec = true;
    dir_.WriteFile("DN/P1.NC", "%\nO1\n%\n");
    EXPECT_EQ(Store({Program("P1.NC", "%\nO1\n%\n")}), 1);
    EXPECT_TRUE(machine_.runtime.file_outbox->empty());
    EXPECT_TRUE(EphemeralFolderEmpty());
    ASSERT_EQ(machine_.runtime.email_outbox->size(), 1u);
    // With no differences the body ends after the path, without the line break and report that
    // follow in a mismatch.
    EXPECT_EQ(machine_.runtime.email_outbox->front().body, "Machine M1 uploaded " + At("UP/P1.NC").string());
}

TEST_F(StoreUploadedProgramsTest, FailuresAreReportedAndTheLoopGoesOn)
{
    DncConfiguration& dnc = machine_.configuration.dnc;
    dnc.flag_cp = true;
    dir_.WriteFile("DN/P3.NC", "%\nO3\n%\n");
    TransferFile hostile = Program("../x", "data");
    TransferFile vanished = Program("P2.NC", "data");
    // The handle stays valid while its file is gone, so the failure comes up when the program is
    // moved into place.
    fs::remove(TemporaryPathOf(vanished.file));
    TransferFile without_data;  // takes the received data
    without_data.name = "P3.NC";
    received_.combined.file = Program(std::nullopt, "%\nO3\n%\n").file;
    TransferFile unnamed_vanished = Program(std::nullopt, "x");
    fs::remove(TemporaryPathOf(unnamed_vanished.file));

    // P4 differs from its missing counterpart, the identical P3 sets the
    // result, and the failures after it keep it.
    EXPECT_EQ(Store({hostile, Program("P4.NC", "new"), without_data, vanished, unnamed_vanished}), 1);

    // Only what was stored is in the set.
    ASSERT_EQ(received_.files.size(), 2u);
    EXPECT_EQ(received_.files[0].path, At("UP/P4.NC"));
    EXPECT_EQ(received_.files[1].path, At("UP/P3.NC"));
    // Seen from UP, "../x" would land beside it in the temporary folder, so both spellings are
    // looked for there, with and without the extension.
    EXPECT_FALSE(fs::exists(At("x")));
    EXPECT_FALSE(fs::exists(At("x.NC")));

    EXPECT_TRUE(received_.error);
    // The refused ../x came first in the batch, yet the text opens with the rename failure; the
    // refusal is found in the log, whose three lines follow the order of the batch.
    EXPECT_THAT(received_.errorText, StartsWith("Error renaming "));
    EXPECT_THAT(received_.errorText, HasSubstr("orphan file"));
    ASSERT_EQ(log_.lines.size(), 3u);
    EXPECT_THAT(log_.lines[0], StartsWith("M1: Error storing ../x"));
    EXPECT_THAT(log_.lines[1], StartsWith("M1: Error renaming "));
    EXPECT_THAT(log_.lines[2], HasSubstr("orphan file"));
}

}  // namespace
}  // namespace ovra

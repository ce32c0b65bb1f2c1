/*
 * Drives a LoggerImplementation in a temporary folder, with clock and time zone pinned, and
 * compares whole log files byte for byte, time stamp and line ending included. Calls go in through
 * LogError or AppendLine and the results are read back from disk, so folder names, file names and
 * line text are checked together. The last test covers GetLogger, whose shared object needs a
 * process of its own.
 */
#include "machines/log/logger.h"

#include "foundation/app_path_configuration.h"
#include "foundation/clock.h"
#include "machines/log/log_lines.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace ovra {
namespace {

// 03/14/2026 13:45:07 in Central European (winter) time.
constexpr Ticks kMarch14 = Ticks{1773492307} * kTicksPerSecond;

// Members are built from top to bottom and destroyed in reverse, so their order matters: the
// override needs the clock, folders_ needs the path of dir_, and logger_ needs folders_.
class LoggerTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{test::kCentralEuropeTz};
    ManualClock clock_{kMarch14};
    ScopedClockOverride use_clock_{clock_};
    test::TempDir dir_;
    std::shared_ptr<AppPathConfiguration> folders_ = std::make_shared<AppPathConfiguration>(dir_.Path());
    LoggerImplementation logger_{folders_};

    std::filesystem::path Logs() const { return dir_.Path() / "_LOGFILES"; }
};

TEST_F(LoggerTest, ErrorLinesGoDirectlyIntoTheLogFolder)
{
    logger_.LogError("Connection lost");
    // The second argument is written ahead of the message. The CR and LF inside the third message
    // come out as ^M and ^J, so one call stays one line in the file even when its text imitates a
    // new entry.
    logger_.LogError("Timeout", "GROUP: 2, PORT: 5, LATHE 1");
    clock_.Advance(kTicksPerSecond);
    ILogger& through_interface = logger_;
    through_interface.LogError("forged\r\n03/14/2026 13:45:08, line");

    EXPECT_EQ(test::TempDir::ReadFile(Logs() / "ErrorLog-2026.SYS"),
              "03/14/2026 13:45:07, Connection lost\r\n"
              "03/14/2026 13:45:07, GROUP: 2, PORT: 5, LATHE 1, Timeout\r\n"
              "03/14/2026 13:45:08, forged^M^J03/14/2026 13:45:08, line\r\n");
    EXPECT_FALSE(std::filesystem::exists(Logs() / "2026"));
}

TEST_F(LoggerTest, YearlyLogsGoIntoTheYearFolderOfTheWriteTime)
{
    logger_.AppendLine(LogFile::Reset, [](std::string_view t) { return MessageLogLine(t, "Reset IP: 17"); });
    // 23:30 UTC on New Year's Eve is already 2027 in Central Europe.
    clock_.Set(Ticks{1798759800} * kTicksPerSecond);
    logger_.AppendLine(LogFile::Reset, [](std::string_view t) { return MessageLogLine(t, "Online IP: 17"); });
    logger_.LogError("new year");

    EXPECT_EQ(test::TempDir::ReadFile(Logs() / "2026" / "ResetLog-2026.SYS"), "03/14/2026 13:45:07, Reset IP: 17\r\n");
    EXPECT_EQ(test::TempDir::ReadFile(Logs() / "2027" / "ResetLog-2027.SYS"), "01/01/2027 00:30:00, Online IP: 17\r\n");
    EXPECT_EQ(test::TempDir::ReadFile(Logs() / "ErrorLog-2027.SYS"), "01/01/2027 00:30:00, new year\r\n");

    // A year of 0 means the clock's current year in local time, here 2027; another year is taken
    // as given. The error log's path leaves out the year folder.
    EXPECT_EQ(ResetLogPath(*folders_, 0), Logs() / "2027" / "ResetLog-2027.SYS");
    EXPECT_EQ(ResetLogPath(*folders_, 2025), Logs() / "2025" / "ResetLog-2025.SYS");
    EXPECT_EQ(YearLogFolder(*folders_, 0), Logs() / "2027");
    EXPECT_EQ(LogFilePath(*folders_, LogFile::Error, 2025), Logs() / "ErrorLog-2025.SYS");
}

TEST_F(LoggerTest, EveryKindHasItsOwnFile)
{
    for (LogFile file : {LogFile::Transfer, LogFile::Email, LogFile::Relay, LogFile::Shift})
        logger_.AppendLine(file, [](std::string_view t) { return MessageLogLine(t, "x"); });
    // The names stand in the order of the kinds above. Since a file must hold exactly one line,
    // two kinds sharing a file would fail here.
    for (const char* name : {"LOGFILE-2026.SYS", "EmailLog-2026.SYS", "RelayLog-2026.SYS", "ShiftLog-2026.SYS"})
        EXPECT_EQ(test::TempDir::ReadFile(Logs() / "2026" / name), "03/14/2026 13:45:07, x\r\n") << name;
}

TEST_F(LoggerTest, AnUnwritableFolderLosesTheLineSilentlyAndReleasesTheLock)
{
    // A file where the folder should be defeats every user, root included.
    std::filesystem::remove_all(Logs());
    dir_.WriteFile("_LOGFILES", "not a folder");
    logger_.LogError("lost");
    logger_.AppendLine(LogFile::Shift, [](std::string_view t) { return MessageLogLine(t, "lost"); });
    EXPECT_EQ(test::TempDir::ReadFile(Logs()), "not a folder");

    // With the blocking file gone nothing stands at this path, so the next write has to make the
    // folder itself before it can open the log.
    std::filesystem::remove(Logs());
    logger_.LogError("written");  // would dead-lock if a failed write had kept the lock
    EXPECT_EQ(test::TempDir::ReadFile(Logs() / "ErrorLog-2026.SYS"), "03/14/2026 13:45:07, written\r\n");
}

TEST_F(LoggerTest, AThrowingLineBuilderLeavesTheLoggerUsable)
{
    // The builder's exception passes through AppendLine to the caller; the LogError that follows
    // would hang if the lock were still held.
    EXPECT_THROW(logger_.AppendLine(LogFile::Transfer,
                                    [](std::string_view) -> std::string { throw std::runtime_error("bad path"); }),
                 std::runtime_error);
    logger_.LogError("after");
    EXPECT_EQ(test::TempDir::ReadFile(Logs() / "ErrorLog-2026.SYS"), "03/14/2026 13:45:07, after\r\n");
}

TEST_F(LoggerTest, ConcurrentWritersProduceWholeLines)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 50;
    const std::string payload(200, 'x');
    std::vector<std::thread> threads;
    // The thread number is captured by value because the loop changes it while the threads run;
    // the rest is captured by reference and outlives them thanks to the join below.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i)
                logger_.LogError(payload, "thread " + std::to_string(t));
        });
    for (auto& thread : threads)
        thread.join();

    const std::string text = test::TempDir::ReadFile(Logs() / "ErrorLog-2026.SYS");
    std::vector<int> per_thread(kThreads);
    std::size_t start = 0;
    int lines = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string_view line(text.data() + start, end - start);
        // The stamp takes 19 characters, the comma and space 2 and "thread " 7, so the thread
        // digit sits at index 28 and the rest starts at 29. One digit is enough for up to ten
        // threads.
        ASSERT_EQ(line.substr(0, 28), "03/14/2026 13:45:07, thread ");
        ASSERT_EQ(line.substr(29), ", " + payload);
        ++per_thread[static_cast<std::size_t>(line[28] - '0')];
        ++lines;
        start = end + 2;
    }
    EXPECT_EQ(lines, kThreads * kLines);
    // The total alone would miss a line lost by one thread and doubled by another.
    for (int count : per_thread)
        EXPECT_EQ(count, kLines);
}

// The process-wide folders are made once per process by whoever asks first,
// so the check runs in a fresh process of its own: there GetLogger is the
// first to ask, with the program folder pointing at the check's folder.
int CheckSharedLoggerInFreshProcess()
{
    test::TempDir home;
    ::setenv("OVRADNC_HOME", home.Path().c_str(), 1);
    ManualClock clock(kMarch14);
    ScopedClockOverride use_clock(clock);
    test::ScopedTimeZone zone(test::kCentralEuropeTz);

    if (GetLogger() != GetLogger()) {
        std::fputs("GetLogger returned two objects\n", stderr);
        return 1;
    }
    GetLogger()->LogError("first");
    const std::string text = test::TempDir::ReadFile(home.Path() / "_LOGFILES" / "ErrorLog-2026.SYS");
    if (text != "03/14/2026 13:45:07, first\r\n") {
        std::fprintf(stderr, "error log holds \"%s\"\n", text.c_str());
        return 1;
    }
    return 0;
}

TEST(GetLogger, IsOneSharedObjectWritingBelowTheProgramFolder)
{
    // "threadsafe" starts the test binary anew for the child instead of
    // forking this process, whose folders another test may have made already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The check returns before std::exit is called, so its locals, the temporary folder among
    // them, are destroyed first; std::exit would not unwind them.
    EXPECT_EXIT(std::exit(CheckSharedLoggerInFreshProcess()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ovra

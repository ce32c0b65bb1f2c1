// The built program itself, started more than once: what the single-instance
// rules look like from outside, with the real lock, socket and processes.
#include "shell/frame_messages.h"
#include "shell/startup/hand_over_client.h"
#include "shell/startup/single_instance.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/qt_application.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace ovra {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous: a loaded CI machine starts a sanitized build slowly.
constexpr auto kDeadline = 60s;

// One program folder with the folders the program's environment names.
struct Home {
    explicit Home(const test::TempDir& dir, const std::string& name, std::filesystem::path runtime = {})
        : folder(dir.Path() / name / "station"), config(dir.Path() / name / "config"),
          runtime(runtime.empty() ? dir.Path() / name / "run" : std::move(runtime))
    {
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(config);
        std::filesystem::create_directories(this->runtime);
        std::filesystem::permissions(this->runtime, std::filesystem::perms::owner_all);
    }

    std::filesystem::path LockFile() const { return InstanceLockFilePath(folder, "ovradnclt"); }
    std::filesystem::path Socket() const { return HandOverSocketPath(LockFile(), "ovradnclt", runtime); }

    std::filesystem::path folder;   // OVRADNC_HOME
    std::filesystem::path config;   // XDG_CONFIG_HOME: where nothing of the station may go
    std::filesystem::path runtime;  // XDG_RUNTIME_DIR: the hand-over socket
};

// One run of the program, its output in a log file beside its folder.
class Program {
public:
    Program(const Home& home, const std::vector<std::string>& arguments, const std::filesystem::path& working_folder)
        : log_(home.folder.parent_path() / ("run-" + std::to_string(++runs_) + ".log"))
    {
        std::map<std::string, std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const auto equals = text.find('=');
            environment[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
        }
        environment["OVRADNC_HOME"] = home.folder.string();
        environment["XDG_CONFIG_HOME"] = home.config.string();
        environment["XDG_RUNTIME_DIR"] = home.runtime.string();
        environment["QT_QPA_PLATFORM"] = "offscreen";
        std::vector<std::string> texts;
        for (const auto& [key, value] : environment)
            texts.push_back(key + "=" + value);
        std::vector<char*> envp;
        for (std::string& text : texts)
            envp.push_back(text.data());
        envp.push_back(nullptr);

        std::vector<std::string> args{OVRADNCLT_EXECUTABLE};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(error, 0) << OVRADNCLT_EXECUTABLE;
        if (error != 0)
            pid_ = -1;
    }

    ~Program()
    {
        if (Running()) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }

    bool Running()
    {
        if (pid_ <= 0 || status_)
            return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_)
            status_ = status;
        return !status_;
    }

    // The exit code once the program ended (-1 when a signal ended it), or
    // nullopt when it still runs at the deadline.
    std::optional<int> Wait(std::chrono::seconds deadline = kDeadline)
    {
        const auto until = Clock::now() + deadline;
        while (Running()) {
            if (Clock::now() > until)
                return std::nullopt;
            std::this_thread::sleep_for(10ms);
        }
        if (!status_)
            return std::nullopt;
        return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
    }

    void Kill()
    {
        ::kill(pid_, SIGKILL);
        Wait();  // reaped: a zombie would still count as running
    }

    std::string Log() const { return test::TempDir::ReadFile(log_); }

private:
    static inline int runs_ = 0;
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path log_;
};

class ProgramProcess : public test::UiTest {
protected:
    // Waits until the first instance of `home` takes hand-overs (each probe is
    // a hand-over without a file, which only brings its frame up).
    static ::testing::AssertionResult Listening(const Home& home, Program& program)
    {
        const auto until = Clock::now() + kDeadline;
        while (program.Running()) {
            if (HandOverClient(1s).Connect(home.Socket()))
                return ::testing::AssertionSuccess();
            if (Clock::now() > until)
                return ::testing::AssertionFailure() << "still not listening after " << kDeadline.count() << " s";
            std::this_thread::sleep_for(20ms);
        }
        const std::optional<int> code = program.Wait();
        return ::testing::AssertionFailure() << "ended before it listened, exit code "
                                             << (code ? std::to_string(*code) : "?");
    }

    // Waits until `done` holds while the program runs.
    template <class Done>
    static bool Eventually(Program& program, Done done)
    {
        const auto until = Clock::now() + kDeadline;
        while (!done()) {
            if (!program.Running() || Clock::now() > until)
                return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    static bool SendClose(const Home& home)
    {
        HandOverClient client(kDeadline);
        return client.Connect(home.Socket()) && client.Send(kMsgClose);
    }

    test::TempDir dir_;
};

TEST_F(ProgramProcess, SecondStartHandsItsFileToTheFirstAndEnds)
{
    const Home home(dir_, "a");
    const auto program = dir_.WriteFile("work/O1000.NC", "%\nO1000\n%\n");

    Program first(home, {}, dir_.Path());
    ASSERT_TRUE(Listening(home, first)) << first.Log();
    // The first instance takes over "COMMAND.TXT" (its own start made it) on
    // its third tick, once only: from then on what a later start appends stays.
    ASSERT_TRUE(Eventually(first, [&] { return !std::filesystem::exists(home.folder / "COMMAND.TXT"); }))
        << first.Log();

    // A relative name, from another working folder.
    Program second(home, {"O1000.NC"}, dir_.Path() / "work");
    EXPECT_EQ(second.Wait(), 0) << second.Log();
    EXPECT_EQ(test::TempDir::ReadFile(home.folder / "COMMAND.TXT"), program.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(home.folder / "DROPIN.TXT")) << "the first instance took it";

    Program third(home, {}, dir_.Path());
    EXPECT_EQ(third.Wait(), 0) << third.Log();
    EXPECT_TRUE(first.Running());

    ASSERT_TRUE(SendClose(home));
    EXPECT_EQ(first.Wait(), 0) << first.Log();
    // The file was opened: it heads the recent-file list, kept with the
    // station's settings and not in the user's configuration folder.
    QSettings profile(QString::fromStdString((home.folder / "_SETUP" / "RecentFiles.ini").string()),
                      QSettings::IniFormat);
    EXPECT_EQ(profile.value(QStringLiteral("Recent File List/File1")).toString().toStdString(), program.string());
    EXPECT_TRUE(std::filesystem::is_empty(home.config));
}

TEST_F(ProgramProcess, LockOfAKilledInstanceDoesNotBlockTheNextStart)
{
    const Home home(dir_, "a");
    Program killed(home, {}, dir_.Path());
    ASSERT_TRUE(Listening(home, killed)) << killed.Log();
    killed.Kill();
    ASSERT_TRUE(std::filesystem::exists(home.LockFile())) << "left behind";

    Program next(home, {}, dir_.Path());
    ASSERT_TRUE(Listening(home, next)) << next.Log();
    EXPECT_TRUE(next.Running());
    ASSERT_TRUE(SendClose(home));
    EXPECT_EQ(next.Wait(), 0) << next.Log();
}

TEST_F(ProgramProcess, LiveFirstInstanceWithAnOldLockFileStillTurnsASecondStartAway)
{
    const Home home(dir_, "a");
    Program first(home, {}, dir_.Path());
    ASSERT_TRUE(Listening(home, first)) << first.Log();

    const timespec old[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, home.LockFile().c_str(), old, 0), 0);
    Program second(home, {}, dir_.Path());
    EXPECT_EQ(second.Wait(), 0) << second.Log();
    EXPECT_TRUE(first.Running());

    ASSERT_TRUE(SendClose(home));
    EXPECT_EQ(first.Wait(), 0) << first.Log();
}

TEST_F(ProgramProcess, TwoProgramFoldersRunSideBySide)
{
    const Home a(dir_, "a");
    const Home b(dir_, "b", a.runtime);
    Program first(a, {}, dir_.Path());
    Program other(b, {}, dir_.Path());
    ASSERT_TRUE(Listening(a, first)) << first.Log();
    ASSERT_TRUE(Listening(b, other)) << other.Log();
    EXPECT_NE(a.Socket(), b.Socket());

    ASSERT_TRUE(SendClose(a));
    EXPECT_EQ(first.Wait(), 0) << first.Log();
    EXPECT_TRUE(other.Running());
    ASSERT_TRUE(SendClose(b));
    EXPECT_EQ(other.Wait(), 0) << other.Log();
}

}  // namespace
}  // namespace ovra

/*
 * Exercises the helpers that find and start outside programs, open the help file and show the wait
 * cursor. The program tests build small executables in a temporary folder and point PATH at them
 * through scoped guards, which put the process state back when the test ends. A recording desktop
 * stands in for the real launcher except in the one test that starts a script for real, and
 * scripted message boxes catch the failure reports.
 */
#include "foundation/app_path_configuration.h"
#include "platform/ui/desktop_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <chrono>

namespace ovra {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for a scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name)
    {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer hold it once the variable changes. A variable that was not set
        // leaves old_ empty, and the destructor then unsets it instead of leaving an empty value.
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Changes the current folder for a scope.
class ScopedCurrentFolder {
public:
    // The initializer reads the current folder before the body changes it, so the destructor has
    // the right folder to return to.
    explicit ScopedCurrentFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
    ~ScopedCurrentFolder() { fs::current_path(old_); }

private:
    fs::path old_;
};

// Writes a shell script that does nothing and exits with 0, then gives its owner the execute
// permission that the program lookup asks for.
fs::path WriteExecutable(const test::TempDir& dir, const std::string& relative)
{
    const fs::path path = dir.WriteFile(relative, "#!/bin/sh\nexit 0\n");
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
    return path;
}

class DesktopServices : public test::UiTest {};

TEST_F(DesktopServices, OutsideProgramsComeFromAnAbsolutePathOrPathNeverTheCurrentFolder)
{
    test::TempDir dir;
    const fs::path on_path = WriteExecutable(dir, "bin/ncview");
    const fs::path in_current = WriteExecutable(dir, "work/trojan");
    dir.WriteFile("bin/notexec", "data");
    // An empty PATH entry means the current folder to a shell: never here.
    ScopedEnvironment path("PATH", ":" + (dir.Path() / "bin").string() + ":.");
    // Declared after dir and path, so it is destroyed first: the process has left the work folder
    // before the temporary folder goes.
    ScopedCurrentFolder current(dir.Path() / "work");

    EXPECT_EQ(ResolveOutsideProgram(QStringLiteral("ncview")), PathToQString(on_path));
    EXPECT_EQ(ResolveOutsideProgram(PathToQString(in_current)), PathToQString(in_current));
    // The file trojan lies in the current folder and PATH has both an empty and a "." entry, so a
    // shell-like search would find it. The file notexec is in a real PATH folder but was never
    // made executable.
    for (const char* refused : {"trojan", "./trojan", "work/trojan", "notexec", "missing", ""})
        EXPECT_EQ(ResolveOutsideProgram(QString::fromUtf8(refused)), QString()) << refused;
    EXPECT_EQ(ResolveOutsideProgram(PathToQString(dir.Path() / "bin/notexec")), QString());
}

TEST_F(DesktopServices, ArgumentsReachTheProgramAsTheyAreWithoutAShell)
{
    test::TempDir dir;
    const fs::path program = WriteExecutable(dir, "bin/ncview");
    ScopedEnvironment path("PATH", (dir.Path() / "bin").string());
    test::RecordingDesktop desktop;
    const QStringList arguments{QStringLiteral("O1234; rm -rf ~"), QStringLiteral("$(id)"), QStringLiteral("a b")};
    EXPECT_TRUE(StartOutsideProgram(QStringLiteral("ncview"), arguments, QStringLiteral("/tmp")));
    EXPECT_FALSE(StartOutsideProgram(QStringLiteral("missing")));
    // The program that could not be resolved leaves no record, so only the first start is counted.
    // The assertion stops the test before the indexing below if nothing was recorded.
    ASSERT_EQ(desktop.Started().size(), 1u);
    EXPECT_EQ(desktop.Started()[0].program, PathToQString(program));
    EXPECT_EQ(desktop.Started()[0].arguments, arguments);
    EXPECT_EQ(desktop.Started()[0].working_folder, QStringLiteral("/tmp"));
}

TEST_F(DesktopServices, TheRealLauncherStartsAProgram)
{
    test::TempDir dir;
    const fs::path marker = dir.Path() / "started";
    // The script creates an empty file at the path in its first argument, so the marker proves
    // both that the program ran and that its argument arrived.
    const fs::path program = dir.WriteFile("touch.sh", "#!/bin/sh\n: > \"$1\"\n");
    fs::permissions(program, fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_TRUE(StartOutsideProgram(PathToQString(program), {PathToQString(marker)}));
    // The detached program runs on its own: wait for its mark, with a
    // deadline generous enough for a loaded CI machine.
    const auto deadline = std::chrono::steady_clock::now() + test::kEventWait;
    while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(marker)) << "the program never ran";
}

TEST_F(DesktopServices, TheHelpFileSitsBesideTheProgramAndAMissingOneIsReported)
{
    const fs::path expected = ModuleFilePath().parent_path() / kHelpFileName;
    EXPECT_EQ(HelpFilePath(), expected);
    // OVRADNC_HOME moves the data folders, not the help that ships with the program.
    test::TempDir home;
    ScopedEnvironment ovradnc_home("OVRADNC_HOME", home.Path().string());
    home.WriteFile(kHelpFileName, "<html></html>");
    EXPECT_EQ(HelpFilePath(), expected);

    test::RecordingDesktop desktop;
    test::ScriptedMessageBoxes boxes;
    if (!fs::exists(expected)) {
        EXPECT_FALSE(OpenHelpFile());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(boxes.Shown()[0].text.contains(PathToQString(expected)));
        EXPECT_TRUE(desktop.OpenedUrls().empty());
    }
    {
        // The temporary stream closes at the end of this statement, so the page is on disk before
        // the help is opened.
        std::ofstream(expected) << "<html></html>";
        // Removes the page from beside the test program even when the assertion below leaves the
        // test early.
        struct Remove {
            fs::path path;
            ~Remove() { fs::remove(path); }
        } remove{expected};
        EXPECT_TRUE(OpenHelpFile());
        ASSERT_EQ(desktop.OpenedUrls().size(), 1u);
        EXPECT_EQ(desktop.OpenedUrls()[0], QUrl::fromLocalFile(PathToQString(expected)));
        // No viewer takes it: reported too.
        desktop.open_result = false;
        // Counted afresh because the branch above may or may not have shown a box already,
        // depending on whether the help file was there.
        const auto shown = boxes.Shown().size();
        EXPECT_FALSE(OpenHelpFile());
        EXPECT_EQ(boxes.Shown().size(), shown + 1);
    }
}

TEST_F(DesktopServices, TheWaitCursorNestsAndEndsOnce)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        WaitCursor outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            WaitCursor inner;
            inner.End();
            // The second End must do nothing. If it took another cursor off Qt's override stack,
            // the outer one would be lost and the next check would find none. The destructor of
            // inner must likewise not end it again.
            inner.End();
            EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace ovra

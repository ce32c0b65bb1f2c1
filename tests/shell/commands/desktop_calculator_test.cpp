/*
 * Checks which calculator program is picked from PATH, and what is returned and logged when none
 * is found or the start fails. Each test writes small scripts into a temporary folder, points PATH
 * at it for its own duration and lets a recording desktop take the start request.
 */
#include "shell/commands/desktop_calculator.h"

#include "machines/log/logger.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/scripted_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ovra {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Keeps the message of each error and drops the second argument, so tests can count and search the
// lines.
struct ErrorLines : ILogger {
    std::vector<std::string> lines;
    void LogError(std::string_view message, std::string) override { lines.emplace_back(message); }
};

// The mode is set outright, to 0700 or 0600, so whether the file counts as a program depends on
// the flag alone.
void MakeProgram(const TempDir& dir, const std::string& relative, bool executable = true)
{
    const fs::path path = dir.WriteFile(relative, "#!/bin/sh\n");
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

TEST(DesktopCalculator, StartsTheFirstOfTheListFoundOnPathWithoutArguments)
{
    TempDir dir;
    MakeProgram(dir, "bin/xcalc");
    MakeProgram(dir, "bin/kcalc");
    MakeProgram(dir, "bin/gnome-calculator", false);  // not executable: passed over
    // The folder "empty" is never created, so the search has to go on past a missing entry to
    // reach "bin".
    test::ScopedEnvironment path("PATH", (dir.Path() / "empty").string() + ":" + (dir.Path() / "bin").string());
    test::RecordingDesktop desktop;
    ErrorLines log;

    EXPECT_TRUE(StartDesktopCalculator(log));
    ASSERT_EQ(desktop.Started().size(), 1u);
    // kcalc and xcalc are both executable in the same folder, so the order of the candidate list
    // decides.
    EXPECT_EQ(fs::path(desktop.Started()[0].program.toStdString()), dir.Path() / "bin" / "kcalc");
    EXPECT_TRUE(desktop.Started()[0].arguments.isEmpty());
    EXPECT_TRUE(log.lines.empty());
}

TEST(DesktopCalculator, NoneOnPathStartsNothingAndLogsOneLine)
{
    TempDir dir;
    // One in the current folder (the NC program folder, say) is never taken.
    MakeProgram(dir, "programs/gnome-calculator");
    test::ScopedCurrentFolder here(dir.Path() / "programs");
    // Both "." and the empty entry between the two colons mean the current folder, which holds an
    // executable candidate here.
    test::ScopedEnvironment path("PATH", ".::" + (dir.Path() / "empty").string());
    test::RecordingDesktop desktop;
    ErrorLines log;

    EXPECT_FALSE(StartDesktopCalculator(log));
    EXPECT_TRUE(desktop.Started().empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("gnome-calculator"), std::string::npos) << log.lines[0];
}

TEST(DesktopCalculator, OneThatDoesNotStartIsLogged)
{
    TempDir dir;
    MakeProgram(dir, "bin/xcalc");
    test::ScopedEnvironment path("PATH", (dir.Path() / "bin").string());
    test::RecordingDesktop desktop;
    // The request is still recorded but reports failure, which leaves one attempt and one log line
    // naming the program.
    desktop.start_result = false;
    ErrorLines log;

    EXPECT_FALSE(StartDesktopCalculator(log));
    EXPECT_EQ(desktop.Started().size(), 1u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("xcalc"), std::string::npos) << log.lines[0];
}

}  // namespace
}  // namespace ovra

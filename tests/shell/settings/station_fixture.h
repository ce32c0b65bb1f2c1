/*
 * Gives each settings test a station of its own in a temporary folder, so that tests share no
 * files or settings. A test writes its input with WriteSetup or WriteServer, calls Start() to set
 * defaults and load, and then looks at the settings, the folders or the registry. Text written by
 * the settings themselves is read back with ReadSetup.
 */
#pragma once

#include "foundation/app_path_configuration.h"
#include "machines/log/logger.h"
#include "machines/registry/machine_registry.h"
#include "shell/settings/station_settings.h"
#include "tests/support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ovra::test {

struct RecordingLogger : ILogger {
    std::vector<std::string> errors;
    // Copies the message, since a string_view may not outlive the call, and drops the second
    // argument.
    void LogError(std::string_view message, std::string) override { errors.emplace_back(message); }
};

// A temporary program folder "station" with its "_SETUP", two server
// install folders "server A" and "server B" beside it, a registry of its
// own and the settings on top.
class StationFixture : public ::testing::Test {
protected:
    // The program folder is created before the path configuration receives it. This works in the
    // initialiser list because dir_ is declared first.
    StationFixture()
        : folders_(MakeFolder(dir_.Path() / "station")),
          logger_(std::make_shared<RecordingLogger>()),
          settings_(folders_, registry_, logger_)
    {
    }

    // Static, so it can run before the object is complete.
    static std::filesystem::path MakeFolder(std::filesystem::path folder)
    {
        std::filesystem::create_directories(folder);
        return folder;
    }

    std::filesystem::path ProgramFolder() const { return dir_.Path() / "station"; }
    std::filesystem::path SetupFolder() const { return ProgramFolder() / "_SETUP"; }
    std::filesystem::path ServerFolder(int i) const { return dir_.Path() / (i == 0 ? "server A" : "server B"); }

    void WriteSetup(std::string_view name, std::string_view text) const
    {
        dir_.WriteFile(std::filesystem::path("station") / "_SETUP" / name, text);
    }
    std::string ReadSetup(std::string_view name) const { return TempDir::ReadFile(SetupFolder() / name); }
    void WriteServer(int i, std::string_view name, std::string_view text) const
    {
        // WriteFile takes a path relative to the temporary folder, so only the last part of the
        // server folder is passed.
        dir_.WriteFile(ServerFolder(i).filename() / "_SETUP" / name, text);
    }

    // "ovraconf.json" naming both server folders.
    void ConfigureTwoServers() const
    {
        WriteSetup("ovraconf.json",
                   fmt::format(R"({{"remote": [{{"address": "10.0.0.1", "path": "{}", "port": 8080}},
                                              {{"address": "10.0.0.2", "path": "{}", "port": 8081}}]}})",
                               ServerFolder(0).string(), ServerFolder(1).string()));
    }

    // What the application does at start-up.
    void Start()
    {
        // Defaults come first, so a value that a short or missing file does not supply keeps its
        // default.
        settings_.SetDefaultSettings();
        settings_.LoadSettingsFiles();
    }

    // The order matters: members are built from top to bottom and destroyed in reverse, so the
    // settings go first and the temporary folder last.
    TempDir dir_;
    AppPathConfiguration folders_;
    MachineRegistry registry_;
    std::shared_ptr<RecordingLogger> logger_;
    StationSettings settings_;
};

}  // namespace ovra::test

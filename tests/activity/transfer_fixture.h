/*
 * Gives transfer tests a configured machine on real temporary folders, with captured error lines
 * and a fixed time zone. Configured paths such as "X:\\DN" are resolved through the path map into
 * the temporary folder, so code under test works on files the test can inspect. Members are built
 * in declaration order and destroyed in reverse, so the folder exists before the map and the paths
 * that refer to it, and outlives them.
 */
#pragma once

#include "activity/transfers/file_time_ticks.h"
#include "activity/transfers/transfer_log.h"
#include "foundation/app_path_configuration.h"
#include "foundation/calendar.h"
#include "machines/log/logger.h"
#include "machines/config/machine_configuration.h"
#include "tests/support/scoped_path_map.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ovra::test {

// Error lines kept for the test to read.
class KeptErrorLines final : public ILogger {
public:
    // The context goes in front, so a test can match the machine name and message together, as in
    // "LATHE 1: Could not find".
    void LogError(std::string_view message, std::string context = {}) override
    {
        std::lock_guard lock(mutex_);
        lines.push_back(context + ": " + std::string(message));
    }
    bool Has(std::string_view part)
    {
        std::lock_guard lock(mutex_);
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::mutex mutex_;
    std::vector<std::string> lines;
};

// A machine whose download ("DT:"), upload ("DR:") and third ("OR:") folders
// lie in a fresh temporary folder (mapped from "X:"), a station folder with
// its ephemeral folder, the machine's error lines and Central European time.
class TransferFixture : public ::testing::Test {
protected:
    // The body runs after the member initializers, so the temporary folder and its mapping already
    // exist when the three folders are made.
    TransferFixture() : zone_(kCentralEuropeTz)
    {
        for (const char* folder : {"DN", "UP", "OR"})
            std::filesystem::create_directories(dir_.Path() / folder);
        machine_.name = "LATHE 1";
        machine_.dnc.download_folder = "X:\\DN";
        machine_.dnc.upload_folder = "X:\\UP";
        machine_.dnc.third_folder = "X:\\OR";
    }
    std::filesystem::path Download() const { return dir_.Path() / "DN"; }
    std::filesystem::path Upload() const { return dir_.Path() / "UP"; }
    std::filesystem::path Third() const { return dir_.Path() / "OR"; }
    std::filesystem::path Ephemeral() const { return paths_.GetEphemeralFolder(); }
    // The log holds a pointer to the fixture's own logger, so it must not outlive the fixture.
    TransferLog Log() { return TransferLog{&log_, machine_.name}; }

    // Files left in a folder (not below it).
    static std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder)
    {
        // The error code overload makes a folder that cannot be opened count as empty instead of
        // throwing.
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            files.push_back(entry.path());
        return files;
    }

    // Ticks are tenths of a microsecond since the start of 1970, so 10'000'000 is one second past
    // it. The time is first cast to the system clock's own precision, then moved to the file
    // clock, whose epoch may differ.
    static void SetWriteTime(const std::filesystem::path& path, Ticks ticks)
    {
        using TickDuration = std::chrono::duration<Ticks, std::ratio<1, 10'000'000>>;
        const std::chrono::sys_time<TickDuration> system{TickDuration{ticks}};
        std::filesystem::last_write_time(
            path, std::chrono::file_clock::from_sys(std::chrono::time_point_cast<std::chrono::system_clock::duration>(system)));
    }

    // Static because it runs while the paths member is being initialized; the folder is created
    // before its path is handed over.
    static std::filesystem::path StationFolder(const TempDir& dir)
    {
        std::filesystem::create_directories(dir.Path() / "station");
        return dir.Path() / "station";
    }

    ScopedTimeZone zone_;
    TempDir dir_;
    ScopedPathMap map_{dir_.Path()};
    AppPathConfiguration paths_{StationFolder(dir_)};
    MachineConfiguration machine_;
    KeptErrorLines log_;
};

}  // namespace ovra::test

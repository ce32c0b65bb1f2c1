/*
 * Gives a test a real main frame whose settings and folders live in the fixture. The frame gets
 * raw pointers to them, so they must outlive it: members are destroyed in reverse order, and
 * frame_ is therefore declared last. The same order matters at the start, as the folders need dir_
 * and the settings need the folders and the registry.
 */
#pragma once

#include "foundation/app_path_configuration.h"
#include "machines/log/logger.h"
#include "machines/registry/machine_registry.h"
#include "shell/main_frame.h"
#include "shell/settings/station_settings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/qt_application.h"

#include <filesystem>
#include <memory>

namespace ovra::test {

// A main frame on its own (no application object) over a program folder of
// its own, with the station's settings at their defaults.
class FrameFixture : public UiTest {
protected:
    class QuietLogger final : public ILogger {
    public:
        void LogError(std::string_view, std::string) override {}
    };

    FrameFixture() { settings_.SetDefaultSettings(); }

    static std::shared_ptr<AppPathConfiguration> MakeFolders(const std::filesystem::path& program_folder)
    {
        std::filesystem::create_directories(program_folder);
        return std::make_shared<AppPathConfiguration>(program_folder);
    }

    // A second call builds the new frame before the old one is destroyed. Reset frame_ first when
    // the new frame must read what the old one writes at its end.
    CMainFrame& MakeFrame()
    {
        CMainFrame::Services services;
        services.settings = &settings_;
        services.folders = folders_.get();
        frame_ = std::make_unique<CMainFrame>(services);
        return *frame_;
    }

    std::filesystem::path PlacementFile() const { return folders_->GetTmpFolder() / "MwndPos.txt"; }

    TempDir dir_;
    std::shared_ptr<AppPathConfiguration> folders_ = MakeFolders(dir_.Path() / "station");
    MachineRegistry registry_;
    StationSettings settings_{*folders_, registry_, std::make_shared<QuietLogger>()};
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace ovra::test

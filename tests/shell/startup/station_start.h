#pragma once

#include "foundation/app_path_configuration.h"
#include "foundation/session_state.h"
#include "machines/log/logger.h"
#include "machines/registry/machine_registry.h"
#include "remote/http_client_manager.h"
#include "shell/ovradnc_app.h"
#include "tests/remote/remote_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/shell/startup/serve_events.h"
#include "tests/support/ui/qt_application.h"

#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ovra::test {

// A station started in this process on a program folder of its own
// ("station" in a temporary folder), sharing the test application. The
// recent-file list goes to an ini file beside it, and QStandardPaths is in
// test mode, so nothing reaches the user's profile. The working folder, which
// start-up changes, is restored afterwards.
class StationStart : public UiTest {
protected:
    static void SetUpTestSuite()
    {
        QStandardPaths::setTestModeEnabled(true);
        UiTest::SetUpTestSuite();
    }

    StationStart()
    {
        std::filesystem::create_directories(Station());
        std::filesystem::create_directories(run_);
        std::filesystem::permissions(run_, std::filesystem::perms::owner_all);
        folders_ = std::make_shared<AppPathConfiguration>(Station());
    }

    ~StationStart() override
    {
        std::error_code ignored;
        std::filesystem::current_path(saved_working_folder_, ignored);
    }

    std::filesystem::path Station() const { return dir_.Path() / "station"; }
    // The editor's default folder while no server is configured.
    std::filesystem::path DataFolder() const { return dir_.Path() / "_OvraDNC"; }
    std::filesystem::path CommandFile() const { return Station() / "COMMAND.TXT"; }
    std::filesystem::path DropInFile() const { return Station() / "DROPIN.TXT"; }

    COVRADNCApp::Services Services() const
    {
        COVRADNCApp::Services services;
        services.folders = folders_;
        services.registry = registry_.get();
        services.session = session_.get();
        services.logger = logger_;
        services.profile = std::make_shared<QSettings>(QString::fromStdString((dir_.Path() / "profile.ini").string()),
                                                       QSettings::IniFormat);
        services.make_http_manager = [] { return std::make_shared<HttpClientManager>(QuickTimeouts()); };
        services.instance_name = "ovradnclt";
        services.runtime_folder = run_;
        services.hand_over_wait = kEventWait;
        return services;
    }

    // The application as started with these arguments after the program name.
    std::unique_ptr<COVRADNCApp> MakeApp(std::vector<std::string> arguments = {})
    {
        arguments_ = {"ovradnclt"};
        arguments_.insert(arguments_.end(), arguments.begin(), arguments.end());
        argv_.clear();
        for (std::string& argument : arguments_)
            argv_.push_back(argument.data());
        argv_.push_back(nullptr);
        argc_ = static_cast<int>(arguments_.size());
        return std::make_unique<COVRADNCApp>(argc_, argv_.data(), Services());
    }

    // Keeps the error lines, for the tests that look at them.
    class QuietLogger final : public ILogger {
    public:
        void LogError(std::string_view message, std::string context) override
        {
            const std::lock_guard lock(mutex_);
            errors_.push_back(context.empty() ? std::string(message) : context + ", " + std::string(message));
        }
        std::vector<std::string> Errors() const
        {
            const std::lock_guard lock(mutex_);
            return errors_;
        }

    private:
        mutable std::mutex mutex_;
        std::vector<std::string> errors_;
    };

    TempDir dir_;
    std::filesystem::path run_ = dir_.Path() / "run";
    std::shared_ptr<AppPathConfiguration> folders_;
    std::unique_ptr<MachineRegistry> registry_ = std::make_unique<MachineRegistry>();
    std::unique_ptr<SessionState> session_ = std::make_unique<SessionState>();
    std::shared_ptr<QuietLogger> logger_ = std::make_shared<QuietLogger>();
    std::filesystem::path saved_working_folder_ = std::filesystem::current_path();

private:
    std::vector<std::string> arguments_;
    std::vector<char*> argv_;
    int argc_ = 0;
};

}  // namespace ovra::test

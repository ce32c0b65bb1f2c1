#pragma once

#include "machines/log_files.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace ovra {

class AppPathConfiguration;

// The station's yearly log files. Any thread may log; a line is on its way to
// the file system when the call returns. A log that cannot be written loses
// its line silently: logging never fails its caller.
class ILogger {
public:
    virtual ~ILogger() = default;

    // One line in the error log: T, ", ", context and ", " when there is a
    // context, then the message.
    virtual void LogError(std::string_view message, std::string context = {}) = 0;
};

class LoggerImplementation final : public ILogger {
public:
    explicit LoggerImplementation(std::shared_ptr<AppPathConfiguration> folders);

    void LogError(std::string_view message, std::string context = {}) override;

    // One write: under the logger's lock, takes the current local time,
    // creates the file's folder, appends the line `build` makes from the
    // timestamp text, with CR LF, and closes the file. The writers of every
    // log kind go through here. The caller must not hold a machine's lock.
    void AppendLine(LogFile file, const std::function<std::string(std::string_view timestamp)>& build);

private:
    std::mutex lock_;
    std::shared_ptr<AppPathConfiguration> folders_;
};

// base / "_LOGFILES" / LogYear(year); the base folder is copied under the
// folder object's lock.
std::filesystem::path YearLogFolder(const AppPathConfiguration& folders, int year);
// YearLogFolder / "ResetLog-{LogYear(year)}.SYS".
std::filesystem::path ResetLogPath(const AppPathConfiguration& folders, int year);
// Any kind's file for LogYear(year), the error log directly in "_LOGFILES".
std::filesystem::path LogFilePath(const AppPathConfiguration& folders, LogFile file, int year);

// The process-wide logger, made on first use with the process-wide folders.
std::shared_ptr<ILogger> GetLogger();

}  // namespace ovra

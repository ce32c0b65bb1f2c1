/*
 * Appends timestamped lines to the yearly log files. LogError wraps its message in a builder and
 * hands it to AppendLine, which fixes the time and the path and passes the finished text to
 * AppendToFile; a failure to open or write ends there without a report. GetLogger shares one
 * logger, so its lock puts the lines of the threads using it one after another, while the path
 * functions work without that lock.
 */
#include "machines/logger.h"

#include "foundation/app_path_configuration.h"
#include "machines/log_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <new>
#include <system_error>
#include <utility>

namespace ovra {
namespace {

// One write(2) in append mode: lines of other processes appending to the same
// file never land inside this one.
void AppendToFile(const std::filesystem::path& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    ::close(fd);
}

}  // namespace

LoggerImplementation::LoggerImplementation(std::shared_ptr<AppPathConfiguration> folders)
    : folders_(std::move(folders))
{
}

void LoggerImplementation::LogError(std::string_view message, std::string context)
{
    // Capturing by reference is enough, since AppendLine runs the builder before it returns.
    AppendLine(LogFile::Error,
               [&](std::string_view timestamp) { return ErrorLogLine(timestamp, message, context); });
}

void LoggerImplementation::AppendLine(LogFile file,
                                      const std::function<std::string(std::string_view timestamp)>& build)
{
    try {
        // The time is read under the lock, so lines are written in the order of their timestamps
        // as long as the clock is not set back.
        const std::lock_guard guard(lock_);
        const std::tm now = CurrentLocalTm();
        const std::filesystem::path path =
            LogFilePathIn(folders_->GetLogFolder({}), file, now.tm_year + 1900);
        // A folder that cannot be made is not reported here; the open in AppendToFile then fails
        // and the line is dropped.
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        std::string line = build(LogTimestampText(now));
        line += "\r\n";
        AppendToFile(path, line);
    } catch (const std::bad_alloc&) {
        // Logging never fails its caller; a line lost for memory is lost.
    }
}

std::filesystem::path YearLogFolder(const AppPathConfiguration& folders, int year)
{
    return folders.GetLogFolder({}) / std::to_string(LogYear(year));
}

std::filesystem::path ResetLogPath(const AppPathConfiguration& folders, int year)
{
    return LogFilePath(folders, LogFile::Reset, year);
}

std::filesystem::path LogFilePath(const AppPathConfiguration& folders, LogFile file, int year)
{
    return LogFilePathIn(folders.GetLogFolder({}), file, LogYear(year));
}

std::shared_ptr<ILogger> GetLogger()
{
    static const std::shared_ptr<ILogger> logger =
        std::make_shared<LoggerImplementation>(AppPathConfiguration::Instance());
    return logger;
}

}  // namespace ovra

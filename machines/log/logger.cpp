/*
 * Appends lines to the station's yearly logs and writes the analyzer report. Each Log operation
 * gathers its machine data first, then hands AppendLine a function that builds the line;
 * AppendLine takes the lock, reads the clock, picks the file and appends. The ILogger defaults do
 * nothing or route to LogError and LogTransfer, so a derived logger may override only what it
 * records. The report takes another path: it reads the reset log and copies the machines without
 * the lock, then replaces its output file.
 */
#include "machines/log/logger.h"

#include "foundation/app_path_configuration.h"
#include "machines/log/analyzer_report.h"
#include "machines/log/log_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <fstream>
#include <new>
#include <system_error>
#include <utility>

namespace ovra {
namespace {

// One write(2) in append mode: lines of other processes appending to the same
// file never land inside this one.
void AppendToFile(const std::filesystem::path& path, std::string_view bytes)
{
    // O_APPEND places each write at the file's current end, whoever extended it last. The mode
    // counts only when the file is created, and O_CLOEXEC keeps the descriptor out of programs
    // started meanwhile.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        // A signal that came before any byte was written leaves the same bytes to try again. Any
        // other error, or a write of nothing, drops what remains.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    ::close(fd);
}

// Text mode on disk: every LF of the text becomes CR LF.
void WriteTextFile(const std::filesystem::path& path, std::string_view text)
{
    // Binary, so the stream leaves the line ends made below alone; an earlier report at this path
    // is replaced.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return;
    std::string crlf;
    // Room for one CR per 16 bytes: 1600 bytes of text reserve 1700, enough for 100 lines. Shorter
    // lines only cost a reallocation.
    crlf.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        // The text must use bare LF; a CR LF in it would come out as CR CR LF.
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    out.write(crlf.data(), static_cast<std::streamsize>(crlf.size()));
}

}  // namespace

// The result ends with the name and no separator, since ErrorLogLine adds the ", " before the
// message. The port index is widened to 64 bits before 1 is added, so the sum cannot overflow:
// index 2 reads "COM3".
std::string MachineErrorContext(const MachineSpecifier& machine, const LoggedMachine& data)
{
    std::string context =
        data.connection_kind == ConnectionKind::Serial
            ? "GROUP: " + std::to_string(machine.Group()) + ", COM" + std::to_string(std::int64_t{data.serial.port_index} + 1) + ", "
            : "GROUP: " + std::to_string(machine.Group()) + ", PORT: " + std::to_string(machine.Channel()) + ", ";
    context += data.name;
    return context;
}

void ILogger::MachinePrefix(std::string_view message, const MachineSpecifier& machine)
{
    std::string context;
    if (machine.IsValid())
        context = MachineErrorContext(machine, ReadMachine(machine));
    LogError(message, std::move(context));
}

void ILogger::LogReset(std::string_view) {}

void ILogger::LogTransfer(TransferLogKind, const std::filesystem::path&, std::string) {}

// Looks up the name and goes on to the virtual LogTransfer, so a logger that overrides that one
// receives these lines too.
void ILogger::LogTransferForMachine(TransferLogKind kind, const std::filesystem::path& file,
                                    const MachineSpecifier& machine)
{
    std::string name;
    if (machine.IsValid())
        name = ReadMachine(machine).name;
    LogTransfer(kind, file, std::move(name));
}

void ILogger::LogEmail(std::string_view, const MachineSpecifier&) {}

void ILogger::LogRelay(bool, const MachineSpecifier&) {}

void ILogger::LogShift(std::string_view) {}

void ILogger::WriteAnalyzerReport(const std::filesystem::path&, std::uint32_t, int) {}

LoggedMachine ILogger::ReadMachine(const MachineSpecifier& machine)
{
    return ReadRegisteredMachine(machine);
}

LoggerImplementation::LoggerImplementation(std::shared_ptr<AppPathConfiguration> folders, MachineReader reader)
    : folders_(std::move(folders)), reader_(std::move(reader))
{
}

// With an empty reader every machine reads as a default LoggedMachine, with an empty name.
LoggedMachine LoggerImplementation::ReadMachine(const MachineSpecifier& machine)
{
    return reader_ ? reader_(machine) : LoggedMachine{};
}

void LoggerImplementation::LogReset(std::string_view message)
{
    // Capturing by reference is fine here and in the other writers: AppendLine calls the function
    // before it returns and does not keep it.
    AppendLine(LogFile::Reset, [&](std::string_view timestamp) { return MessageLogLine(timestamp, message); });
}

void LoggerImplementation::LogShift(std::string_view message)
{
    AppendLine(LogFile::Shift, [&](std::string_view timestamp) { return MessageLogLine(timestamp, message); });
}

void LoggerImplementation::LogTransfer(TransferLogKind kind, const std::filesystem::path& file, std::string machine)
{
    // Paths are UTF-8 bytes on this system; their control bytes are escaped
    // like any caller text.
    const std::string& file_text = file.native();
    AppendLine(LogFile::Transfer, [&](std::string_view timestamp) {
        return TransferLogLine(kind, machine, file_text, timestamp);
    });
}

void LoggerImplementation::LogEmail(std::string_view message, const MachineSpecifier& machine)
{
    AppendLine(LogFile::Email, [&](std::string_view timestamp) {
        return EmailLogLine(timestamp, machine.Group(), machine.Channel(), message);
    });
}

void LoggerImplementation::LogRelay(bool activated, const MachineSpecifier& machine)
{
    if (!machine.IsValid())
        return;
    // Looked up before AppendLine, not inside the function given to it, because that function runs
    // under the logger's lock.
    const std::string name = ReadMachine(machine).name;
    AppendLine(LogFile::Relay,
               [&](std::string_view timestamp) { return RelayLogLine(timestamp, name, activated); });
}

void LoggerImplementation::WriteAnalyzerReport(const std::filesystem::path& path, std::uint32_t base_address,
                                               int year)
{
    AnalyzerReportInput input;
    // One clock reading supplies the creation time, the default year and the month count, so they
    // agree even at the turn of a year.
    input.created = CurrentLocalTm();
    const int current_year = input.created.tm_year + 1900;
    const int current_month = input.created.tm_mon + 1;
    input.year = year != 0 ? year : current_year;
    // The current year is averaged over the months begun so far: a report made in March divides by
    // 3, one for an earlier year by 12.
    input.month_count = input.year == current_year ? current_month : 12;
    input.base_address = base_address;

    // Read as the file stands, without the logger's lock: a line being
    // appended meanwhile may be missed.
    ResetStatisticsMap resets;
    {
        std::ifstream log(ResetLogPath(*folders_, input.year), std::ios::binary);
        // A year without a reset log is no error; the map just stays empty.
        if (log)
            ReadResetStatistics(log, base_address, resets);
    }
    // Only a pointer is stored, so `resets` must live until FormatAnalyzerReport has returned.
    input.resets = &resets;

    // One machine locked at a time, each only while it is copied.
    input.machines.reserve(MachineSpecifier::kMachinesPerServer);
    for (MachineSpecifier machine(0, 0, 0); machine.IsValid(); machine.Next())
        input.machines.emplace_back(machine, ReadMachine(machine));

    WriteTextFile(path, FormatAnalyzerReport(input));
}

void LoggerImplementation::LogError(std::string_view message, std::string context)
{
    AppendLine(LogFile::Error,
               [&](std::string_view timestamp) { return ErrorLogLine(timestamp, message, context); });
}

void LoggerImplementation::AppendLine(LogFile file,
                                      const std::function<std::string(std::string_view timestamp)>& build)
{
    try {
        // Taken before the clock is read, so threads append their lines in the order of their
        // timestamps.
        const std::lock_guard guard(lock_);
        const std::tm now = CurrentLocalTm();
        // The same `now` chooses the file and makes the timestamp, so a line written around New
        // Year lands in the log of the year it shows.
        const std::filesystem::path path =
            LogFilePathIn(folders_->GetLogFolder({}), file, now.tm_year + 1900);
        // A folder that cannot be made is not reported here; opening the file then fails in
        // AppendToFile and the line is dropped.
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        // `build` runs with lock_ held, and the mutex is not recursive, so it must not log
        // anything itself.
        std::string line = build(LogTimestampText(now));
        // Joined to the line first, so that text and line end go out in the same write.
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
    // LogYear must turn 0 into the current year here, since LogFilePathIn would put the 0 into the
    // name.
    return LogFilePathIn(folders.GetLogFolder({}), file, LogYear(year));
}

std::shared_ptr<ILogger> GetLogger()
{
    // Initialised once even when several threads make the first call together; callers share the
    // one object and its lock.
    static const std::shared_ptr<ILogger> logger =
        std::make_shared<LoggerImplementation>(AppPathConfiguration::Instance());
    return logger;
}

}  // namespace ovra

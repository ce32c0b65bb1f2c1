#pragma once

#include "machines/config/dnc_configuration.h"
#include "machines/log/log_files.h"
#include "machines/log/log_lines.h"
#include "machines/registry/machine_specifier.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace ovra {

class AppPathConfiguration;

// What the logger reads of one machine: copied under the machine's lock and
// used after it was released, so the logger's lock is never taken while a
// machine is held. A machine the registry does not hold reads as the
// registry's shared default entry: empty name, default settings.
struct LoggedMachine {
    std::string name;
    ConnectionKind connection_kind = ConnectionKind::Corla;
    std::uint32_t value_fp = 0;  // full IPv4 address, host order; 0 unset
    std::uint8_t value_ip = 0;   // host number alone; 0 unset
    DncSerialPort serial;        // the second serial entry: the one that is used
    std::string download_folder;
    std::string upload_folder;
};

// Reads one machine of the registry under its lock.
LoggedMachine ReadRegisteredMachine(const MachineSpecifier& machine);

// How a logger looks machines up; tests give their own table.
using MachineReader = std::function<LoggedMachine(const MachineSpecifier&)>;

// The station's yearly log files. Any thread may log; a line is on its way to
// the file system when the call returns. A log that cannot be written loses
// its line silently: logging never fails its caller.
class ILogger {
public:
    virtual ~ILogger() = default;

    // One line in the error log: T, ", ", context and ", " when there is a
    // context, then the message.
    virtual void LogError(std::string_view message, std::string context = {}) = 0;

    // The operations below do nothing unless a logger writes their log, so a
    // test's logger that records error lines needs only LogError.

    // An error line naming a machine: for a valid specifier the context is
    // "GROUP: {group}, COM{port + 1}, " (serial machines) or
    // "GROUP: {group}, PORT: {channel}, " (every other kind), counting from 0,
    // then the machine's name; an invalid specifier gives no context.
    virtual void MachinePrefix(std::string_view message, const MachineSpecifier& machine);
    // T, ", ", message in the reset log, whose "Reset"/"Online" lines the
    // analyzer report counts.
    virtual void LogReset(std::string_view message);
    // Kind text, machine, " file name: ", file, one blank, T in the transfer log.
    virtual void LogTransfer(TransferLogKind kind, const std::filesystem::path& file, std::string machine);
    // The same, naming a registered machine (an invalid one by an empty name).
    virtual void LogTransferForMachine(TransferLogKind kind, const std::filesystem::path& file,
                                       const MachineSpecifier& machine);
    // T, ",HUB: ", group + 1, ",PORT: ", channel + 1, ",", message in the
    // e-mail log. The specifier is not tested: group 255 is written as 256.
    virtual void LogEmail(std::string_view message, const MachineSpecifier& machine);
    // T, ", ", name, " PYRL relay was activated/released" in the relay log;
    // nothing at all for an invalid specifier.
    virtual void LogRelay(bool activated, const MachineSpecifier& machine);
    // T, ", ", message in the shift log.
    virtual void LogShift(std::string_view message);
    // The analyzer report of `year` (0: this year) for the machines of the
    // first server, with the hardware resets of that year's reset log. The
    // base address (IPv4, host order) completes host numbers. Takes no logger
    // lock and holds one machine at a time.
    virtual void WriteAnalyzerReport(const std::filesystem::path& path, std::uint32_t base_address, int year);

protected:
    // The machine look-up every machine operation goes through.
    virtual LoggedMachine ReadMachine(const MachineSpecifier& machine);
};

class LoggerImplementation final : public ILogger {
public:
    // `reader` looks machines up; the registry's by default.
    explicit LoggerImplementation(std::shared_ptr<AppPathConfiguration> folders,
                                  MachineReader reader = ReadRegisteredMachine);

    void LogError(std::string_view message, std::string context = {}) override;
    void LogReset(std::string_view message) override;
    void LogTransfer(TransferLogKind kind, const std::filesystem::path& file, std::string machine) override;
    void LogEmail(std::string_view message, const MachineSpecifier& machine) override;
    void LogRelay(bool activated, const MachineSpecifier& machine) override;
    void LogShift(std::string_view message) override;
    void WriteAnalyzerReport(const std::filesystem::path& path, std::uint32_t base_address, int year) override;

    // One write: under the logger's lock, takes the current local time,
    // creates the file's folder, appends the line `build` makes from the
    // timestamp text, with CR LF, and closes the file. The writers of every
    // log kind go through here. The caller must not hold a machine's lock.
    void AppendLine(LogFile file, const std::function<std::string(std::string_view timestamp)>& build);

protected:
    LoggedMachine ReadMachine(const MachineSpecifier& machine) override;

private:
    std::mutex lock_;
    std::shared_ptr<AppPathConfiguration> folders_;
    MachineReader reader_;
};

// The context of an error line about a machine (see ILogger::MachinePrefix):
// prefix and name.
std::string MachineErrorContext(const MachineSpecifier& machine, const LoggedMachine& data);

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

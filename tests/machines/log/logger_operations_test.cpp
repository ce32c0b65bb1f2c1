/*
 * Runs the logger's operations against a temporary folder and compares the resulting log files
 * byte for byte. An operation that names a machine gets its entry through a look-up function
 * handed to the logger, builds the line and appends it to the file of its kind. The look-up must
 * happen before the logger takes its lock, which one test proves by logging from inside the
 * look-up. The last two tests cover the defaults of the logger interface and the copy made from
 * the process-wide registry.
 */
#include "machines/log/logger.h"

#include "foundation/app_path_configuration.h"
#include "foundation/clock.h"
#include "machines/registry/machine_registry.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>

namespace ovra {
namespace {

// 03/14/2026 13:45:07 in Central European (winter) time.
constexpr Ticks kMarch14 = Ticks{1773492307} * kTicksPerSecond;

// Port index 0 is printed as COM1. The default of -1 is for machines that are not on a serial
// port.
LoggedMachine Machine(std::string name, ConnectionKind kind, std::int32_t port_index = -1)
{
    LoggedMachine machine;
    machine.name = std::move(name);
    machine.connection_kind = kind;
    machine.serial.port_index = port_index;
    return machine;
}

// The clock precedes its override, and the table and the list of look-ups precede the logger whose
// function uses them. They are destroyed after the logger for the same reason.
class LoggerOperationsTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{test::kCentralEuropeTz};
    ManualClock clock_{kMarch14};
    ScopedClockOverride use_clock_{clock_};
    test::TempDir dir_;
    std::map<MachineSpecifier, LoggedMachine> machines_{
        {MachineSpecifier(2, 0), Machine("LATHE 1", ConnectionKind::Serial, 0)},
        {MachineSpecifier(2, 5), Machine("MILL 7", ConnectionKind::Corla)},
        {MachineSpecifier(4, 1), Machine("ROUTER", ConnectionKind::Wireless)},
    };
    // Keeps the look-ups in call order, so a test can also prove that none took place.
    std::vector<MachineSpecifier> looked_up_;
    // Looks machines up the way the registry does: a machine it does not hold
    // reads as the default entry.
    LoggerImplementation logger_{std::make_shared<AppPathConfiguration>(dir_.Path()),
                                 [this](const MachineSpecifier& machine) {
                                     looked_up_.push_back(machine);
                                     const auto found = machines_.find(machine);
                                     return found == machines_.end() ? LoggedMachine{} : found->second;
                                 }};

    // Picks the folder by name: error logs are in the root of the log folder, the others in the
    // one for 2026, the year of the fixed clock.
    std::string Read(const char* name) const
    {
        const auto logs = dir_.Path() / "_LOGFILES";
        return test::TempDir::ReadFile(std::string_view(name).starts_with("ErrorLog") ? logs / name
                                                                                       : logs / "2026" / name);
    }
};

TEST_F(LoggerOperationsTest, MachinePrefixNamesTheMachineByItsConnection)
{
    ILogger& logger = logger_;
    logger.MachinePrefix("serial", MachineSpecifier(2, 0));
    logger.MachinePrefix("network", MachineSpecifier(2, 5));
    logger.MachinePrefix("unknown", MachineSpecifier(3, 1));
    // Groups run from 0 to 15, so 16 makes the specifier invalid. The message is still logged,
    // just without a machine in front.
    logger.MachinePrefix("invalid", MachineSpecifier(16, 0));

    // A serial machine is named by its COM port, the others by their port index. Group and port
    // are written as they are here, unlike the e-mail log, which adds one. Machine (3, 1) is valid
    // but not in the table, so its name is empty and two commas meet.
    EXPECT_EQ(Read("ErrorLog-2026.SYS"),
              "03/14/2026 13:45:07, GROUP: 2, COM1, LATHE 1, serial\r\n"
              "03/14/2026 13:45:07, GROUP: 2, PORT: 5, MILL 7, network\r\n"
              "03/14/2026 13:45:07, GROUP: 3, PORT: 1, , unknown\r\n"
              "03/14/2026 13:45:07, invalid\r\n");
    // An invalid specifier is never looked up.
    EXPECT_EQ(looked_up_, (std::vector{MachineSpecifier(2, 0), MachineSpecifier(2, 5), MachineSpecifier(3, 1)}));
}

TEST_F(LoggerOperationsTest, EveryOperationWritesItsLayoutIntoItsOwnFile)
{
    ILogger& logger = logger_;
    logger.LogReset("Hub Reset S3 C2 IP: 17");
    logger.LogShift("Shift 2 started");
    logger.LogTransfer(TransferLogKind::RemoteDownload, "/nc/O1234.NC", "LATHE 1");
    // The line breaks in the path and in the name must come out as ^J and ^M, so that the entry
    // remains one line.
    logger.LogTransfer(TransferLogKind::OrphanedFileUpload, "/nc/orphan\n.NC", "LATHE\r1");
    logger.LogTransferForMachine(TransferLogKind::RxWasGood, "/nc/O5.NC", MachineSpecifier(2, 5));
    // Port 8 is out of range, and (9, 0) below is valid but not in the table. Both transfers are
    // still logged, with an empty name.
    logger.LogTransferForMachine(TransferLogKind::TxNotFound, "/nc/O6.NC", MachineSpecifier(2, 8));
    logger.LogTransferForMachine(TransferLogKind::LocalQueue, "/nc/O7.NC", MachineSpecifier(9, 0));
    logger.LogEmail("mail sent", MachineSpecifier(2, 5));
    // An out-of-range port is printed as 256, one above 255, while the group keeps its value: HUB
    // is 3 in both e-mail lines.
    logger.LogEmail("not tested", MachineSpecifier(2, 9));
    logger.LogRelay(true, MachineSpecifier(4, 1));
    // (9, 0) is a valid machine without an entry, so the release is logged with nothing where the
    // name would be.
    logger.LogRelay(false, MachineSpecifier(9, 0));

    EXPECT_EQ(Read("ResetLog-2026.SYS"), "03/14/2026 13:45:07, Hub Reset S3 C2 IP: 17\r\n");
    EXPECT_EQ(Read("ShiftLog-2026.SYS"), "03/14/2026 13:45:07, Shift 2 started\r\n");
    EXPECT_EQ(Read("LOGFILE-2026.SYS"),
              "REMOTE DOWNLOAD from LATHE 1 file name: /nc/O1234.NC 03/14/2026 13:45:07\r\n"
              "ORPHANED FILE UPLOAD from LATHE^M1 file name: /nc/orphan^J.NC 03/14/2026 13:45:07\r\n"
              "RX WAS GOOD MILL 7 file name: /nc/O5.NC 03/14/2026 13:45:07\r\n"
              "TX NOT FOUND  file name: /nc/O6.NC 03/14/2026 13:45:07\r\n"
              "LOCAL QUEUE for  file name: /nc/O7.NC 03/14/2026 13:45:07\r\n");
    EXPECT_EQ(Read("EmailLog-2026.SYS"),
              "03/14/2026 13:45:07,HUB: 3,PORT: 6,mail sent\r\n"
              "03/14/2026 13:45:07,HUB: 3,PORT: 256,not tested\r\n");
    EXPECT_EQ(Read("RelayLog-2026.SYS"),
              "03/14/2026 13:45:07, ROUTER PYRL relay was activated\r\n"
              "03/14/2026 13:45:07,  PYRL relay was released\r\n");
    // None of these operations may leave a trace in the error log, so the file must not even be
    // created.
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "_LOGFILES" / "ErrorLog-2026.SYS"));
}

TEST_F(LoggerOperationsTest, RelayOfAnInvalidMachineWritesNothing)
{
    // A relay line needs a valid machine, unlike a transfer line, which is written without a name.
    // The check comes before the look-up and before the year folder is made, so neither may
    // happen. A default-constructed specifier is invalid too.
    logger_.LogRelay(true, MachineSpecifier(2, 8));
    logger_.LogRelay(false, MachineSpecifier());
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "_LOGFILES" / "2026"));
    EXPECT_TRUE(looked_up_.empty());
}

// A machine look-up that itself logs would dead-lock if an operation held the
// logger's lock while it reads the machine.
TEST_F(LoggerOperationsTest, MachinesAreReadOutsideTheLoggersLock)
{
    // The look-up function has to call the logger that it is itself passed to, so it goes through
    // a pointer that is filled in after construction. No look-up may run before that assignment.
    LoggerImplementation* self = nullptr;
    LoggerImplementation logger(std::make_shared<AppPathConfiguration>(dir_.Path()),
                                [&](const MachineSpecifier&) {
                                    // LogError takes the logger's lock. If the caller held it
                                    // already, the test would hang here instead of failing.
                                    self->LogError("looked up");
                                    return Machine("M", ConnectionKind::Corla);
                                });
    self = &logger;
    logger.MachinePrefix("prefix", MachineSpecifier(0, 0));
    logger.LogTransferForMachine(TransferLogKind::RxWasBad, "/f", MachineSpecifier(0, 0));
    logger.LogRelay(true, MachineSpecifier(0, 0));
    logger.WriteAnalyzerReport(dir_.Path() / "report.txt", 0, 0);

    const std::string errors = Read("ErrorLog-2026.SYS");
    // The look-up writes its line before the operation that asked for it, so "looked up" precedes
    // the prefix line. The transfer and the relay add one line each. The report looks up further
    // machines and adds more, which is why only the start is compared.
    EXPECT_TRUE(errors.starts_with("03/14/2026 13:45:07, looked up\r\n"
                                   "03/14/2026 13:45:07, GROUP: 0, PORT: 0, M, prefix\r\n"
                                   "03/14/2026 13:45:07, looked up\r\n"
                                   "03/14/2026 13:45:07, looked up\r\n"));
    EXPECT_EQ(Read("RelayLog-2026.SYS"), "03/14/2026 13:45:07, M PYRL relay was activated\r\n");
}

// A logger that keeps only error lines (as tests use) still names machines.
TEST(ILoggerDefaults, OnlyErrorLinesReachALoggerThatKeepsThemAlone)
{
    // Overrides just the error line and the machine look-up. The other operations then run with
    // the defaults of the interface.
    class ErrorLinesOnly final : public ILogger {
    public:
        void LogError(std::string_view message, std::string context) override
        {
            // The view is copied into a string, because the caller's text need not outlive the
            // call.
            lines.push_back(context + "|" + std::string(message));
        }
        std::vector<std::string> lines;

    protected:
        LoggedMachine ReadMachine(const MachineSpecifier&) override { return Machine("M", ConnectionKind::FTP); }
    } logger;
    logger.MachinePrefix("m", MachineSpecifier(1, 2));
    logger.LogReset("r");
    logger.LogTransferForMachine(TransferLogKind::RxWasGood, "/f", MachineSpecifier(1, 2));
    logger.LogRelay(true, MachineSpecifier(1, 2));
    // The prefix reaches LogError as the context, already carrying the machine's name. The reset,
    // transfer and relay calls leave no line.
    EXPECT_EQ(logger.lines, (std::vector<std::string>{"GROUP: 1, PORT: 2, M|m"}));
}

TEST(ReadRegisteredMachine, CopiesWhatTheLoggerNeedsOrTheDefaultEntry)
{
    // A server index of its own keeps this apart from other users of the
    // process-wide registry.
    const MachineSpecifier machine(731, 2, 5);
    MachineConfiguration configuration;
    configuration.name = "LATHE 9";
    configuration.dnc.connection_kind = ConnectionKind::Serial;
    configuration.dnc.value_fp = 0x0A000005;
    configuration.dnc.value_ip = 5;
    // The two ports have different values so that the check below can tell which one is copied.
    configuration.dnc.serial[0] = {4800, 2};
    configuration.dnc.serial[1] = {19200, 3};
    configuration.dnc.download_folder = "D:\\NC";
    configuration.dnc.upload_folder = "D:\\UP";
    // The entry is not removed at the end of the test, so it stays in the registry for the rest of
    // the process.
    GetMachineRegistry().ApplyConfiguration(machine, configuration);

    const LoggedMachine read = ReadRegisteredMachine(machine);
    EXPECT_EQ(read.name, "LATHE 9");
    EXPECT_EQ(read.connection_kind, ConnectionKind::Serial);
    EXPECT_EQ(read.value_fp, 0x0A000005u);
    EXPECT_EQ(read.value_ip, 5);
    // The logger's copy has room for one serial port and takes the second entry, serial[1].
    EXPECT_EQ(read.serial, (DncSerialPort{19200, 3}));
    EXPECT_EQ(read.download_folder, "D:\\NC");
    EXPECT_EQ(read.upload_folder, "D:\\UP");

    // Nothing was applied to port 6, so the default entry comes back: no name, and Corla as the
    // connection kind. That is why an unknown machine is logged with PORT and not with a COM port.
    const LoggedMachine unknown = ReadRegisteredMachine(MachineSpecifier(731, 2, 6));
    EXPECT_EQ(unknown.name, "");
    EXPECT_EQ(unknown.connection_kind, ConnectionKind::Corla);
}

}  // namespace
}  // namespace ovra

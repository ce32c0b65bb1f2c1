/*
 * Checks which e-mails and status changes follow from machine updates. The device list and the
 * board connection rule are tested on plain values; the other tests send updates through
 * ApplyUpdate to a locked machine entry and read its outboxes afterwards. For shift e-mails the
 * current shift selects a number, and that number selects one of the entry's address lists. The
 * edition must be set before the entry is made, because it decides whether the outboxes exist.
 */
#include "activity/updates/device_list.h"
#include "activity/updates/machine_update_apply.h"
#include "activity/updates/machine_update_makers.h"
#include "foundation/edition.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace ovra {
namespace {

// Monday 2026-01-05 10:00 UTC.
constexpr Ticks kNow = 20458 * kTicksPerDay + 10 * kTicksPerHour;

MachineStatus Status(StateId state, std::uint8_t cycle = kCycleOff, std::uint8_t locked = 0,
                     std::uint8_t spindle = 0, std::uint8_t dprint = 0)
{
    MachineStatus status;
    status.state = state;
    status.cycle = cycle;
    status.dprint = dprint;
    status.locked = locked;
    status.spindle = spindle;
    return status;
}

HardwareDevice Device(std::uint8_t code, std::uint32_t major = 1, std::uint8_t online = 0)
{
    return HardwareDevice{code, major, 0, online};
}

TEST(DeviceList, OnlineAndOffline)
{
    DeviceList devices;
    EXPECT_FALSE(SetDeviceOnline(devices, Device(0))) << "code 0 is no device";
    EXPECT_TRUE(devices.empty());
    EXPECT_TRUE(SetDeviceOnline(devices, Device(3, 1)));
    EXPECT_TRUE(SetDeviceOnline(devices, Device(16, 1)));
    EXPECT_FALSE(SetDeviceOnline(devices, Device(3, 2))) << "already online; the version is still taken";
    EXPECT_EQ(devices, (DeviceList{Device(3, 2, 1), Device(16, 1, 1)}));

    // Going offline clears the online mark but leaves the device in the list. False means that
    // nothing switched: device 3 is already offline by the second call, and code 9 was never
    // listed.
    EXPECT_TRUE(SetDeviceOffline(devices, 3));
    EXPECT_FALSE(SetDeviceOffline(devices, 3));
    EXPECT_FALSE(SetDeviceOffline(devices, 9));
    EXPECT_TRUE(SetDeviceOnline(devices, Device(3, 4)));
    EXPECT_EQ(devices, (DeviceList{Device(3, 4, 1), Device(16, 1, 1)})) << "a known device keeps its place";
}

TEST(ForBoardConnection, OnlineAndOffline)
{
    struct Case {
        MachineStatus from;
        bool online;
        MachineStatus to;
    };
    // Going online lifts only a machine without a monitored state to production. Going offline
    // drops production, alarm and feed hold to no monitor and clears cycle, spindle and dprint
    // with them, but a locked machine, setup and a standard state keep their status.
    const Case cases[] = {
        {Status(kNoMonitorState), true, Status(kProductionState)},
        {Status(StateId{}), true, Status(kProductionState)},
        {Status(kSetupState), true, Status(kSetupState)},
        {Status(kProductionState, kCycleOn, 0, 1, 1), false, Status(kNoMonitorState)},
        {Status(kAlarmState), false, Status(kNoMonitorState)},
        {Status(kFeedHoldState), false, Status(kNoMonitorState)},
        {Status(kProductionState, kCycleOff, 1), false, Status(kProductionState, kCycleOff, 1)},
        {Status(kSetupState), false, Status(kSetupState)},
        {Status(StateId{2, StateKind::Standard}), false, Status(StateId{2, StateKind::Standard})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.from.state.kind) << " online " << c.online);
        EXPECT_EQ(ForBoardConnection(c.from, c.online), c.to);
    }
}

// A machine of edition 1, whose outboxes exist, with two address lists and
// one shift that covers the whole day.
class MachineEmails : public ::testing::Test {
protected:
    MachineEmails() : edition_(1), entry_(registry_.GetMachine(MachineSpecifier(0, 1, 2))), locked_(entry_)
    {
        entry_.configuration.name = "M1";
        entry_.runtime.email_lists = {"ops@shop", "boss@shop"};
        // The first shift of each weekday lasts the whole day, so the shift index is 0 at whatever
        // time a test applies an update, and the first number in a "lists" setting is the one
        // used.
        for (ShiftDay& day : entry_.configuration.monitoring.department.schedule.days)
            day[0].length = kTicksPerDay;
        // With this on, a download would also switch the machine to setup and mix a state change
        // into the download tests.
        entry_.configuration.monitoring.download_starts_setup = false;
    }

    MachineUpdateResult Apply(MachineUpdate update, Ticks time = kNow)
    {
        return ApplyUpdate(entry_, std::move(update), time);
    }
    MachineUpdateResult Apply(std::uint32_t kind, std::optional<HardwareDevice> device = std::nullopt)
    {
        MachineUpdate update(kind);
        update.device = device;
        return Apply(std::move(update));
    }
    std::vector<EmailMessage> Sent() const
    {
        const auto& outbox = entry_.runtime.email_outbox;
        // The outbox is a pointer and is null in an edition that has none; that reads as an empty
        // list here.
        return outbox ? std::vector<EmailMessage>(outbox->begin(), outbox->end()) : std::vector<EmailMessage>{};
    }

    EditionOverride edition_;  // before the entry: the outboxes are made with the runtime
    // Owns the entry that the two members below refer to. Destruction runs in reverse order, so
    // the lock is released while the entry still exists.
    MachineRegistry registry_;
    MachineEntry& entry_;
    LockedMachine locked_;
};

TEST_F(MachineEmails, HardwareNoticesAfterTheFirstReport)
{
    entry_.configuration.dnc.value_ol = 1;
    Apply(UpdateKind::HardwareOffline, Device(3));  // never online: nothing to report
    Apply(UpdateKind::HardwareOnline, Device(3));   // the first report after start
    EXPECT_TRUE(Sent().empty());
    // The device is known by now, so a real switch in either direction is reported from here on.
    Apply(UpdateKind::HardwareOffline, Device(3));
    Apply(UpdateKind::HardwareOnline, Device(3));
    Apply(UpdateKind::HardwareOnline, Device(3));  // already online: nothing
    EXPECT_EQ(Sent(), (std::vector<EmailMessage>{
                          {"ops@shop", "Hardware OFF line", "Machine M1 Hardware OFF line."},
                          {"ops@shop", "Hardware ON line", "Machine M1 Hardware ON line."},
                      }));
}

TEST_F(MachineEmails, BoardDisconnectOnlyWhenTheStatusChanged)
{
    // List numbers count from 1: shift 0 selects the 2, and that is the second address, boss@shop.
    entry_.configuration.monitoring.no_board_shift_email.lists = {2, 0, 0};
    // Code 16 is a board. Its arrival moves the machine from no monitor to production and stamps
    // device_online_time; without that step the offline update below would find no status to
    // change and send nothing.
    Apply(UpdateKind::HardwareOnline, Device(16));
    EXPECT_EQ(entry_.device_online_time, kNow);
    EXPECT_EQ(Apply(UpdateKind::HardwareOffline, Device(16)).outcome, 2u);
    EXPECT_EQ(entry_.device_online_time, 0);
    EXPECT_EQ(Apply(UpdateKind::BoardLost).outcome, 1u) << "no monitor already";
    EXPECT_EQ(Sent(), (std::vector<EmailMessage>{
                          {"boss@shop", "Pyrlo disconnect", "Machine M1 Pyrlo has been disconnected."},
                      }));
}

TEST_F(MachineEmails, OnlyTheSecondShortCycleInARowIsReported)
{
    entry_.configuration.monitoring.cycle_low_shift_email.lists = {1, 1, 1};
    MachineHistory& history = entry_.runtime.history;
    // The running status starts an hour before the first count, so the counts fall inside a cycle
    // that is already under way.
    history.AddStatus(Status(kProductionState, kCycleOn), kNow - kTicksPerHour);
    CycleStandard slow;
    slow.type = CycleStandardType::MinMax;
    // 100000 seconds are almost 28 hours, while the history is only one hour old, so no counted
    // cycle can reach the lower limit.
    slow.primary = 100000;  // seconds: every cycle is short
    slow.secondary = 200000;
    history.AddCycleStandard(slow, kNow - kTicksPerHour);
    for (int i = 0; i < 4; ++i) {
        MachineUpdate count(UpdateKind::CycleCount);
        count.value = 1;
        EXPECT_EQ(Apply(std::move(count), kNow + i * kTicksPerMinute).outcome, 2u);
    }
    // Four short cycles in a row raise the counter to 4 but give a single mail, so the notice is
    // not repeated while the run of short cycles goes on.
    EXPECT_EQ(entry_.runtime.state_counter, 4u);
    EXPECT_EQ(Sent(), (std::vector<EmailMessage>{
                          {"ops@shop", "Cycle Low", "Machine M1 cycle time is too low."},
                      }));
}

TEST_F(MachineEmails, StateTimeNotice)
{
    struct Case {
        std::int64_t timeout;
        const char* comment;
        bool withPart;
        std::string subject;
        std::string body;
    };
    // A timeout of 0 is worded as a change of state, a longer one as time spent in it. Minutes are
    // whole and cut off: 150 seconds are 2.5 minutes and read "2 minutes", and 60 seconds take the
    // singular. The comment and the part number share one pair of parentheses, which is left out
    // when both are missing.
    const Case cases[] = {
        {0, "", false, "SETUP", "Machine M1 changed to SETUP."},
        {60, "tooling", true, "SETUP (tooling, P/N: P-1)",
         "Machine M1 is in SETUP (tooling, P/N: P-1) for more than 1 minute."},
        {150, "tooling", false, "SETUP (tooling)", "Machine M1 is in SETUP (tooling) for more than 2 minutes."},
        {120, "", true, "SETUP (P/N: P-1)", "Machine M1 is in SETUP (P/N: P-1) for more than 2 minutes."},
    };
    MachineStateTable& states = entry_.configuration.monitoring.states;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        // The rows share one entry, so the outbox, the history and the reported mark are reset for
        // each; a mail or status from the row before would spoil the comparison.
        entry_.runtime.email_outbox->clear();
        entry_.runtime.history = MachineHistory();
        // The state has lasted an hour at kNow, longer than the longest timeout in the table, 150
        // seconds.
        entry_.runtime.history.AddStatus(Status(kSetupState), kNow - kTicksPerHour, c.comment);
        entry_.runtime.history.AddCycleStandard(CycleStandard().SetPartNumber("P-1"), kNow - kTicksPerHour);
        StateDefinition setup = states.Builtin(BuiltinState::Setup);
        setup.timeout = c.timeout;
        setup.timeout_shift_email.lists = {2, 2, 2};
        setup.flags = c.withPart ? StateDefinition::kIncludePartNumber : 0;
        states.SetSetup(setup);
        entry_.runtime.timeout_reported = 0;

        // Sending the notice does not count as a change to the machine, so the outcome stays 1;
        // the mark set to 1 records that the state was reported.
        EXPECT_EQ(Apply(UpdateKind::StateTimeCheck).outcome, 1u);
        EXPECT_EQ(Sent(), (std::vector<EmailMessage>{{"boss@shop", c.subject, c.body}}));
        EXPECT_EQ(entry_.runtime.timeout_reported, 1);
    }
}

TEST_F(MachineEmails, IdleProductionIsCalledIdle)
{
    MachineStateTable& states = entry_.configuration.monitoring.states;
    StateDefinition idle = states.Builtin(BuiltinState::CycleOff);
    idle.timeout = 600;
    idle.timeout_shift_email.lists = {1, 1, 1};
    states.SetCycleOff(idle);
    // Production with the cycle off takes its timeout from the CycleOff definition, not from a
    // production one. After 60 minutes the limit of 600 seconds has passed, and the mail names the
    // state IDLE.
    entry_.runtime.history.AddStatus(Status(kProductionState), kNow - kTicksPerHour);
    Apply(UpdateKind::StateTimeCheck);
    EXPECT_EQ(Sent(), (std::vector<EmailMessage>{
                          {"ops@shop", "IDLE", "Machine M1 is in IDLE for more than 10 minutes."},
                      }));
}

TEST_F(MachineEmails, InstantEmailAndDownloadNotice)
{
    entry_.configuration.monitoring.dprint_shift_email.lists = {2, 2, 2};
    // The download notice goes to this address directly, without a shift or a list number.
    entry_.configuration.dnc.transmit.text_1 = "cam@shop";
    // The braces have to arrive in the mail unchanged, which shows that the text is not used as a
    // format pattern.
    Apply(MakeInstantEmailUpdate("spindle {} warm"));

    MachineUpdate one(UpdateKind::Downloaded);
    one.files.files.resize(1);
    one.files.files[0].path = "/nc/O1.NC";
    Apply(std::move(one));
    // Two files switch the body to a colon and one path per line; a single file stays on the same
    // line as the machine name.
    MachineUpdate two(UpdateKind::Downloaded);
    two.files.files.resize(2);
    two.files.files[0].path = "/nc/O1.NC";
    two.files.files[1].path = "/nc/O2.NC";
    Apply(std::move(two));

    EXPECT_EQ(Sent(), (std::vector<EmailMessage>{
                          {"boss@shop", "Machine Monitoring Instant Email", "Machine M1 spindle {} warm"},
                          {"cam@shop", "DOWNLOAD", "Machine M1 downloaded /nc/O1.NC\n"},
                          {"cam@shop", "DOWNLOAD", "Machine M1 downloaded:\n/nc/O1.NC\n/nc/O2.NC\n"},
                      }));
}

TEST_F(MachineEmails, NothingOutsideEveryShiftOrWithoutAList)
{
    // The list number is valid here, so the missing mail can only come from the empty schedule.
    entry_.configuration.monitoring.dprint_shift_email.lists = {2, 2, 2};
    entry_.configuration.monitoring.department.schedule = ShiftSchedule();  // shift index -1
    Apply(MakeInstantEmailUpdate("x"));
    // kNow falls on a Monday, and day 1 gets a shift that covers it. The shift index is valid
    // again, which leaves list number 3, with only two lists present, as the reason for no mail.
    entry_.configuration.monitoring.department.schedule.days[1][0].length = kTicksPerDay;
    entry_.configuration.monitoring.dprint_shift_email.lists = {3, 3, 3};  // past the last list
    Apply(MakeInstantEmailUpdate("x"));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MachineEmails, OutboxKeepsQueuedFiles)
{
    test::TempDir dir;
    const std::filesystem::path report = dir.WriteFile("COMPARE-1.TXT", "diff");
    // The temporary file owns the report and deletes it when the last pointer goes. The outbox
    // holds that pointer after this statement, so the report is still on disk below.
    entry_.runtime.QueueFile({std::make_shared<OvraTemporaryFile>(report, true, dir.Path()), "COMPARE-1"});
    ASSERT_EQ(entry_.runtime.file_outbox->size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(report));
}

// Edition 2: no outbox exists, so composed e-mails vanish and queued owned
// files are deleted at once.
TEST(MachineEmailsEdition2, NothingIsQueued)
{
    // The test installs no edition itself and depends on 2 being in force; under another edition
    // the outboxes could exist and the checks below would mean something else.
    ASSERT_EQ(GetEdition(), 2);
    MachineRegistry registry;
    MachineEntry& entry = registry.GetMachine(MachineSpecifier(0, 1, 3));
    LockedMachine locked(entry);
    entry.runtime.email_lists = {"ops@shop"};
    entry.configuration.monitoring.dprint_shift_email.lists = {1, 1, 1};
    // Shift and list number are both valid, so the absence of an outbox is what stops the mail.
    entry.configuration.monitoring.department.schedule.days.fill(ShiftDay{Shift{0, kTicksPerDay}});
    entry.configuration.dnc.transmit.text_1 = "cam@shop";
    entry.configuration.monitoring.download_starts_setup = false;

    EXPECT_EQ(ApplyUpdate(entry, MakeInstantEmailUpdate("x"), kNow).outcome, 1u);
    MachineUpdate downloaded(UpdateKind::Downloaded);
    downloaded.files.files.resize(1);
    ApplyUpdate(entry, std::move(downloaded), kNow);
    EXPECT_EQ(entry.runtime.email_outbox, nullptr);

    test::TempDir dir;
    const std::filesystem::path report = dir.WriteFile("COMPARE-1.TXT", "diff");
    entry.runtime.QueueFile({std::make_shared<OvraTemporaryFile>(report, true, dir.Path()), "COMPARE-1"});
    EXPECT_FALSE(std::filesystem::exists(report));
}

}  // namespace
}  // namespace ovra

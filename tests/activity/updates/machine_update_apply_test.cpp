/*
 * Follows machine updates from ApplyUpdate to their answer: the kind selects a rule, the rule
 * changes the entry's history or runtime, and the result carries an outcome, the current status
 * and a reply text. A table takes single updates to fresh machines, fixture tests cover journals,
 * the text ring and lists of updates, and ComposeReply is tested on effects built by hand.
 * ApplyUpdate expects the caller to hold the machine's lock, while ApplyUpdateLocked takes it
 * itself. Most times are fixed points on one Monday, so results do not hang on the wall clock.
 */
#include "activity/updates/machine_update_apply.h"

#include "activity/updates/machine_update_makers.h"
#include "activity/updates/update_reply.h"
#include "foundation/clock.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "tests/support/scoped_path_map.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string_view>
#include <stdexcept>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

namespace ovra {
namespace {

using namespace std::string_literals;

constexpr Ticks kDay = kTicksPerDay;
// Monday 2026-01-05 00:00 UTC.
constexpr Ticks kMonday = 20458 * kDay;
// Gives a time of day on kMonday in ticks. At(9, 30) is (9 * 60 + 30) * 60 = 34200 seconds after
// midnight.
constexpr Ticks At(int hours, int minutes, int seconds = 0)
{
    return kMonday + ((hours * 60 + minutes) * 60 + seconds) * kTicksPerSecond;
}
constexpr Ticks kNow = At(10, 0);

MachineStatus Status(StateId state, std::uint8_t cycle = kCycleOff, std::uint8_t locked = 0,
                     std::uint8_t spindle = 0)
{
    MachineStatus status;
    status.state = state;
    status.cycle = cycle;
    status.locked = locked;
    status.spindle = spindle;
    return status;
}

MachineUpdate Update(std::uint32_t kind)
{
    return MachineUpdate(kind);
}

// The value is optional because an absent value and a number mean different things to the override
// kinds: absent asks for no override.
MachineUpdate WithValue(std::uint32_t kind, std::optional<std::uint32_t> value)
{
    MachineUpdate update(kind);
    update.value = value;
    return update;
}

MachineUpdate WithText(std::uint32_t kind, std::string text)
{
    MachineUpdate update(kind);
    update.text = std::move(text);
    return update;
}

MachineUpdate WithDevice(std::uint32_t kind, std::optional<HardwareDevice> device)
{
    MachineUpdate update(kind);
    update.device = device;
    return update;
}

// Starts from an ordinary state request and changes only the kind, so state and comment travel the
// same way in both and only the handling differs.
MachineUpdate ForcedState(StateId state, std::string comment)
{
    MachineUpdate update = MakeStateUpdate(state, std::move(comment));
    update.kind = UpdateKind::ForceState;
    return update;
}

// The version is the same for all devices made here, so comparisons of device lists turn on the
// code, the online mark and the order.
HardwareDevice Device(std::uint8_t code, std::uint8_t online = 0)
{
    return HardwareDevice{code, 1, 2, online};
}

// Puts the machine into a status an hour before kNow, so the update under test comes later in the
// history than its starting point.
void In(MachineEntry& entry, const MachineStatus& status)
{
    entry.runtime.history.AddStatus(status, At(9, 0));
}

CycleStandard Part(std::string number)
{
    CycleStandard standard;
    standard.SetPartNumber(number);
    return standard;
}

// One update kind on a fresh registry machine: what it answers and whether
// the main window learns of it.
struct KindCase {
    const char* label;
    // Brings the fresh machine into the starting position; it runs under the lock and before the
    // changed flag is reset.
    std::function<void(MachineEntry&)> prepare;
    // A function and not a ready update, because ApplyUpdate takes the update over and each case
    // needs its own.
    std::function<MachineUpdate()> make;
    // 0 stands for an unknown kind, 1 for an update that changed nothing, and 2 for one that was
    // carried out or recorded.
    std::uint32_t outcome;
    // The value TakeChanged has to give. It can be false with outcome 2, as for machine text,
    // which goes into the text ring only.
    bool changed;
    std::optional<std::string> reply;  // unchecked when absent
    // Looks at the entry and the result beyond the common checks; left null where those are
    // enough.
    std::function<void(const MachineEntry&, const MachineUpdateResult&)> check = nullptr;
};

const MachineStatus kIdle = Status(kProductionState);
const MachineStatus kRunning = Status(kProductionState, kCycleOn);

std::vector<KindCase> KindCases()
{
    using K = KindCase;
    // A machine without preparation has no status yet and answers "(NO PYRLO)".
    const auto none = [](MachineEntry&) {};
    // "ERROR" is also the reply of kinds that have no acknowledgement of their own, so it does not
    // mean that the update failed: a job number gives outcome 2 and "ERROR" together.
    return {
        K{"kind 0 is unknown", none, [] { return Update(0); }, 0, false, "ERROR"},
        K{"kind 44 is unknown", none, [] { return Update(44); }, 0, false, "ERROR"},
        K{"kind 38 is unused", none, [] { return Update(38); }, 1, false, "ERROR"},
        K{"kind 40 is unused", none, [] { return Update(40); }, 1, false, "ERROR"},
        K{"status query", none, [] { return Update(UpdateKind::StatusQuery); }, 1, false, "(NO PYRLO)\n"},
        // Only ^S is filled for a part reply: ^N goes out as the raw byte.
        K{"part query", none, [] { return Update(UpdateKind::PartQuery); }, 1, false, std::string("OK  \x0E\n")},
        K{"part count query sums the classes",
          [](MachineEntry& e) {
              // All four classes add up to 10 + 2 + 5 + 1 = 18, the first number of the reply. No
              // two selections of these values have the same sum, so a class left out or counted
              // twice would show.
              CycleCounts carried;
              carried.short_parts = 10;
              carried.good_parts = 2;
              carried.long_parts = 5;
              carried.rejected_parts = 1;
              e.runtime.history.SetCarriedCounters(carried);
          },
          [] { return Update(UpdateKind::PartCountQuery); }, 1, false, "OK  18  16\n"},
        K{"operator query", [](MachineEntry& e) { e.runtime.history.AddOperator("JOE", At(9, 0)); },
          [] { return Update(UpdateKind::OperatorQuery); }, 1, false, "OPID ACK JOE\n"},
        K{"requested state already held", [](MachineEntry& e) { In(e, kIdle); },
          [] { return MakeStateUpdate(kProductionState, ""); }, 1, false, "(CYCLE OFF)\n"},
        K{"forced state answers with its own acknowledgement", none,
          [] { return ForcedState(kSetupState, "tooling"); }, 2, true, "RECEIVED\n",
          [](const MachineEntry& e, const MachineUpdateResult& r) {
              // The state changes as with a normal request, but the reply is "RECEIVED" and not
              // the name of the new state.
              EXPECT_EQ(r.status, Status(kSetupState));
              EXPECT_EQ(e.runtime.history.CurrentComment(), "tooling");
          }},
        K{"operator recorded", none, [] { return WithText(UpdateKind::SetOperator, "ANN"); }, 2, true,
          "OPID ACK ANN\n", [](const MachineEntry&, const MachineUpdateResult& r) { EXPECT_EQ(r.operatorText, "ANN"); }},
        K{"same operator again", [](MachineEntry& e) { e.runtime.history.AddOperator("ANN", At(9, 0)); },
          [] { return WithText(UpdateKind::SetOperator, "ANN"); }, 1, false, "OPID ACK ANN\n"},
        K{"operation sequence", none, [] { return WithText(UpdateKind::SetOperationSequence, "OP10"); }, 2, true,
          "ERROR",
          [](const MachineEntry&, const MachineUpdateResult& r) { EXPECT_EQ(r.operationSequence, "OP10"); }},
        K{"job number", none, [] { return WithText(UpdateKind::SetJobNumber, "J-7"); }, 2, true, "ERROR",
          [](const MachineEntry&, const MachineUpdateResult& r) { EXPECT_EQ(r.jobNumber, "J-7"); }},
        K{"part", none, [] { return MakePartUpdate(Part("P-100")); }, 2, true, std::string("OK  \x0E\n"),
          [](const MachineEntry& e, const MachineUpdateResult&) {
              EXPECT_EQ(e.runtime.history.CurrentCycleStandard().part_number, "P-100");
          }},
        K{"feed above 250 is held at 250", none, [] { return WithValue(UpdateKind::FeedOverride, 300); }, 2, true,
          "ERROR",
          [](const MachineEntry& e, const MachineUpdateResult&) {
              EXPECT_EQ(e.runtime.history.CurrentOverrides().feed_override, 250);
          }},
        K{"absent feed with none set changes nothing", none,
          [] { return WithValue(UpdateKind::FeedOverride, std::nullopt); }, 1, false, "ERROR"},
        K{"feed past the signed range clears it",
          [](MachineEntry& e) {
              // An override must exist first: clearing one that is not there changes nothing and
              // gives outcome 1, as in the case above.
              OverrideValues o;
              o.SetFeedOverride(100);
              e.runtime.history.AddOverrides(o, At(9, 0));
          },
          [] { return WithValue(UpdateKind::FeedOverride, 0x80000000u); }, 2, true, "ERROR",
          [](const MachineEntry& e, const MachineUpdateResult&) {
              // 0x80000000 is 2147483648, one more than a signed 32-bit number can hold. It is
              // treated as no value and not cut to 250, so the feed of 100 is removed.
              EXPECT_EQ(e.runtime.history.CurrentOverrides().feed_override, std::nullopt);
          }},
        K{"spindle override keeps values past 250", none,
          [] { return WithValue(UpdateKind::SpindleOverride, 300); }, 2, true, "ERROR",
          [](const MachineEntry& e, const MachineUpdateResult&) {
              EXPECT_EQ(e.runtime.history.CurrentOverrides().spindle_override, 300);
          }},
        K{"rapid override", none, [] { return WithValue(UpdateKind::RapidOverride, 25); }, 2, true, "ERROR"},
        K{"all overrides", none,
          [] {
              OverrideValues o;
              o.SetFeedOverride(90).SetSpindleOverride(80).SetRapidOverride(70);
              return MakeOverridesUpdate(o);
          },
          2, true, "ERROR"},
        // The reply names the definition of the state id and cycle, which the
        // lock does not choose.
        K{"lock from no monitor runs production", none, [] { return Update(UpdateKind::LockOn); }, 2, true,
          "(CYCLE OFF)\n",
          [](const MachineEntry& e, const MachineUpdateResult& r) {
              // Locking a machine that has no monitored state also puts it into production; the
              // lock alone would leave it without one.
              EXPECT_EQ(r.status, Status(kProductionState, kCycleOff, 1));
              EXPECT_EQ(e.runtime.lock_report, 1u);
          }},
        K{"unlock", [](MachineEntry& e) { In(e, Status(kProductionState, kCycleOff, 1)); },
          [] { return Update(UpdateKind::LockOff); }, 2, true, "(CYCLE OFF)\n",
          [](const MachineEntry& e, const MachineUpdateResult& r) {
              // lock_report tells the two directions apart: 1 after locking, 2 after unlocking.
              EXPECT_EQ(e.runtime.lock_report, 2u);
              // The status from before the update is handed back as well, so a caller can compare
              // both without reading the history.
              EXPECT_EQ(r.previousStatus, Status(kProductionState, kCycleOff, 1));
          }},
        K{"board online leaves no monitor", none, [] { return WithDevice(UpdateKind::HardwareOnline, Device(16)); },
          2, true, "(CYCLE OFF)\n",
          [](const MachineEntry& e, const MachineUpdateResult&) { EXPECT_EQ(e.device_online_time, kNow); }},
        K{"other hardware online is not shown", none,
          [] { return WithDevice(UpdateKind::HardwareOnline, Device(3)); }, 2, false, "ERROR",
          [](const MachineEntry& e, const MachineUpdateResult&) { EXPECT_EQ(e.runtime.update_flag, 1); }},
        K{"hardware online without a device", none,
          [] { return WithDevice(UpdateKind::HardwareOnline, std::nullopt); }, 1, false, "ERROR"},
        K{"hardware online with code 0", none, [] { return WithDevice(UpdateKind::HardwareOnline, Device(0)); }, 1,
          false, "ERROR",
          [](const MachineEntry& e, const MachineUpdateResult&) { EXPECT_TRUE(e.runtime.devices.empty()); }},
        K{"board online twice", [](MachineEntry& e) { e.runtime.devices.push_back(Device(16, 1)); },
          [] { return WithDevice(UpdateKind::HardwareOnline, Device(16)); }, 1, false, "ERROR"},
        K{"every device offline takes the board", [](MachineEntry& e) {
              In(e, kIdle);
              // Code 17 counts as a board just as 16 does, so its loss takes the machine to no
              // monitor. An offline update without a device means the whole list.
              e.runtime.devices = {Device(3, 1), Device(17, 1)};
          },
          [] { return WithDevice(UpdateKind::HardwareOffline, std::nullopt); }, 2, true, "(NO PYRLO)\n",
          [](const MachineEntry& e, const MachineUpdateResult&) {
              // The devices stay listed in their old order and lose only the online mark.
              EXPECT_EQ(e.runtime.devices, (std::vector<HardwareDevice>{Device(3, 0), Device(17, 0)}));
          }},
        K{"offline for an unknown code", [](MachineEntry& e) { e.runtime.devices = {Device(3, 1)}; },
          [] { return WithDevice(UpdateKind::HardwareOffline, Device(9)); }, 1, false, "ERROR"},
        K{"other hardware offline", [](MachineEntry& e) { e.runtime.devices = {Device(3, 1), Device(4, 1)}; },
          [] { return WithDevice(UpdateKind::HardwareOffline, Device(4)); }, 2, false, "ERROR",
          [](const MachineEntry& e, const MachineUpdateResult&) {
              // Only the named device goes offline; device 3 keeps its mark, and without a board
              // involved the status stays.
              EXPECT_EQ(e.runtime.devices, (std::vector<HardwareDevice>{Device(3, 1), Device(4, 0)}));
          }},
        K{"board online event", none, [] { return Update(UpdateKind::BoardOnline); }, 2, true, "(CYCLE OFF)\n"},
        K{"board lost", [](MachineEntry& e) { In(e, kRunning); }, [] { return Update(UpdateKind::BoardLost); }, 2,
          true, "(NO PYRLO)\n"},
        K{"board lost while locked", [](MachineEntry& e) { In(e, Status(kProductionState, kCycleOff, 1)); },
          [] { return Update(UpdateKind::BoardLost); }, 1, false, "(CYCLE OFF)\n"},
        K{"feed hold", [](MachineEntry& e) { In(e, kIdle); }, [] { return Update(UpdateKind::FeedHoldOn); }, 2, true,
          "(FEED HOLD)\n"},
        K{"feed hold ends", [](MachineEntry& e) { In(e, Status(kFeedHoldState)); },
          [] { return Update(UpdateKind::FeedHoldOff); }, 2, true, "(CYCLE OFF)\n"},
        K{"feed hold ends when not held", [](MachineEntry& e) { In(e, Status(kAlarmState)); },
          [] { return Update(UpdateKind::FeedHoldOff); }, 1, false, "(ALARM)\n"},
        K{"spindle on", none, [] { return Update(UpdateKind::SpindleOn); }, 2, true, "(CYCLE OFF)\n",
          [](const MachineEntry&, const MachineUpdateResult& r) {
              // The spindle signal also lifts a machine without a monitored state to production,
              // with the cycle still off.
              EXPECT_EQ(r.status, Status(kProductionState, kCycleOff, 0, 1));
          }},
        K{"spindle off", [](MachineEntry& e) { In(e, Status(kProductionState, kCycleOff, 0, 1)); },
          [] { return Update(UpdateKind::SpindleOff); }, 2, true, "(CYCLE OFF)\n"},
        K{"alarm with its text", [](MachineEntry& e) { In(e, kIdle); },
          [] { return WithText(UpdateKind::AlarmOn, "X-AXIS"); }, 2, true, "(ALARM)\n",
          [](const MachineEntry& e, const MachineUpdateResult&) {
              // The alarm text is stored as the comment of the new alarm status.
              EXPECT_EQ(e.runtime.history.CurrentComment(), "X-AXIS");
          }},
        K{"alarm ends", [](MachineEntry& e) { In(e, Status(kAlarmState)); },
          [] { return Update(UpdateKind::AlarmOff); }, 2, true, "(CYCLE OFF)\n"},
        K{"alarm ends when none", [](MachineEntry& e) { In(e, kIdle); }, [] { return Update(UpdateKind::AlarmOff); },
          1, false, "(CYCLE OFF)\n"},
        K{"cycle on", [](MachineEntry& e) { In(e, kIdle); }, [] { return MakeDprintCycleUpdate(true); }, 2, true,
          "(CYCLE ON)\n",
          [](const MachineEntry&, const MachineUpdateResult& r) {
              // The mark comes from MakeDprintCycleUpdate and ends up in the status itself, next
              // to the cycle.
              EXPECT_EQ(r.status.dprint, 1);
              EXPECT_EQ(r.previousStatus, kIdle);
          }},
        K{"cycle off", [](MachineEntry& e) { In(e, kRunning); }, [] { return Update(UpdateKind::CycleOff); }, 2, true,
          "(CYCLE OFF)\n"},
        K{"loading off", [](MachineEntry& e) { In(e, Status(kProductionState, kCycleLoading)); },
          [] { return Update(UpdateKind::LoadingOff); }, 2, true, "(CYCLE OFF)\n"},
        K{"state-time check", none, [] { return Update(UpdateKind::StateTimeCheck); }, 1, false, "(NO PYRLO)\n"},
        K{"cycle count", [](MachineEntry& e) { In(e, kRunning); }, [] { return WithValue(UpdateKind::CycleCount, 3); },
          2, true, std::nullopt},
        K{"parts made past the signed range", [](MachineEntry& e) {
              e.runtime.history.AddStatus(kIdle, At(9, 0));
              e.runtime.history.AddCycleStandard(Part("P-1"), At(9, 0));
          },
          [] { return MakePartsMadeUpdate(0xFFFFFFFFu); }, 2, true, std::nullopt,
          [](const MachineEntry& e, const MachineUpdateResult&) {
              // 0xFFFFFFFF does not fit a signed 32-bit count. It is held at the largest value,
              // 2147483647, where a plain conversion would give -1.
              EXPECT_EQ(e.runtime.history.standards.back().rejected, 2147483647);
          }},
        K{"cancel a running cycle", [](MachineEntry& e) { In(e, kRunning); },
          [] { return Update(UpdateKind::CancelCycle); }, 2, true, "(CYCLE OFF)\n",
          [](const MachineEntry& e, const MachineUpdateResult&) {
              EXPECT_EQ(e.runtime.cycle_flag, 1);
              // The running status is replaced and not followed by a second one, so the history
              // still holds one entry, now with the cycle off. The flag above records that a cycle
              // was cancelled; with no cycle running it stays 0.
              EXPECT_EQ(e.runtime.history.statuses.size(), 1u);
          }},
        K{"cancel with no cycle", none, [] { return Update(UpdateKind::CancelCycle); }, 2, true, "(NO PYRLO)\n",
          [](const MachineEntry& e, const MachineUpdateResult&) { EXPECT_EQ(e.runtime.cycle_flag, 0); }},
        K{"board devices lost", [](MachineEntry& e) {
              In(e, kIdle);
              e.runtime.devices = {Device(3, 1), Device(17, 1)};
          },
          [] { return Update(UpdateKind::BoardDevicesLost); }, 2, true, "(NO PYRLO)\n",
          [](const MachineEntry& e, const MachineUpdateResult&) {
              // Only the board, code 17, loses its mark. Device 3 stays online, unlike in an
              // offline update without a device, which takes both.
              EXPECT_EQ(e.runtime.devices, (std::vector<HardwareDevice>{Device(3, 1), Device(17, 0)}));
          }},
        K{"directory listing", none, [] { return Update(UpdateKind::DirectoryListing); }, 1, false, std::nullopt},
        K{"download", none, [] { return Update(UpdateKind::Download); }, 1, false, std::nullopt},
        K{"downloaded two programs", [](MachineEntry& e) { e.configuration.monitoring.download_starts_setup = false; },
          [] {
              MachineUpdate update(UpdateKind::Downloaded);
              // The download is recorded, hence outcome 2. With the switch to setup turned off the
              // history stays as it was, so the main window is not told.
              update.files.files.resize(2);
              return update;
          },
          2, false, "ERROR"},
        K{"upload", none, [] { return Update(UpdateKind::Upload); }, 2, false, std::nullopt},
        K{"machine text", none, [] { return WithText(UpdateKind::MachineText, "T1"); }, 2, false, "ERROR",
          [](const MachineEntry& e, const MachineUpdateResult&) {
              // The last field is 0 for plain text and 1 for marked text; the ring is the same for
              // both kinds.
              EXPECT_EQ(e.runtime.text_ring.back(), (MachineTextEntry{kNow, "T1", 0}));
          }},
        K{"marked machine text", none, [] { return WithText(UpdateKind::MachineTextMarked, "T2"); }, 2, false,
          "ERROR",
          [](const MachineEntry& e, const MachineUpdateResult&) {
              EXPECT_EQ(e.runtime.text_ring.back(), (MachineTextEntry{kNow, "T2", 1}));
          }},
        K{"instant e-mail", none, [] { return MakeInstantEmailUpdate("hello"); }, 1, false, "ERROR"},
    };
}

TEST(ApplyUpdate, EveryKindOnARegistryMachine)
{
    for (const KindCase& c : KindCases()) {
        SCOPED_TRACE(c.label);
        // A new registry for each case keeps history, devices and flags from leaking into the next
        // one.
        MachineRegistry registry;
        MachineEntry& entry = registry.GetMachine(MachineSpecifier(0, 1, 1));
        LockedMachine locked(entry);
        locked.RawConfiguration().name = "M1";
        c.prepare(entry);
        // The preparation may have raised the flag through its own history entries; from here on
        // it speaks for the update alone.
        entry.runtime.changed = 0;

        const MachineUpdateResult result = ApplyUpdate(entry, c.make(), kNow);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(entry.runtime.TakeChanged(), c.changed);
        if (c.reply) {
            EXPECT_EQ(result.reply, *c.reply);
        }
        // Holds for each row, unknown kinds included: the result's status is the one in force
        // after the update, not the one before it.
        EXPECT_EQ(result.status, entry.runtime.history.CurrentStatus());
        if (c.check)
            c.check(entry, result);
    }
}

// One machine of a registry, locked for the test's thread.
class ApplyUpdateTest : public ::testing::Test {
protected:
    ApplyUpdateTest() : entry_(registry_.GetMachine(MachineSpecifier(0, 2, 3))), locked_(entry_)
    {
        entry_.configuration.name = "M7";
    }

    MachineRegistry registry_;
    MachineEntry& entry_;
    // Held for the whole test, as ApplyUpdate needs it. Declared last, it is released before the
    // registry and the entry in it go away.
    LockedMachine locked_;
};

TEST_F(ApplyUpdateTest, ChangingTheStateClearsTheStateTimeMark)
{
    // Set by hand, as if the time in the current state had already been reported.
    entry_.runtime.timeout_reported = 1;
    ApplyUpdate(entry_, WithText(UpdateKind::SetOperator, "ANN"), kNow);
    EXPECT_EQ(entry_.runtime.timeout_reported, 1) << "a change that keeps the state";
    // On this fresh machine the spindle signal moves no monitor to production, so the state itself
    // changes and the new one may be reported again.
    ApplyUpdate(entry_, Update(UpdateKind::SpindleOn), kNow);
    EXPECT_EQ(entry_.runtime.timeout_reported, 0);
}

TEST_F(ApplyUpdateTest, TextRingKeepsTheLatest256)
{
    for (int i = 0; i < 300; ++i)
        ApplyUpdate(entry_, WithText(UpdateKind::MachineText, std::to_string(i)), kNow + i);
    const auto& ring = entry_.runtime.text_ring;
    // 300 texts go into 256 places, so the oldest 44, "0" to "43", are dropped and the front is
    // "44".
    ASSERT_EQ(ring.size(), 256u);
    EXPECT_EQ(ring.front().text, "44");
    EXPECT_EQ(ring.back().text, "299");
}

TEST_F(ApplyUpdateTest, ApplyUpdatesReturnsTheLastResult)
{
    // An empty list gives a default result with outcome 0 and an empty reply, not the "ERROR" of
    // an unknown kind.
    const MachineUpdateResult none = ApplyUpdates(entry_, {}, kNow);
    EXPECT_EQ(none.outcome, 0u);
    EXPECT_EQ(none.reply, "");

    std::vector<MachineUpdate> updates;
    updates.push_back(WithText(UpdateKind::SetOperator, "ANN"));
    updates.push_back(WithText(UpdateKind::SetJobNumber, "J1"));
    updates.push_back(Update(UpdateKind::StatusQuery));
    const MachineUpdateResult last = ApplyUpdatesLocked(entry_, std::move(updates), kNow);
    // Outcome and reply belong to the query, which came last. Operator and job number are read
    // from the history after it, so what the two earlier updates set is still reported.
    EXPECT_EQ(last.outcome, 1u);
    EXPECT_EQ(last.reply, "(NO PYRLO)\n");
    EXPECT_EQ(last.operatorText, "ANN");
    EXPECT_EQ(last.jobNumber, "J1");
}

TEST_F(ApplyUpdateTest, DownloadedProgramsStartSetupAndAreJournalled)
{
    MachineUpdate update(UpdateKind::Downloaded);
    update.files.kind = 2;
    update.files.files.resize(2);
    update.files.files[0].path = "/programs/O1000.NC";
    update.files.files[1].path = "/programs/O2000.NC";
    const MachineUpdateResult result = ApplyUpdate(entry_, std::move(update), kNow);

    EXPECT_EQ(result.outcome, 2u);
    EXPECT_EQ(result.reply, "ERROR");
    EXPECT_EQ(result.status, Status(kSetupState)) << "download_starts_setup is on by default";
    const TransferJournalEntry expected{kNow, {"/programs/O1000.NC", "/programs/O2000.NC"}, 2};
    // The same entry is kept twice, as the latest download and in the journal. The paths keep
    // their order, and the kind of 2 is carried over unchanged.
    EXPECT_EQ(entry_.runtime.last_download, expected);
    ASSERT_EQ(entry_.runtime.download_journal.size(), 1u);
    EXPECT_EQ(entry_.runtime.download_journal.front(), expected);
}

TEST_F(ApplyUpdateTest, ApplyUpdateNowUsesTheClock)
{
    // 11:30 differs from kNow, so a record with this time can only have got it from the clock. The
    // clock is declared before the override and therefore outlives it.
    ManualClock clock(At(11, 30));
    ScopedClockOverride installed(clock);
    ApplyUpdateNow(entry_, WithText(UpdateKind::SetOperator, "ANN"));
    EXPECT_EQ(entry_.runtime.history.operators.back().time, At(11, 30));
}

// The placeholders of a reply: which fill the first occurrence, which all.
TEST(ReplyPlaceholders, FirstOrEveryOccurrence)
{
    const std::string text = "a\x0E b\x0E c\x03 d\x03"s;
    // Byte 0x0E fills its first place only and the second stays as a raw byte. The third field,
    // true for 0x03, extends the filling to all places.
    EXPECT_EQ(FillPlaceholders(text, {{0x0E, "N"}, {0x03, "C", true}}), "aN b\x0E cC dC"s);
    // A value holding a placeholder byte is not filled again.
    EXPECT_EQ(FillPlaceholders("\x0E-\x13"s, {{0x0E, "\x13"}, {0x13, "S"}}), "\x13-S"s);
}

TEST_F(ApplyUpdateTest, AcknowledgementsAreDecodedFromCaretText)
{
    MonitoringConfiguration& monitoring = entry_.configuration.monitoring;
    // A caret and a letter stand for the control byte of the letter's code less 64: "^S" is 83 -
    // 64 = 19, or 0x13. That byte is then the placeholder for the state name, while "^M^J" becomes
    // carriage return and line feed.
    monitoring.status_acknowledgement = "[^S|^P]^M^J^";  // a lone trailing caret is a caret
    // Gives "^P" a part number to show. A part does not touch the status, so the reply still reads
    // NO PYRLO.
    ApplyUpdate(entry_, MakePartUpdate(Part("P-9")), kNow);
    EXPECT_EQ(ApplyUpdate(entry_, Update(UpdateKind::StatusQuery), kNow).reply, "[NO PYRLO|P-9]\r\n^");
}

// The transfer and upload replies, built from an effect the transfer code
// would hand over.
class TransferReplies : public ApplyUpdateTest {
protected:
    // Takes the effect by reference because composing also writes into it: the finished text can
    // replace errorText.
    std::string Reply(UpdateEffect& effect) { return ComposeReply(entry_, effect); }

    test::TempDir dir_;
};

TEST_F(TransferReplies, TransferReplyIsEmptyUnlessItFailed)
{
    UpdateEffect effect;
    effect.reply = ReplyCategory::Transfer;
    // Nothing failed, so there is no message to compose.
    EXPECT_EQ(Reply(effect), "");

    effect.toSend.error = true;
    // On the way in this is the name of the missing program; afterwards it holds the complete
    // message built around that name.
    effect.toSend.errorText = "O1234";
    EXPECT_EQ(Reply(effect), "%\nO6666\n(O1234 NOT FOUND)\n%\n");
    EXPECT_EQ(effect.toSend.errorText, "%\nO6666\n(O1234 NOT FOUND)\n%\n");
}

TEST_F(TransferReplies, TildeReplyCarriesTheDownloadFolderListing)
{
    dir_.WriteFile("O1000.NC", "%\n");
    dir_.WriteFile("O2000.NC", "%\n");
    const test::ScopedPathMap map(dir_.Path());
    DncConfiguration& dnc = entry_.configuration.dnc;
    dnc.download_folder = "X:\\";
    dnc.reply_not_found = "~~";
    dnc.end_of_block = 2;

    UpdateEffect effect;
    effect.reply = ReplyCategory::Transfer;
    effect.toSend.error = true;
    effect.toSend.errorText = "O1234";
    // The reply itself is just the configured text. The listing goes into errorText, with "(2)" as
    // the number of files written above, followed by one line for each of them.
    EXPECT_EQ(Reply(effect), "~~");
    EXPECT_EQ(effect.toSend.errorText, "%\nO6666\n(2)\r\n(XO1000.NC)\r\n(XO2000.NC)\r\n");
}

TEST_F(TransferReplies, UploadRepliesNameTheReceivedProgram)
{
    const std::filesystem::path program = dir_.WriteFile("O1000.NC", "%\nO1000\n%\n");
    DncConfiguration& dnc = entry_.configuration.dnc;
    // In this template 0x0E takes the note, 0x0C the file size, 0x03 the verdict in both places,
    // and 0x0B a space and the date. The size is 10: "%", "O1000" and "%" are 7 characters, plus
    // three line ends.
    dnc.reply_received_good = "(\x0E|\x0C|\x03|\x03|\x0B)"s;
    dnc.reply_received_error = "(ERR\x1E \x0E\x1E)"s;

    struct Case {
        std::optional<std::uint32_t> verdict;
        std::string verdictText;
    };
    // Only a verdict of 1 counts as good. A comparison that gave no verdict is reported as bad,
    // just like a verdict of 0.
    for (const Case& c : {Case{1u, "COMPARED GOOD"}, Case{std::nullopt, "COMPARED BAD - DO NOT USE"},
                          Case{0u, "COMPARED BAD - DO NOT USE"}}) {
        UpdateEffect effect;
        effect.reply = ReplyCategory::Upload;
        effect.compareVerdict = c.verdict;
        effect.received.files.emplace_back(program, std::filesystem::path(), 14);
        effect.received.errorText = "NOTE";
        const std::string reply = Reply(effect);
        const std::string head = "(NOTE|10|" + c.verdictText + "|" + c.verdictText + "| ";
        EXPECT_EQ(reply.substr(0, head.size()), head);
        EXPECT_EQ(reply.size(), head.size() + 11) << "a date yyyy-mm-dd and ')'";
        // The reply is written back into errorText, which was also the source of the note. A
        // second reply from the same effect would start from this text, so each round has its own
        // effect.
        EXPECT_EQ(effect.received.errorText, reply);
    }

    UpdateEffect failed;
    failed.reply = ReplyCategory::Upload;
    failed.received.files.emplace_back(program, std::filesystem::path(), 14);
    failed.received.error = true;
    // The error flag selects the other template. With no note set, 0x0E falls back to the file
    // name without its folder, and the 0x1E bytes do not appear in the reply.
    EXPECT_EQ(Reply(failed), "(ERR O1000.NC)");

    UpdateEffect missing;
    missing.reply = ReplyCategory::Upload;
    missing.received.files.emplace_back(dir_.Path() / "gone.NC", std::filesystem::path(), 14);
    dnc.reply_received_good = "\x0C\x0B"s;
    EXPECT_EQ(Reply(missing), "-1 ????" "-??" "-??");
}

// A clock that fails: time is read while programs are gathered for a
// download, so the update throws half-way.
class FailingClock final : public TickClock {
public:
    Ticks Now() const override { throw std::runtime_error("clock failed"); }
};

TEST(ApplyUpdateLocked, AnExceptionLeavesTheMachineFree)
{
    test::TempDir dir;
    // At least one file is needed: an empty folder would give the listing nothing to stamp, the
    // clock would not be read and nothing would throw.
    dir.WriteFile("O1000.NC", "%\n");
    const test::ScopedPathMap map(dir.Path());
    MachineRegistry registry;
    MachineEntry& entry = registry.GetMachine(MachineSpecifier(0, 1, 1));
    entry.configuration.dnc.download_folder = "X:\\";

    // The listing stamps a record for each file it finds with the clock.
    MachineUpdate update(UpdateKind::DirectoryListing);
    update.files.combined.path = dir.Path();
    {
        FailingClock clock;
        // The inner block ends the override before its clock is destroyed and before the rest of
        // the test runs.
        ScopedClockOverride installed(clock);
        // The exception leaves while the machine is locked, so the lock has to be released by
        // unwinding the stack.
        EXPECT_THROW(ApplyUpdateLocked(entry, std::move(update), kNow), std::runtime_error);
    }

    bool free = false;
    // The attempt must come from another thread. On the thread that might still own the mutex,
    // try_lock could succeed on a recursive mutex and is undefined for a plain one, so it would
    // prove nothing.
    std::thread other([&] {
        free = entry.mutex.try_lock();
        // A mutex must be released by the thread that took it, so this cannot wait until after the
        // join.
        if (free)
            entry.mutex.unlock();
    });
    // After the join the write to the flag is complete, so reading it below is no data race.
    other.join();
    EXPECT_TRUE(free);
}

// Two threads feed one machine: cycle signals from one, texts and operators
// from the other. The history stays in time order and nothing is lost.
TEST(ApplyUpdateLocked, TwoThreadsKeepOneMachineConsistent)
{
    MachineRegistry registry;
    MachineEntry& entry = registry.GetMachine(MachineSpecifier(0, 1, 1));
    constexpr int kRounds = 400;
    std::atomic<Ticks> clock{kNow};
    // Hands out the old value and moves the clock on by one second in a single step, so two
    // threads cannot get the same time.
    const auto next = [&] { return clock.fetch_add(kTicksPerSecond); };
    // The first status starts the history's period; texts from before it
    // would be folded into it.
    ApplyUpdateLocked(entry, Update(UpdateKind::BoardOnline), next());

    std::thread cycles([&] {
        for (int i = 0; i < kRounds; ++i) {
            // The lock comes before next(). With the time drawn first, the other thread could get
            // a later time and still enter the machine earlier, and the history would run
            // backwards.
            const std::lock_guard lock(entry.mutex);
            ApplyUpdate(entry, Update(i % 2 == 0 ? UpdateKind::CycleOn : UpdateKind::CycleOff), next());
        }
    });
    std::thread texts([&] {
        for (int i = 0; i < kRounds; ++i) {
            const std::lock_guard lock(entry.mutex);
            // Drawn once under the lock and used for both updates, so the text and the operator of
            // one round share a time.
            const Ticks time = next();
            ApplyUpdate(entry, WithText(UpdateKind::MachineText, std::to_string(i)), time);
            ApplyUpdate(entry, WithText(UpdateKind::SetOperator, "OP" + std::to_string(i)), time);
        }
    });
    // Both threads must have ended before the history is read as a final result.
    cycles.join();
    texts.join();

    LockedMachine locked(entry);
    const MachineHistory& history = locked.History();
    // Starts at 1 so that each status has a predecessor; a history of one status passes without a
    // comparison.
    for (std::size_t i = 1; i < history.statuses.size(); ++i)
        EXPECT_LE(history.statuses[i - 1].time, history.statuses[i].time);
    // Each name differs from the one before, so all 400 are recorded. A repeated name would not be
    // added, and one lost update would make the count too small.
    EXPECT_EQ(history.operators.size(), static_cast<std::size_t>(kRounds));
    EXPECT_EQ(history.CurrentOperator(), "OP" + std::to_string(kRounds - 1));
    const auto& ring = locked.Runtime().text_ring;
    ASSERT_EQ(ring.size(), MachineRuntime::kTextRingSize);
    // The ring holds the last 256 of 400 texts, from "144" to "399", in the order in which they
    // were applied.
    for (std::size_t i = 0; i < ring.size(); ++i)
        EXPECT_EQ(ring[i].text, std::to_string(kRounds - 256 + static_cast<int>(i)));
    // Even rounds switch the cycle on and odd rounds switch it off. The last round is 399, so the
    // cycle must end off; an odd kRounds would turn this around.
    EXPECT_EQ(history.CurrentStatus().cycle, kCycleOff);
}

}  // namespace
}  // namespace ovra

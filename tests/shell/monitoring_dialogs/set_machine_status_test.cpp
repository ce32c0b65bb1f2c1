/*
 * Runs the set-status command against two fake servers and checks what reaches them. The command
 * shows the list of states, and choosing SETUP brings up a second dialog for the part. The event
 * goes by PUT to the server that owns the machine, here the second one, and the part follows only
 * after an accepted reply. Dialog steps are scripted before Run, which plays them; requests and
 * error messages may arrive later, so the tests wait for them with Eventually.
 */
#include "shell/monitoring_dialogs/set_machine_status.h"

#include "foundation/json_value.h"
#include "machines/registry/locked_machine.h"
#include "monitoring/machine_dialogs/mch_status_list.h"
#include "monitoring/machine_dialogs/new_part_no.h"
#include "platform/ui/dialog_controls.h"
#include "tests/shell/remote_station.h"
#include "tests/support/parse_json.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QListWidget>

#include <boost/url/parse.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ovra {
namespace {

using test::DialogStep;

// lParam 133: server 1, group 0, channel 5.
constexpr MachineIndex kIndex = 133;
// The same machine as kIndex in its other form, so the two must be changed together: 133 is 128 +
// 5, with server 1 starting at 128.
constexpr MachineSpecifier kMachine{1, 0, 5};

// The standard the machine runs: 50 s to 90 s, shown in minutes.
CycleStandard RunningStandard()
{
    CycleStandard standard;
    standard.part_number = "P-1";
    // Selects only the unit shown; the limits below stay in seconds. 50 s is shown as 0.83 and 90
    // s as 1.50.
    standard.minutes = 1;
    standard.SetMinMaxLimits(50, 90);
    standard.SetMultiplier(2);
    return standard;
}

// The cycle is off by default because the command refuses a machine whose cycle is running.
MachineStatus Production(std::uint8_t cycle = kCycleOff)
{
    MachineStatus status;
    status.state = kProductionState;
    status.cycle = cycle;
    return status;
}

// Picks the list item with this text.
DialogStep ChooseState(QString name)
{
    // The step runs later, when the dialog opens, so it keeps its own copy of the name. A failed
    // ASSERT leaves this step only, not the test that scripted it.
    return [name](QDialog& dialog) {
        const auto* list = FindControl<QListWidget>(&dialog, CMchStatusList::kStatusList);
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        test::SelectItem(dialog, CMchStatusList::kStatusList, list->row(found.front()));
        test::PressOk(dialog);
    };
}

// What a test does in the part dialog. A field without a value leaves the control as the dialog
// filled it, while an empty string really clears it; the case without a part number depends on
// that difference.
struct PartEdit {
    std::optional<QString> part_number;
    std::optional<QString> minimum;
    std::optional<QString> maximum;
    std::optional<QString> multiplier;
    bool ok = true;
};

PartEdit Part(std::optional<QString> part_number, std::optional<QString> minimum = std::nullopt,
              std::optional<QString> maximum = std::nullopt, std::optional<QString> multiplier = std::nullopt,
              bool ok = true)
{
    return PartEdit{std::move(part_number), std::move(minimum), std::move(maximum), std::move(multiplier), ok};
}

DialogStep EditPart(PartEdit edit)
{
    return [edit](QDialog& dialog) {
        // The pointers refer to the step's own copy of the edit, which lives as long as the step
        // does.
        const std::pair<int, const std::optional<QString>*> fields[] = {
            {CNewPartNo::kPartNumber, &edit.part_number},
            {CNewPartNo::kMinimum, &edit.minimum},
            {CNewPartNo::kMaximum, &edit.maximum},
            {CNewPartNo::kMultiplier, &edit.multiplier},
        };
        for (const auto& [id, text] : fields) {
            // One star reaches the optional and asks whether it holds a text, two stars reach the
            // text itself.
            if (*text)
                test::TypeText(dialog, id, **text);
        }
        edit.ok ? test::PressOk(dialog) : test::PressCancel(dialog);
    };
}

// Two servers; the machine of lParam 133 on the second, producing with the
// running standard.
class SetMachineStatusTest : public test::UiTest {
protected:
    // The name given here is the one expected in the dialog title and in both request bodies. The
    // standard added last is what the part dialog starts from, and what is sent unchanged when
    // that dialog is cancelled.
    SetMachineStatusTest()
    {
        MachineConfiguration configuration;
        configuration.name = "MILL 5";
        station_.registry.ApplyConfiguration(kMachine, std::move(configuration));
        SetStatus(Production());
        LockedMachine locked(station_.registry.GetMachine(kMachine));
        locked.History().AddCycleStandard(RunningStandard(), test::RemoteStation::kStart);
    }

    // Each call adds to the history at the same start time, and the command goes by the status
    // added last. That lets one test move through several states.
    void SetStatus(const MachineStatus& status)
    {
        LockedMachine locked(station_.registry.GetMachine(kMachine));
        locked.History().AddStatus(status, test::RemoteStation::kStart);
    }

    void Run() { RunSetStatusCommand({&station_.registry, station_.client.get()}, kIndex, nullptr); }

    // The bodies the second server got on this path, after waiting for `count`.
    std::vector<JsonValue> Bodies(const std::string& path, std::size_t count)
    {
        // More requests than `count` also end the wait, so callers check the exact size
        // afterwards.
        EXPECT_TRUE(test::Eventually([&] { return test::CountRequests(server1_, "PUT", path) >= count; }));
        std::vector<JsonValue> bodies;
        for (const auto& request : server1_.Requests()) {
            // The target is parsed so that a query string does not stop the path from matching.
            const auto url = boost::urls::parse_origin_form(request.target);
            if (url && url->path() == path)
                bodies.push_back(test::ParseJsonOrFail(request.body));
        }
        return bodies;
    }

    // The servers come before the station, which is given their addresses: they are built first
    // and destroyed last. Their place in the station's list is the server number, so server1_
    // receives what is sent for kMachine.
    test::FakeOvradncServer server0_;
    test::FakeOvradncServer server1_;
    test::RemoteStation station_{{&server0_, &server1_}};
    test::ScriptedMessageBoxes boxes_;
};

TEST_F(SetMachineStatusTest, SetupSendsTheEventThenThePartAsTheDialogLeftIt)
{
    const CycleStandard running = RunningStandard();
    CycleStandard new_part = running;
    new_part.SetPartNumber("P-2");
    // 0.83 minutes is 49.8 s, so cutting the fraction off would turn the confirmed 50 into 49.
    CycleStandard confirmed = running;  // limits confirmed as shown: "0.83" is still 50 s
    confirmed.SetPartNumber("P-3");
    CycleStandard bad_input = running;
    bad_input.SetPartNumber("P-4");
    bad_input.SetMinMaxLimits(0, 2147483647);  // "abc" reads 0, "1e9" minutes saturate
    // The multiplier typed in that case is "0", and 1 is sent in its place.
    bad_input.SetMultiplier(1);

    // Each row pairs an edit with the standard the server must get; a part is sent even when the
    // dialog is cancelled. Refused limits do not hold back the new part number: "1.50" and "0.83"
    // would be 90 s and 50 s, the wrong way round, so P-2 goes out with 50 and 90.
    const struct {
        const char* what;
        PartEdit edit;
        CycleStandard sent;
    } cases[] = {
        {"cancelled: unchanged", Part(QStringLiteral("P-9"), {}, {}, {}, false), running},
        {"OK without a part number: unchanged", Part(QString(), QStringLiteral("1")), running},
        {"maximum below minimum: the limits stay",
         Part(QStringLiteral("P-2"), QStringLiteral("1.50"), QStringLiteral("0.83")), new_part},
        {"negative minimum: the limits stay", Part(QStringLiteral("P-2"), QStringLiteral("-1")), new_part},
        {"shown limits confirmed", Part(QStringLiteral("P-3")), confirmed},
        {"bad texts", Part(QStringLiteral("P-4"), QStringLiteral("abc"), QStringLiteral("1e9"), QStringLiteral("0")),
         bad_input},
    };
    // The servers keep the requests of earlier cases, so the expected count grows by one each time
    // and back() is the newest.
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new script for each case starts the dialog count and the titles afresh.
        test::ScriptedModalDialogs dialogs;
        dialogs.Expect({ChooseState(QStringLiteral("SETUP"))});
        dialogs.Expect({EditPart(c.edit)});
        Run();
        ++sent;
        const std::vector<JsonValue> events = Bodies("/api/machine/event", sent);
        const std::vector<JsonValue> parts = Bodies("/api/machine/part", sent);
        ASSERT_EQ(events.size(), sent);
        ASSERT_EQ(parts.size(), sent);
        EXPECT_EQ(events.back().Member("machine").AsString(""), "MILL 5");
        EXPECT_EQ(events.back().Member("name").AsString(""), "SETUP");
        EXPECT_EQ(parts.back().Member("machine").AsString(""), "MILL 5");
        EXPECT_EQ(CycleStandard::FromJson(parts.back().Member("part")), c.sent);
        ASSERT_EQ(dialogs.DialogsSeen(), 2);
        EXPECT_EQ(dialogs.Titles()[0], QStringLiteral("Set machine status: MILL 5"));
        EXPECT_EQ(dialogs.Titles()[1], QStringLiteral("New Part Number"));
    }
    // The first server does not own the machine and must get nothing from the six runs.
    EXPECT_TRUE(test::Eventually([&] { return server0_.Requests().empty(); }));
    EXPECT_TRUE(station_.ui.Messages().empty());
}

TEST_F(SetMachineStatusTest, ThePartDialogShowsTheStandardInItsUnit)
{
    std::vector<QString> shown;
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({ChooseState(QStringLiteral("SETUP"))});
    // The texts are read before Cancel, while the controls still exist. Their order is that of the
    // ids above, so the two labels come after both limits.
    dialogs.Expect({[&](QDialog& d) {
        for (int id : {CNewPartNo::kPartNumber, CNewPartNo::kMinimum, CNewPartNo::kMaximum, CNewPartNo::kMinimumLabel,
                       CNewPartNo::kMaximumLabel, CNewPartNo::kMultiplier})
            shown.push_back(ControlText(FindControl(&d, id)));
        test::PressCancel(d);
    }});
    Run();
    EXPECT_EQ(shown, (std::vector<QString>{"P-1", "0.83", "1.50", "Min. Cyc. Time [min]:", "Max. Cyc. Time [min]:", "2"}));

    // In seconds, and 0 for a standard that counts cycles.
    CycleStandard seconds = RunningStandard();
    seconds.minutes = 0;
    EXPECT_EQ(PartNumberTextsOf(seconds).minimum, QStringLiteral("50"));
    EXPECT_EQ(PartNumberTextsOf(seconds).maximum_label, QStringLiteral("Max. Cyc. Time [sec]:"));
    // These limits count cycles, not time, so the time fields show 0 instead of 12 and 10.
    seconds.SetCycleCountLimits(12, 10);
    EXPECT_EQ(PartNumberTextsOf(seconds).minimum, QStringLiteral("0"));
    EXPECT_EQ(PartNumberTextsOf(seconds).maximum, QStringLiteral("0"));
}

TEST_F(SetMachineStatusTest, OtherStatesSendOnlyTheEventAndNoDialogMeansNothingSent)
{
    {
        // The block ends this script before the refused runs below, which must not reach a dialog.
        test::ScriptedModalDialogs dialogs;
        dialogs.Expect({test::CancelStep()});
        Run();
    }
    // Refused before any dialog: a running cycle, a machine without monitoring.
    SetStatus(Production(kCycleOn));
    Run();
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{QString::fromLatin1(kCycleIsOn)}));
    MachineStatus no_monitor;
    no_monitor.state = kNoMonitorState;
    SetStatus(no_monitor);
    Run();
    // A machine without monitoring gets a beep and no message. The count of one text at the end of
    // the test confirms it.
    EXPECT_EQ(boxes_.Beeps(), 1);

    SetStatus(Production());
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({ChooseState(QStringLiteral("PRODUCTION"))});
    Run();
    const std::vector<JsonValue> events = Bodies("/api/machine/event", 1);
    // Exactly one event in all shows that the cancelled run and both refused ones sent nothing.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Member("name").AsString(""), "PRODUCTION");
    EXPECT_EQ(test::CountRequests(server1_, "PUT", "/api/machine/part"), 0u);
    EXPECT_EQ(boxes_.Texts().size(), 1u);
}

TEST_F(SetMachineStatusTest, AReplyThatIsNoJsonIsReported)
{
    // The body is plain text, so the reply fails when it is parsed, after the event itself has
    // reached the server.
    test::ScriptedReply not_json;
    not_json.body = "OK";
    server1_.Script("PUT", "/api/machine/event", not_json, 1);
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({ChooseState(QStringLiteral("SETUP"))});
    dialogs.Expect({EditPart(Part(QStringLiteral("P-2")))});
    Run();
    ASSERT_TRUE(test::Eventually([&] { return !station_.ui.Messages().empty(); }));
    EXPECT_EQ(station_.ui.Messages(), (std::vector<std::string>{"Invalid reply from server"}));
    // The part follows only an accepted event.
    EXPECT_EQ(test::CountRequests(server1_, "PUT", "/api/machine/part"), 0u);
}

TEST_F(SetMachineStatusTest, NoServerConfiguredStillRunsTheDialogsAndSendsNothing)
{
    test::ScriptedModalDialogs dialogs;
    dialogs.Expect({ChooseState(QStringLiteral("SETUP"))});
    dialogs.Expect({EditPart(Part(QStringLiteral("P-2")))});
    // Without a client the command must still play both dialogs to the end and return, rather than
    // stop at the null pointer.
    RunSetStatusCommand({&station_.registry, nullptr}, kIndex, nullptr);
    EXPECT_EQ(dialogs.DialogsSeen(), 2);
}

}  // namespace
}  // namespace ovra

// The remote send/receive dialog and its file chooser against a fake server.
#include "remote/dialogs/remote_file_chooser_dialog.h"
#include "remote/dialogs/remote_transfer_dialog.h"
#include "remote/dialogs/remote_transfer_request.h"

#include "foundation/json_reader.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/settings_password.h"
#include "tests/remote/dialogs/remote_dialog_station.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace ovra {
namespace {

using test::DialogStep;
using test::FakeOvradncServer;
using test::ScriptedReply;

// The content of the fake server: one machine with three files and a folder, deliberately not in
// the order in which the chooser shows them. Tests refer to these names and to the four lines they
// make.
JsonValue Shop()
{
    return ParseJson(R"({"machines": [{"name": "Mill 1", "group": 0, "channel": 0,
        "files": [{"name": "Abc.nc", "size": 10}, {"name": "SUB", "folder": true}, {"name": "xAB"},
                  {"name": "a_b"}]}]})")
        .value;
}

// Sets nothing but the body, so the rest of the reply keeps its defaults.
ScriptedReply Body(std::string body)
{
    ScriptedReply reply;
    reply.body = std::move(body);
    return reply;
}

std::vector<std::string> ListLines(const QDialog& dialog, int id)
{
    std::vector<std::string> lines;
    const auto* list = FindControl<QListWidget>(&dialog, id);
    for (int row = 0; list != nullptr && row < list->count(); ++row)
        lines.push_back(list->item(row)->text().toStdString());
    return lines;
}

// Empty lines are returned too, so positions in the result equal the indexes of the box.
std::vector<std::string> ComboLines(const QDialog& dialog)
{
    std::vector<std::string> lines;
    const auto* combo = FindControl<QComboBox>(&dialog, COvraRemote::kIdMachine);
    for (int row = 0; combo != nullptr && row < combo->count(); ++row)
        lines.push_back(combo->itemText(row).toStdString());
    return lines;
}

std::string Text(const QDialog& dialog, int id)
{
    return ControlText(FindControl(&dialog, id)).toStdString();
}

// Sets up a fake server, a station connected to it and the path of a machine list file that does
// not exist until a test writes it. RemoteMachineChoice is shared beyond a single dialog, so it is
// reset before and after each test; otherwise one test's choice would preselect a line in the
// next.
class RemoteTransferDialog : public test::UiTest {
protected:
    RemoteTransferDialog() { RemoteMachineChoice() = {}; }
    ~RemoteTransferDialog() override { RemoteMachineChoice() = {}; }

    void WriteMachineList(const std::string& bytes) { std::ofstream(list_file_, std::ios::binary) << bytes; }

    // The path is passed whether or not the file exists, which lets a test choose between the file
    // and the registry as the source of names.
    COvraRemote::Services Services(MachineRegistry& registry) const
    {
        return {&registry, list_file_, station_.logger};
    }

    test::TempDir dir_;
    std::filesystem::path list_file_ = dir_.Path() / "RemoteMchList.sys";
    // The station is built on server_, so the server has to be declared first and is destroyed
    // after it.
    FakeOvradncServer server_{Shop()};
    test::RemoteDialogStation station_{server_};
    test::ScriptedMessageBoxes boxes_;
    // Answers yes to each password question, so Browse works unless a test puts another check on
    // top.
    ScopedSettingsPasswordCheck password_{[](int) { return true; }};
};

TEST_F(RemoteTransferDialog, ChecksRunInOrderAndAChosenFileIsQueued)
{
    station_.Name({0, 0, 0}, "Mill 1");
    // The second line differs from the machine's name only in letter case. It can be chosen, but
    // no machine is found for it.
    WriteMachineList("Mill 1\nmill 1\n");
    RemoteMachineChoice().index = 7;  // names no line: nothing selected
    COvraRemote dialog(Services(station_.registry));
    dialog.SetCallables(station_.client->TransferCallables());
    test::RunModal(dialog, {[&](QDialog& d) {
                                EXPECT_EQ(FindControl<QComboBox>(&d, COvraRemote::kIdMachine)->currentIndex(), -1);
                                // Neither machine nor file is given here, and the message is about
                                // the machine, so that check comes first.
                                test::ClickControl(d, COvraRemote::kIdSend);
                                test::SelectItem(d, COvraRemote::kIdMachine, 1);
                                test::TypeText(d, COvraRemote::kIdDownloadFile, "O1000.NC");
                                test::ClickControl(d, COvraRemote::kIdSend);
                                // Choosing another line empties the file name, which makes the
                                // next Send fail for want of a file.
                                test::SelectItem(d, COvraRemote::kIdMachine, 0);
                                EXPECT_EQ(Text(d, COvraRemote::kIdDownloadFile), "");
                                test::ClickControl(d, COvraRemote::kIdSend);
                                test::TypeText(d, COvraRemote::kIdDownloadFile, "O1000.NC");
                                test::ClickControl(d, COvraRemote::kIdSend);
                            },
                            test::CancelStep()});
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{"No machine is selected", "Could not find machine",
                                                    "No file is specified"}));
    // The fourth Send passes the checks. Its success is reported through the station's ui and not
    // as a message box, so the list above has three texts.
    EXPECT_EQ(station_.ui.NextMessage(), "Request has been issued");
    const auto queued = test::RequestsTo(server_, "PUT", "/api/machine/tx/queue");
    // One request for four clicks: the refused ones never reached the server.
    ASSERT_EQ(queued.size(), 1u);
    const JsonValue body = ParseJson(queued[0].body).value;
    EXPECT_EQ(body.Member("machine").AsString(""), "Mill 1");
    EXPECT_EQ(body.Member("path").AsString(""), "O1000.NC");
    // The choice outlives the dialog.
    EXPECT_EQ(RemoteMachineChoice().index, 0);
    EXPECT_EQ(RemoteMachineChoice().name, "Mill 1");
}

TEST_F(RemoteTransferDialog, EachButtonNeedsItsQueueCallable)
{
    COvraRemote dialog(Services(station_.registry));
    RemoteTransferCallables callables;
    // An empty function is enough, because the button depends on whether the callable is set, not
    // on what it does.
    callables.queue_rx = [](std::string_view, std::u16string_view) {};
    dialog.SetCallables(callables);
    // Called directly, without a modal run, since the state after setup is all that is checked.
    // The callables must be set before it.
    dialog.OnInitDialog();
    EXPECT_FALSE(FindControl(&dialog, COvraRemote::kIdSend)->isEnabled());
    EXPECT_TRUE(FindControl(&dialog, COvraRemote::kIdReceive)->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), "OvraDNC remote");
}

TEST_F(RemoteTransferDialog, TheMachineListFileGivesTheLinesEmptyOnesIncluded)
{
    WriteMachineList("Mill 1\r\n\r\nLathe\r\n");
    RemoteMachineChoice().index = 2;
    COvraRemote dialog(Services(station_.registry));
    dialog.OnInitDialog();
    EXPECT_EQ(ComboLines(dialog), (std::vector<std::string>{"Mill 1", "", "Lathe"}));
    // Only the index was set beforehand; opening the dialog fills in the name that belongs to it.
    EXPECT_EQ(RemoteMachineChoice().name, "Lathe");

    SetDlgItemString(&dialog, COvraRemote::kIdDownloadFile, u"O1.NC");
    SetDlgItemString(&dialog, COvraRemote::kIdUploadFile, u"O2.NC");
    // An empty line can be chosen like the others: the name becomes empty and both file names are
    // cleared.
    test::SelectItem(dialog, COvraRemote::kIdMachine, 1);
    EXPECT_EQ(RemoteMachineChoice().index, 1);
    EXPECT_EQ(RemoteMachineChoice().name, "");
    EXPECT_EQ(Text(dialog, COvraRemote::kIdDownloadFile), "");
    EXPECT_EQ(Text(dialog, COvraRemote::kIdUploadFile), "");
}

TEST_F(RemoteTransferDialog, WithoutTheFileTheNamedMachinesOfServerZeroAreOffered)
{
    station_.Name({0, 0, 0}, "OPEN");
    station_.Name({0, 0, 1}, "MCH 1");
    station_.Name({0, 0, 2}, "MCH1");
    station_.Name({0, 1, 0}, "Lathe");
    station_.Name({1, 0, 0}, "Other server");
    COvraRemote dialog(Services(station_.registry));
    dialog.OnInitDialog();
    // "OPEN" and "MCH 1" are left out, and so is the machine of server 1.
    EXPECT_EQ(ComboLines(dialog), (std::vector<std::string>{"MCH1", "Lathe"}));
    // Nothing was remembered, so the first offered line is chosen.
    EXPECT_EQ(RemoteMachineChoice().name, "MCH1");
}

TEST_F(RemoteTransferDialog, AMachineListArrivingWhileOpenRefillsTheBoxAndKeepsTheChoice)
{
    // The first opening after a start: the servers have named nothing yet.
    COvraRemote dialog(Services(station_.registry));
    dialog.OnInitDialog();
    EXPECT_TRUE(ComboLines(dialog).empty());
    station_.Name({0, 0, 0}, "Alpha");
    station_.Name({0, 0, 1}, "Beta");
    // Naming a machine does not touch the box by itself; this call makes the dialog read the names
    // again.
    dialog.OnMachineListArrived();
    EXPECT_EQ(ComboLines(dialog), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(RemoteMachineChoice().name, "Alpha");

    // The user's choice stays where the refilled box puts it.
    test::SelectItem(dialog, COvraRemote::kIdMachine, 1);
    SetDlgItemString(&dialog, COvraRemote::kIdDownloadFile, u"O1.NC");
    station_.Name({0, 0, 0}, "OPEN");
    station_.Name({0, 0, 2}, "Gamma");
    dialog.OnMachineListArrived();
    EXPECT_EQ(ComboLines(dialog), (std::vector<std::string>{"Beta", "Gamma"}));
    EXPECT_EQ(FindControl<QComboBox>(&dialog, COvraRemote::kIdMachine)->currentIndex(), 0);
    EXPECT_EQ(RemoteMachineChoice().index, 0);
    EXPECT_EQ(RemoteMachineChoice().name, "Beta");
    EXPECT_EQ(Text(dialog, COvraRemote::kIdDownloadFile), "O1.NC") << "the file names stay";

    // A chosen machine that is gone leaves the remembered line chosen.
    station_.Name({0, 0, 1}, "OPEN");
    // Beta is gone, so its name cannot be found again and the remembered index 0 decides, which is
    // now Gamma.
    dialog.OnMachineListArrived();
    EXPECT_EQ(ComboLines(dialog), (std::vector<std::string>{"Gamma"}));
    EXPECT_EQ(RemoteMachineChoice().name, "Gamma");
}

// Gives the one machine of the fake server a name in the registry and a line in the list file, so
// that the transfer dialog opens with it chosen and Browse can list its files.
class RemoteChooserDialog : public RemoteTransferDialog {
protected:
    RemoteChooserDialog()
    {
        station_.Name({0, 0, 0}, "Mill 1");
        WriteMachineList("Mill 1\n");
    }
};

TEST_F(RemoteChooserDialog, FoldersOpenWithTheirParentAndAClickedFileIsTheName)
{
    COvraRemote dialog(Services(station_.registry));
    dialog.SetCallables(station_.client->TransferCallables());
    test::ScriptedModalDialogs chooser;
    // These steps are registered before the outer dialog runs, because the click on Browse opens
    // the chooser and does not return until it has closed.
    chooser.Expect({[&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Remote File");
        // Folders come first, marked with a slash, then files. In lower case "a_b" would come
        // before "Abc.nc", since the underscore (0x5F) is below b (0x62); here it comes after.
        EXPECT_EQ(ListLines(d, COvraRemoteDirView::kIdList),
                  (std::vector<std::string>{"SUB/", "Abc.nc", "a_b", "xAB"}));
        // A file to be fetched must exist already, so there is nothing to type and the name field,
        // its label and its button are hidden.
        EXPECT_TRUE(FindControl(&d, COvraRemoteDirView::kIdName)->isHidden());
        EXPECT_TRUE(FindControl(&d, COvraRemoteDirView::kIdSelect)->isHidden());
        EXPECT_TRUE(FindControl(&d, COvraRemoteDirView::kIdNameLabel)->isHidden());
        server_.Script("GET", "/api/machine/tx/dir", Body(R"({"files": [{"name": "O2.NC"}, {"name": "..\\up"}]})"),
                       1);
        test::SelectItem(d, COvraRemoteDirView::kIdList, 0);
        EXPECT_EQ(d.windowTitle(), "Remote File - SUB");
        EXPECT_EQ(ListLines(d, COvraRemoteDirView::kIdList), (std::vector<std::string>{"../", "O2.NC"}));
        test::SelectItem(d, COvraRemoteDirView::kIdList, 1);
    }});
    test::RunModal(dialog, {[&](QDialog& d) {
                                test::ClickControl(d, COvraRemote::kIdBrowseDownload);
                                // The folder and the file are joined with a backslash, and the
                                // same text is sent as the path when the file is queued.
                                EXPECT_EQ(Text(d, COvraRemote::kIdDownloadFile), "SUB\\O2.NC");
                                test::ClickControl(d, COvraRemote::kIdSend);
                            },
                            test::CancelStep()});
    EXPECT_EQ(chooser.DialogsSeen(), 1);
    EXPECT_EQ(station_.ui.NextMessage(), "Request has been issued");
    const auto listings = test::RequestsTo(server_, "GET", "/api/machine/tx/dir");
    // One listing for the top folder when the chooser opens and one for SUB.
    ASSERT_EQ(listings.size(), 2u);
    EXPECT_NE(listings[1].target.find("path=SUB"), std::string::npos) << listings[1].target;
    const auto queued = test::RequestsTo(server_, "PUT", "/api/machine/tx/queue");
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(ParseJson(queued[0].body).value.Member("path").AsString(""), "SUB\\O2.NC");
    // The name that would climb out was left out, with one log line.
    EXPECT_EQ(station_.logger->Lines().size(), 1u);
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(RemoteChooserDialog, ArrowKeysAndEnterActOnTheLineAsAClickDoes)
{
    COvraRemoteDirView chooser;
    chooser.SetListing(station_.client->TransferCallables().list_tx, "Mill 1", false);
    test::RunModal(chooser, {[&](QDialog& d) {
        auto* list = FindControl<QListWidget>(&d, COvraRemoteDirView::kIdList);
        ASSERT_NE(list, nullptr);
        // Setting the row from code only marks it. The keys below are what act on a line.
        list->setCurrentRow(0);  // SUB, only marked: nothing is listed yet
        EXPECT_EQ(d.windowTitle(), "Remote File");
        server_.Script("GET", "/api/machine/tx/dir", Body(R"({"files": [{"name": "O2.NC"}]})"), 1);
        // Return must be handled by the list. If it reached the default button, the dialog could
        // close instead of opening the folder.
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(d.windowTitle(), "Remote File - SUB");
        ASSERT_EQ(ListLines(d, COvraRemoteDirView::kIdList), (std::vector<std::string>{"../", "O2.NC"}));
        EXPECT_TRUE(d.isVisible()) << "Enter opened the folder, not the default button";
        EXPECT_EQ(list->currentRow(), 0) << "the first line is marked, not acted on";
        // Moving by arrow key acts on the line it reaches, so this one key picks the file and
        // closes the chooser.
        QTest::keyClick(list, Qt::Key_Down);  // O2.NC
    }});
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    // After a file is picked, the folder path ends with the file's name.
    EXPECT_EQ(chooser.CurrentFolder().Text(), u"SUB\\O2.NC");

    // Up to the parent: ".." acts as its click does.
    COvraRemoteDirView again;
    again.SetListing(station_.client->TransferCallables().list_tx, "Mill 1", false);
    test::RunModal(again, {[&](QDialog& d) {
                               auto* list = FindControl<QListWidget>(&d, COvraRemoteDirView::kIdList);
                               server_.Script("GET", "/api/machine/tx/dir",
                                              Body(R"({"files": [{"name": "O2.NC"}]})"), 1);
                               // Row 1 is marked first so that the Up key has a line to move to;
                               // it reaches row 0, which is SUB.
                               list->setCurrentRow(1);
                               QTest::keyClick(list, Qt::Key_Up);  // SUB
                               // The new listing marked row 0, so the mark is moved down once more
                               // before Up can reach the parent line.
                               list->setCurrentRow(1);
                               QTest::keyClick(list, Qt::Key_Up);  // ..
                               EXPECT_EQ(d.windowTitle(), "Remote File");
                               // No reply is scripted for the way back, so the server answers with
                               // its own four entries for the top folder.
                               EXPECT_EQ(ListLines(d, COvraRemoteDirView::kIdList).size(), 4u);
                           },
                           test::CancelStep()});
    EXPECT_EQ(again.result(), QDialog::Rejected);
}

TEST_F(RemoteChooserDialog, TheFilterAndAFailedFolderListingKeepTheShownFolder)
{
    COvraRemoteDirView chooser;
    chooser.SetListing(station_.client->TransferCallables().list_tx, "Mill 1", false);
    test::RunModal(chooser, {[&](QDialog& d) {
        test::TypeText(d, COvraRemoteDirView::kIdFilter, "ab");
        // The text may stand at any place in the name and in either case. Folders are filtered
        // too, so SUB is gone, and "a_b" does not match because of its underscore.
        EXPECT_EQ(ListLines(d, COvraRemoteDirView::kIdList), (std::vector<std::string>{"Abc.nc", "xAB"}));
        // Clearing the filter brings SUB back to row 0, where the next selection expects it.
        test::TypeText(d, COvraRemoteDirView::kIdFilter, "");
        // The listing fails with an error text from the server. The tags in it have to appear in
        // the message as plain characters.
        server_.Script("GET", "/api/machine/tx/dir", Body(R"({"error": "Access <b>denied</b>"})"), 1);
        test::SelectItem(d, COvraRemoteDirView::kIdList, 0);  // SUB
        EXPECT_EQ(d.windowTitle(), "Remote File");
        EXPECT_EQ(ListLines(d, COvraRemoteDirView::kIdList).size(), 4u);
        test::SelectItem(d, COvraRemoteDirView::kIdList, 1);  // Abc.nc, of the top folder
    }});
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    // Had the failed step into SUB been kept, this path would be "SUB\Abc.nc".
    EXPECT_EQ(chooser.CurrentFolder().Text(), u"Abc.nc");
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{"Access <b>denied</b>"}));
}

TEST_F(RemoteChooserDialog, SelectModeTakesATypedNameInTheCurrentFolder)
{
    COvraRemote dialog(Services(station_.registry));
    dialog.SetCallables(station_.client->TransferCallables());
    test::ScriptedModalDialogs chooser;
    // Both steps belong to one opening. The first ends with a refused name, after which the
    // chooser is still open in SUB for the second.
    chooser.Expect({[&](QDialog& d) {
                        EXPECT_FALSE(FindControl(&d, COvraRemoteDirView::kIdName)->isHidden());
                        server_.Script("GET", "/api/machine/rx/dir", Body(R"({"files": []})"), 1);
                        test::SelectItem(d, COvraRemoteDirView::kIdList, 0);  // SUB
                        // The name contains a separator, so it is no single component and cannot
                        // be appended to the folder.
                        test::TypeText(d, COvraRemoteDirView::kIdName, "..\\x");
                        test::ClickControl(d, COvraRemoteDirView::kIdSelect);
                    },
                    [&](QDialog& d) {
                        test::TypeText(d, COvraRemoteDirView::kIdName, "NEW.NC");
                        test::ClickControl(d, COvraRemoteDirView::kIdSelect);
                    }});
    // This answers the second Browse. The openings take their steps in the order of registration.
    chooser.Expect({test::CancelStep()});
    test::RunModal(dialog, {[&](QDialog& d) {
                                test::ClickControl(d, COvraRemote::kIdBrowseUpload);
                                EXPECT_EQ(Text(d, COvraRemote::kIdUploadFile), "SUB\\NEW.NC");
                                test::ClickControl(d, COvraRemote::kIdBrowseUpload);  // Exit keeps the name
                                EXPECT_EQ(Text(d, COvraRemote::kIdUploadFile), "SUB\\NEW.NC");
                            },
                            test::CancelStep()});
    EXPECT_EQ(boxes_.Texts().size(), 1u) << "the name with a separator";
}

TEST_F(RemoteChooserDialog, AListingThatNeverComesEndsInTheTimeOutMessage)
{
    test::LoopbackServer::Options two_threads;
    two_threads.threads = 2;
    FakeOvradncServer slow(Shop(), two_threads);
    // The short limit of 150 milliseconds makes the held listing time out quickly.
    test::RemoteDialogStation station(slow, std::chrono::milliseconds(150));
    slow.HoldReplies("/api/machine/rx/dir");
    // Lets the held replies go however the test ends, even after a failed assertion. It is
    // declared after slow and station, so its destructor runs before theirs.
    struct Release {
        FakeOvradncServer& server;
        ~Release() { server.ReleaseReplies(); }
    } release{slow};

    COvraRemoteDirView chooser;
    chooser.SetListing(station.client->TransferCallables().list_rx, "Mill 1", true);
    // The chooser still opens after the time-out, with an empty list and its plain title, and
    // waits for the user to leave.
    test::RunModal(chooser, {test::CancelStep()});
    EXPECT_EQ(boxes_.Texts(), (std::vector<QString>{"Remote directory listing timed out"}));
    EXPECT_EQ(chooser.windowTitle(), "Remote File");
    EXPECT_TRUE(ListLines(chooser, COvraRemoteDirView::kIdList).empty());
}

TEST_F(RemoteChooserDialog, BrowseAndMachineListAskForThePassword)
{
    // Takes the place of the fixture's accepting check until the end of this test.
    ScopedSettingsPasswordCheck refuse([](int) { return false; });
    COvraRemote dialog(Services(station_.registry));
    dialog.SetCallables(station_.client->TransferCallables());
    // No opening is expected; the object is here to count dialogs.
    test::ScriptedModalDialogs nothing;
    // The handlers are called directly, without a modal run around them.
    dialog.OnInitDialog();
    dialog.OnBrowseDownload();
    dialog.OnBrowseUpload();
    dialog.OnMachineList();
    EXPECT_EQ(nothing.DialogsSeen(), 0);
    // The password comes before the listing, so a refusal leaves the server without a request.
    EXPECT_TRUE(test::RequestsTo(server_, "GET", "/api/machine/tx/dir").empty());
}

}  // namespace
}  // namespace ovra

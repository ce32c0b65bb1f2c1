/*
 * Runs the remote server configuration dialog with typed text, clicks and scripted folder choices,
 * and checks its list lines, its fields and the list it hands back. A test sets the entries first,
 * acts inside RunModal and reads RemoteList afterwards. The fields show the selected entry, and
 * what is typed there reaches the list when the selection moves, when an entry is added or on OK.
 * Deleting an entry or cancelling discards it.
 */
#include "remote/dialogs/remote_server_list_dialog.h"

#include "foundation/edition.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/ip_address_control.h"
#include "tests/support/ui/modal_dialog_runner.h"
#include "tests/support/ui/qt_application.h"
#include "tests/support/ui/scripted_services.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

// The address text must be valid, because make_address throws on bad text.
RemoteServerEntry Entry(const char* address, std::uint16_t port, const char* folder)
{
    RemoteServerEntry entry;
    entry.address = boost::asio::ip::make_address(address);
    entry.port = port;
    entry.path = folder;
    return entry;
}

std::vector<std::string> Lines(const QDialog& dialog)
{
    std::vector<std::string> lines;
    const auto* list = FindControl<QListWidget>(&dialog, COvraConf::kIdList);
    for (int row = 0; list != nullptr && row < list->count(); ++row)
        lines.push_back(list->item(row)->text().toStdString());
    return lines;
}

// Reads fields of different kinds through one helper, including the address control, whose text is
// the whole address.
std::string Text(const QDialog& dialog, int id)
{
    return ControlText(FindControl(&dialog, id)).toStdString();
}

class RemoteServerListDialog : public test::UiTest {
protected:
    // Has to be called before the dialog runs, so that the first entry is there to be selected and
    // shown.
    void Open(std::vector<RemoteServerEntry> list) { dialog_.SetRemoteList(std::move(list)); }

    COvraConf dialog_;
    test::ScriptedMessageBoxes boxes_;
};

TEST_F(RemoteServerListDialog, TypedValuesAreStoredWhenTheSelectionMovesOn)
{
    Open({Entry("192.168.1.20", 80, "/mnt/a/"), Entry("10.0.0.2", 8080, "/mnt/b/")});
    const int result = test::RunModal(dialog_, {[&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "OvraDNC remote configuration");
        EXPECT_EQ(Lines(d), (std::vector<std::string>{"192.168.1.20:80", "10.0.0.2:8080"}));
        EXPECT_EQ(Text(d, COvraConf::kIdFolder), "/mnt/a/");
        EXPECT_EQ(Text(d, COvraConf::kIdAddress), "192.168.1.20");
        EXPECT_EQ(Text(d, COvraConf::kIdPort), "80");
        EXPECT_FALSE(FindControl(&d, COvraConf::kIdAdd)->isEnabled()) << "this edition adds no server";
        EXPECT_TRUE(FindControl(&d, COvraConf::kIdDelete)->isEnabled());

        // Both values belong to entry 0 and are still only text in the fields; the next selection
        // stores them. The port 70000 is above the range and is stored as 65535.
        test::TypeText(d, COvraConf::kIdPort, "70000");
        test::TypeText(d, COvraConf::kIdFolder, "/mnt/c/");
        test::SelectItem(d, COvraConf::kIdList, 1);
        EXPECT_EQ(Lines(d), (std::vector<std::string>{"192.168.1.20:65535", "10.0.0.2:8080"}));
        EXPECT_EQ(Text(d, COvraConf::kIdPort), "8080");
        // An empty port reads as 0. No selection follows, so it is OK that stores it into entry 1.
        test::TypeText(d, COvraConf::kIdPort, "");
        test::PressOk(d);
    }});
    ASSERT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog_.RemoteList(),
              (std::vector<RemoteServerEntry>{Entry("192.168.1.20", 65535, "/mnt/c/"), Entry("10.0.0.2", 0, "/mnt/b/")}));
}

TEST_F(RemoteServerListDialog, DeleteNeedsTwoEntriesAndDropsTheTypedValues)
{
    Open({Entry("10.0.0.1", 81, "/a/"), Entry("10.0.0.2", 82, "/b/")});
    const int result = test::RunModal(dialog_, {[&](QDialog& d) {
        test::TypeText(d, COvraConf::kIdPort, "99");
        test::ClickControl(d, COvraConf::kIdDelete);
        EXPECT_EQ(Lines(d), (std::vector<std::string>{"10.0.0.2:82"}));
        EXPECT_EQ(Text(d, COvraConf::kIdPort), "82");
        // The last remaining entry cannot be deleted.
        EXPECT_FALSE(FindControl(&d, COvraConf::kIdDelete)->isEnabled());
        test::PressOk(d);
    }});
    ASSERT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog_.RemoteList(), (std::vector<RemoteServerEntry>{Entry("10.0.0.2", 82, "/b/")}));
}

TEST_F(RemoteServerListDialog, AddAppendsADefaultEntryOnlyInTheClientEdition)
{
    // The override needs a name: an unnamed object would be destroyed at the semicolon, before the
    // dialog runs.
    const EditionOverride client(3);
    Open({Entry("10.0.0.1", 81, "/a/")});
    test::RunModal(dialog_, {[&](QDialog& d) {
        ASSERT_TRUE(FindControl(&d, COvraConf::kIdAdd)->isEnabled());
        EXPECT_FALSE(FindControl(&d, COvraConf::kIdDelete)->isEnabled());
        test::TypeText(d, COvraConf::kIdPort, "85");
        test::ClickControl(d, COvraConf::kIdAdd);
        // The typed port 85 is stored in the old entry before the new one is appended and
        // selected. The empty folder below belongs to the new entry.
        EXPECT_EQ(Lines(d), (std::vector<std::string>{"10.0.0.1:85", "0.0.0.0:80"}));
        EXPECT_EQ(Text(d, COvraConf::kIdFolder), "");
        EXPECT_TRUE(FindControl(&d, COvraConf::kIdDelete)->isEnabled());
        test::PressCancel(d);
    }});
}

TEST_F(RemoteServerListDialog, BrowseFillsTheFolderWithASeparatorAndCancelKeepsTheList)
{
    test::ScriptedFileDialogs folders;
    // The answers are used in order: the first Browse gets a folder, the second gets an empty
    // list, which stands for a cancelled choice.
    folders.Answer(QStringLiteral("/mnt/chosen"));
    folders.Answer(QStringList{});
    Open({Entry("10.0.0.1", 81, "/mnt/first/"), Entry("10.0.0.2", 82, "/mnt/second/")});
    const int result = test::RunModal(dialog_, {[&](QDialog& d) {
        test::SelectItem(d, COvraConf::kIdList, 1);
        test::ClickControl(d, COvraConf::kIdBrowse);
        // The chosen folder comes without a final separator, and the dialog adds it.
        EXPECT_EQ(Text(d, COvraConf::kIdFolder), "/mnt/chosen/");
        test::ClickControl(d, COvraConf::kIdBrowse);  // cancelled: the text stays
        EXPECT_EQ(Text(d, COvraConf::kIdFolder), "/mnt/chosen/");
        test::PressCancel(d);
    }});
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(folders.Requests().size(), 2u);
    EXPECT_EQ(folders.Requests()[0].folder, "/mnt/first/") << "the first entry's folder, not the selected one's";
    EXPECT_EQ(folders.Requests()[0].title, "Select remote OvraDNC directory");
    // The chosen folder was only in the field, so Cancel leaves the stored path as it was.
    EXPECT_EQ(dialog_.RemoteList()[1].path, "/mnt/second/");
}

TEST_F(RemoteServerListDialog, AnIpv6ServerIsShownAndKeptUnlessANewAddressIsTyped)
{
    Open({Entry("fd00::12", 80, "/a/"), Entry("10.0.0.2", 82, "/b/")});
    test::RunModal(dialog_, {[&](QDialog& d) {
        // The port follows the IPv6 address after a plain colon, without brackets.
        EXPECT_EQ(Lines(d)[0], "fd00::12:80");
        EXPECT_EQ(Text(d, COvraConf::kIdAddress), "fd00::12");
        test::SelectItem(d, COvraConf::kIdList, 1);
        EXPECT_EQ(Text(d, COvraConf::kIdAddress), "10.0.0.2");
        // Going to the IPv4 entry and back stores the fields twice, and the address control
        // changes its form on the way. Neither may alter an address that nobody typed.
        test::SelectItem(d, COvraConf::kIdList, 0);
        test::PressOk(d);
    }});
    EXPECT_EQ(dialog_.RemoteList()[0].address, boost::asio::ip::make_address("fd00::12"));
    EXPECT_EQ(dialog_.RemoteList()[1].address, boost::asio::ip::make_address("10.0.0.2"));

}

// The address control's visible text field (the IPv6 form).
QLineEdit* AddressTextField(QDialog& dialog)
{
    // Fields limited to three characters or fewer are passed over, and so are hidden ones. The
    // result is null while the control shows no such text field.
    auto* control = FindControl<IpAddressControl>(&dialog, COvraConf::kIdAddress);
    for (QLineEdit* field : control->findChildren<QLineEdit*>()) {
        if (!field->isHidden() && field->maxLength() > 3)
            return field;
    }
    return nullptr;
}

TEST_F(RemoteServerListDialog, ATypedAddressOfEitherFamilyIsStoredAndNoAddressKeepsTheOld)
{
    const struct {
        const char* name;
        const char* before;
        QString typed;
        const char* after;
    } cases[] = {
        {"IPv6 over IPv6", "fd00::12", "fd00::99", "fd00::99"},
        {"no address", "fd00::12", "::g", "fd00::12"},
        {"octet too large", "fd00::12", "999.1.1.1", "fd00::12"},
        {"IPv4 typed over IPv6", "fd00::12", "10.1.2.3", "10.1.2.3"},
        {"IPv6 typed over IPv4", "10.0.0.2", "fd00::7", "fd00::7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case keeps the form and text of the previous case out of this one.
        COvraConf dialog;
        dialog.SetRemoteList({Entry(c.before, 80, "/a/")});
        test::RunModal(dialog, {[&](QDialog& d) {
            auto* control = FindControl<IpAddressControl>(&d, COvraConf::kIdAddress);
            if (!control->IsTextForm()) {
                // A hexadecimal letter switches the fields to the text form.
                auto* first = control->findChildren<QLineEdit*>().front();
                first->setFocus();
                first->selectAll();
                // For "fd00::7" this key is the f. It is carried over into the text form, so just
                // the remaining "d00::7" is typed there.
                QTest::keyClick(first, c.typed[0].toLatin1());
                ASSERT_TRUE(control->IsTextForm());
                QTest::keyClicks(AddressTextField(d), c.typed.mid(1));
            } else {
                QLineEdit* field = AddressTextField(d);
                ASSERT_NE(field, nullptr);
                // Selecting everything first makes the typed text replace the old address instead
                // of extending it.
                field->selectAll();
                QTest::keyClicks(field, c.typed);
            }
            test::PressOk(d);
        }});
        ASSERT_EQ(dialog.RemoteList().size(), 1u);
        EXPECT_EQ(dialog.RemoteList()[0].address, boost::asio::ip::make_address(c.after));
    }
}

}  // namespace
}  // namespace ovra

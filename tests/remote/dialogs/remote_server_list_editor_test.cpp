/*
 * Checks the editing rules behind the server list without a dialog: how port and address texts are
 * parsed, how an entry becomes a list line, and how entries are stored, removed and added by
 * index.
 */
#include "remote/dialogs/remote_server_list_editor.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

RemoteServerEntry Entry(const char* address, std::uint16_t port, const char* folder = "/mnt/ovra/")
{
    RemoteServerEntry entry;
    entry.address = boost::asio::ip::make_address(address);
    entry.port = port;
    entry.path = folder;
    return entry;
}

TEST(RemoteServerList, PortTextIsReadSignedAndClamped)
{
    // Leading blanks and a sign are accepted, and reading stops at the first character that is no
    // digit, so " 8080x" gives 8080. No digits at all give 0. The result is held between 0 and
    // 65535, even for a number too long for an integer type.
    const struct {
        std::u16string text;
        std::uint16_t port;
    } cases[] = {
        {u"80", 80},       {u"70000", 65535}, {u"", 0},          {u"-5", 0},          {u"abc", 0},
        {u"65535", 65535}, {u"0", 0},         {u" 8080x", 8080}, {u"+21", 21},        {u"99999999999999999999", 65535},
        {u"x80", 0},       {u"65536", 65535},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoteServerListEditor::ParsePort(c.text), c.port) << std::string(c.text.begin(), c.text.end());
}

TEST(RemoteServerList, AddressTextsOfBothFamiliesAndBadOnes)
{
    EXPECT_EQ(RemoteServerListEditor::ParseAddress("192.168.1.20"), boost::asio::ip::make_address("192.168.1.20"));
    EXPECT_EQ(RemoteServerListEditor::ParseAddress("fd00::12"), boost::asio::ip::make_address("fd00::12"));
    EXPECT_EQ(RemoteServerListEditor::ParseAddress(""), boost::asio::ip::make_address("0.0.0.0"));
    for (const char* bad : {"999.1.1.1", "::g", "1.2.3", "host", "1.2.3.4:80"})
        EXPECT_EQ(RemoteServerListEditor::ParseAddress(bad), std::nullopt) << bad;
}

TEST(RemoteServerList, LinesShowAddressAndPort)
{
    EXPECT_EQ(RemoteServerListEditor::LineText(Entry("192.168.1.20", 80)), u"192.168.1.20:80");
    // The address is written in its shortest form, so the zero groups that were spelled out
    // disappear.
    EXPECT_EQ(RemoteServerListEditor::LineText(Entry("fd00:0:0::12", 8080)), u"fd00::12:8080");
}

TEST(RemoteServerList, StoringKeepsAnAddressNobodyTypedAndOneThatIsNoAddress)
{
    RemoteServerListEditor editor;
    editor.SetRemoteList({Entry("fd00::12", 80), Entry("10.0.0.1", 81)});
    // The nullopt means that nobody typed an address: folder and port change, the address stays.
    editor.StoreEntry(0, {u"/srv/a/", std::nullopt, u"82"});
    EXPECT_EQ(editor.List()[0], Entry("fd00::12", 82, "/srv/a/"));
    editor.StoreEntry(0, {u"/srv/a/", std::string("::g"), u"82"});
    EXPECT_EQ(editor.List()[0].address, boost::asio::ip::make_address("fd00::12"));
    editor.StoreEntry(0, {u"/srv/a/", std::string("10.1.2.3"), u"82"});
    EXPECT_EQ(editor.List()[0].address, boost::asio::ip::make_address("10.1.2.3"));
    // An index past the end is ignored and does not lengthen the list.
    editor.StoreEntry(5, {u"x", std::string("1.1.1.1"), u"1"});  // no such entry
    EXPECT_EQ(editor.Size(), 2u);

    // With two entries the valid indexes are 0 and 1, so 2 removes nothing.
    EXPECT_FALSE(editor.Remove(2));
    EXPECT_TRUE(editor.Remove(0));
    EXPECT_EQ(editor.Lines(), (std::vector<std::u16string>{u"10.0.0.1:81"}));
    editor.Add();
    EXPECT_EQ(editor.Lines().back(), u"0.0.0.0:80");
}

}  // namespace
}  // namespace ovra

/*
 * Fixes the default values and the copy and move behaviour of the transfer and machine settings.
 * The default answers are checked byte for byte, since they carry control characters and line
 * feeds that an edited literal could lose. The move tests require emptied sources. The
 * configuration set must insert an entry on first access, return that same entry afterwards and
 * throw for an invalid specifier.
 */
#include "machines/config/dnc_configuration.h"

#include "foundation/caret_text.h"
#include "machines/config/machine_configuration.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace ovra {
namespace {

TEST(DncConfiguration, DefaultAnswerProgramsAreByteExact)
{
    const DncConfiguration d;
    const struct {
        const std::string& text;
        // Control bytes are single characters: the hex escape 0E ends at the blank after it, so
        // NOT stays plain text.
        std::string bytes;
    } answers[] = {
        {d.reply_not_found, std::string("%\nO6666\n(\x0E NOT FOUND)\n%\n")},
        {d.reply_received_good, std::string("%\nO6666\n(REC GOOD \x0E \x0C \x0B)\n%\n")},
        {d.reply_received_error, "%\nO6666\n(REC ERROR)\n%\n"},
        {d.reply_dh, "%\nO6666\n"},
        {d.hold_reply, "%\nO6666\n(FILE IS ON HOLD DUE TO UPLOAD)\n%\n"},
        {d.tape_start, "%"},
        {d.tape_end, "%\n"},
    };
    for (const auto& a : answers)
        EXPECT_EQ(EncodeCaretText(a.text), EncodeCaretText(a.bytes));
    // The lengths are taken from the raw texts, independently of the encoded comparison above. The
    // first is 2 + 6 + 14 + 2 = 24: the percent line, the number line, the bracketed line and the
    // closing percent line, with their line feeds.
    EXPECT_EQ(d.reply_not_found.size(), 24u);
    EXPECT_EQ(d.reply_received_good.size(), 27u);
    EXPECT_EQ(d.reply_received_error.size(), 22u);
    EXPECT_EQ(d.reply_dh.size(), 8u);
    EXPECT_EQ(d.hold_reply.size(), 42u);
}

TEST(DncConfiguration, DefaultSettings)
{
    const DncConfiguration d;
    EXPECT_EQ(d.serial[0], (DncSerialPort{9600, -1}));
    EXPECT_EQ(d.serial[1], (DncSerialPort{9600, -1}));
    EXPECT_EQ(d.command_settings.port, 8193);
    EXPECT_EQ(d.command_settings.value_t, 10);
    EXPECT_EQ(d.command_settings.value_r, 10);
    EXPECT_TRUE(d.command_settings.enabled);
    EXPECT_TRUE(d.command_settings.commands.empty());
    EXPECT_EQ(d.command_settings.address.to_string(), "0.0.0.0");
    EXPECT_EQ(d.text_quad.port, 7878);
    EXPECT_EQ(d.setting_map.port, 502);
    EXPECT_EQ(d.setting_map.unit, 1);
    EXPECT_EQ(d.setting_map.ids, (std::set<std::uint16_t>{54}));
    EXPECT_TRUE(d.setting_map.enabled);
    EXPECT_TRUE(d.url_setting_a.url.empty());
    EXPECT_EQ(d.url_setting_a.value_r, 10);
    EXPECT_EQ(d.url_setting_b.value_r, 10);
    EXPECT_TRUE(d.hold_enabled);
    EXPECT_TRUE(d.upload_marker);
    EXPECT_EQ(d.connection_kind, ConnectionKind::Corla);
    EXPECT_FALSE(d.char_qu.has_value());
    EXPECT_FALSE(d.char_xn.has_value());
    EXPECT_EQ(d.value_rg, 32);
    EXPECT_EQ(d.value_tb, 32734);
    EXPECT_EQ(d.value_rp, 2);
    EXPECT_EQ(d.value_mc, 1);
    EXPECT_EQ(d.value_sl, 5);
    EXPECT_EQ(d.value_un, 2);
    EXPECT_EQ(d.value_rx, (std::array<std::int32_t, 2>{2, 0}));
    EXPECT_EQ(d.digit_hh, (std::array<std::uint8_t, 2>{1, 1}));
    // The flags are joined into one expression, so a failure here does not tell which default
    // changed.
    EXPECT_TRUE(d.flag_mn && d.flag_xe && d.flag_ne_0 && d.flag_ne_1 && d.flag_nc);
    EXPECT_FALSE(d.flag_nd || d.flag_of || d.flag_rg_greater || d.flag_og || d.flag_uh);
}

TEST(DncConfiguration, TransferBlocksTakeTheirVariantDefaults)
{
    // Both blocks have the same member names but separate defaults, so a value changed for one
    // must not spill over into the other.
    const DncConfiguration d;
    EXPECT_EQ(d.transmit.text_2, "O5555");
    EXPECT_EQ(d.transmit.text_4, "X5555");
    EXPECT_EQ(d.transmit.text_6, "X");
    EXPECT_EQ(d.transmit.flag_2, 0);
    EXPECT_EQ(d.receive.text_2, "");
    EXPECT_EQ(d.receive.text_4, "Y5555");
    EXPECT_EQ(d.receive.text_6, "O");
    EXPECT_EQ(d.receive.flag_2, 1);
}

TEST(DncConfiguration, CopyKeepsListsAndMoveEmptiesTheSource)
{
    DncConfiguration source;
    source.command_settings.commands.push_back(DncCommand{1, 2, 3, 4, MachineUpdate(5)});
    // Replaces the state set by the MachineUpdate constructor, so the copy is shown to carry a
    // changed value and not a fresh default.
    source.command_settings.commands.back().update.state = StateId(7, StateKind::Terminating);
    source.setting_map.ids = {54, 60};
    source.url_setting_a.url = boost::urls::url("http://srv/a");
    source.download_folder = "D:\\DNC";

    const DncConfiguration copy(source);
    EXPECT_EQ(copy.command_settings.commands.size(), 1u);
    EXPECT_EQ(copy.command_settings.commands[0].update.state, StateId(7, StateKind::Terminating));
    EXPECT_EQ(source.command_settings.commands.size(), 1u);
    EXPECT_EQ(copy.setting_map.ids, source.setting_map.ids);
    EXPECT_EQ(copy.url_setting_a.url.buffer(), "http://srv/a");

    DncConfiguration target;
    // The target already holds defaults, so move assignment has to overwrite existing members
    // instead of building new ones.
    target = std::move(source);
    EXPECT_EQ(target.command_settings.commands.size(), 1u);
    EXPECT_EQ(target.command_settings.commands[0].trigger_4, 4u);
    EXPECT_EQ(target.setting_map.ids, (std::set<std::uint16_t>{54, 60}));
    EXPECT_EQ(target.download_folder, "D:\\DNC");
    // The standard promises no more than a valid state for a moved-from set, so the emptiness
    // required here is a stronger rule of this type.
    EXPECT_TRUE(source.command_settings.commands.empty());  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(source.setting_map.ids.empty());
}

TEST(DncConfiguration, ConnectionKindWords)
{
    const std::pair<int, std::string_view> words[] = {
        {0, "Corla"}, {1, "Wireless"}, {2, "FTP"},   {3, "Serial"}, {4, "USB"},     {5, "TROV"},
        {6, "Merrin"}, {7, "FOCAS"},  {8, "User"},  {9, "Unknown"}, {255, "Unknown"},
    };
    for (const auto& [value, word] : words)
        EXPECT_EQ(ConnectionKindWord(static_cast<ConnectionKind>(value)), word) << value;
}

TEST(MachineUpdate, ANewUpdateNamesTheNoMonitorState)
{
    const MachineUpdate update(5);
    EXPECT_EQ(update.kind, 5u);
    EXPECT_EQ(update.state, StateId(0, StateKind::NoMonitor));
}

TEST(MachineTextTables, NewRecordAndMovedFromRecord)
{
    MachineTextTables tables;
    EXPECT_EQ(tables.separator, ',');
    EXPECT_EQ(tables.extension, ".RDC");
    EXPECT_EQ(tables.first_number, 1);
    EXPECT_EQ(tables.second_number, -1);
    EXPECT_EQ(tables.switches, (std::array<std::uint8_t, 8>{}));

    // A long text lives on the heap and can be moved by handing over its buffer, while a
    // one-character text usually sits inside the string object and is copied. The source must end
    // up empty in both cases.
    tables.first_texts[11] = "a rather long text that does not fit a small string";
    tables.second_texts[0] = "x";
    tables.text_b = "another text long enough to live on the heap";
    const MachineTextTables moved(std::move(tables));
    EXPECT_EQ(moved.first_texts[11], "a rather long text that does not fit a small string");
    EXPECT_EQ(moved.second_texts[0], "x");
    EXPECT_TRUE(tables.first_texts[11].empty());  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(tables.second_texts[0].empty());
    EXPECT_TRUE(tables.text_b.empty());
    // The default .RDC is cleared too: a moved-from record does not return to its defaults.
    EXPECT_TRUE(tables.extension.empty());
}

TEST(MachineConfigurationSet, IndexInsertsOnceAndRejectsInvalidSpecifiers)
{
    MachineConfigurationSet set;
    MachineConfiguration& first = set[MachineSpecifier(2, 3, 4)];
    EXPECT_EQ(first.name, "");
    first.name = "Mill";
    EXPECT_EQ(set.machines.size(), 1u);
    // Comparing addresses proves that the second lookup returns the existing entry, with the name
    // set above, and not an equal copy.
    EXPECT_EQ(&set[MachineSpecifier(2, 3, 4)], &first);
    EXPECT_EQ(set.machines.size(), 1u);

    try {
        // The specifier has to be rejected before an entry is inserted, as the count checked after
        // the catch must still be 1.
        set[MachineSpecifier(2, 3, 8)];
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Machine specifier is invalid");
    }
    EXPECT_EQ(set.machines.size(), 1u);
}

TEST(MachineConfigurationSet, MoveLeavesTheSourceEmpty)
{
    MachineConfigurationSet source;
    source[MachineSpecifier(0, 0, 0)].name = "A";
    const MachineConfigurationSet moved(std::move(source));
    // at() works on the const set and throws when the key is absent, where operator[] on a map
    // would insert an entry.
    EXPECT_EQ(moved.machines.at(MachineSpecifier(0, 0, 0)).name, "A");
    EXPECT_TRUE(source.machines.empty());  // NOLINT(bugprone-use-after-move)
}

}  // namespace
}  // namespace ovra

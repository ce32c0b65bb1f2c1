/*
 * Turns configuration records into flat lists of text lines, so that tests can compare whole
 * records and still see which member differs. DumpDnc feeds the members one by one to a collector
 * that formats them, DumpDncSet puts each machine's address before those lines, and
 * DumpDifferences compares two such lists without regard to their order. The member names in the
 * lines are typed by hand and have to be unique within a record, since a line is all that a
 * difference shows.
 */
#include "tests/machines/dnc_dump.h"

#include "foundation/caret_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

namespace ovra::test {
namespace {

// Collects the lines in call order; Take ends its use.
class Dump {
public:
    void Text(std::string_view name, std::string_view value) { lines_.push_back(fmt::format("{}={}", name, EncodeCaretText(value))); }
    template <typename T>
    void Number(std::string_view name, T value)
    {
        // The cast gives flags, enums and one-byte integers the same numeric form: true prints as
        // 1, and a char holding 'A' would print as 65, not as the letter. A fraction would be cut
        // off, so floating values need another method.
        lines_.push_back(fmt::format("{}={}", name, static_cast<long long>(value)));
    }
    void Char(std::string_view name, std::optional<char> value)
    {
        // An optional without a value gets a word of its own, so it does not look like an empty
        // text.
        lines_.push_back(fmt::format("{}={}", name, value ? EncodeCaretChar(*value) : "(absent)"));
    }
    void Request(std::string_view block, const RemoteRequestSettings& r)
    {
        // A string_view cannot be joined to a literal with +, hence the copy. The block name keeps
        // the two uses apart, as in `transmit.text_1` and `receive.text_1`.
        const std::string p(block);
        Text(p + ".text_1", r.text_1);
        Text(p + ".text_2", r.text_2);
        Text(p + ".text_3", r.text_3);
        Text(p + ".text_4", r.text_4);
        Text(p + ".text_5", r.text_5);
        Text(p + ".text_6", r.text_6);
        Number(p + ".flag_1", r.flag_1);
        Text(p + ".text_7", r.text_7);
        Text(p + ".text_8", r.text_8);
        Text(p + ".text_9", r.text_9);
        Text(p + ".text_10", r.text_10);
        Text(p + ".text_11", r.text_11);
        Text(p + ".text_12", r.text_12);
        Text(p + ".text_13", r.text_13);
        Number(p + ".flag_2", r.flag_2);
        Number(p + ".flag_3", r.flag_3);
        Text(p + ".text_14", r.text_14);
        Text(p + ".text_15", r.text_15);
        Number(p + ".value_p", r.value_p);
        Number(p + ".value_c", r.value_c);
    }
    // Moves the lines out and leaves the collector in an unspecified state, so this has to be the
    // last call on it.
    std::vector<std::string> Take() { return std::move(lines_); }

private:
    std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> DumpDnc(const DncConfiguration& d)
{
    Dump o;
    // A member added to the record needs its own line in this function; without one, two records
    // that differ only in that member dump alike.
    o.Text("download_folder", d.download_folder);
    o.Text("upload_folder", d.upload_folder);
    o.Text("third_folder", d.third_folder);
    o.Text("reply_not_found", d.reply_not_found);
    o.Text("reply_received_good", d.reply_received_good);
    o.Text("reply_received_error", d.reply_received_error);
    o.Text("text_pd", d.text_pd);
    o.Text("text_pv", d.text_pv);
    o.Text("text_pp", d.text_pp);
    o.Text("reply_dh", d.reply_dh);
    o.Text("text_s1", d.text_s1);
    o.Text("text_da", d.text_da);
    o.Text("text_dz", d.text_dz);
    o.Text("dd_folder", d.dd_folder);
    o.Text("dd_text", d.dd_text);
    o.Text("tape_start", d.tape_start);
    o.Text("tape_end", d.tape_end);
    o.Text("text_rs", d.text_rs);
    o.Text("text_re", d.text_re);
    o.Text("text_si", d.text_si);
    o.Text("text_rf", d.text_rf);
    o.Char("char_qu", d.char_qu);
    o.Char("char_xn", d.char_xn);
    o.Number("value_rg", d.value_rg);
    o.Number("value_nu", d.value_nu);
    o.Number("value_tb", d.value_tb);
    o.Number("value_tp", d.value_tp);
    o.Number("value_rp", d.value_rp);
    o.Number("value_do", d.value_do);
    o.Number("value_ol", d.value_ol);
    o.Number("connection_kind", d.connection_kind);
    o.Number("digit_cd", d.digit_cd);
    o.Number("end_of_block", d.end_of_block);
    o.Number("digit_hh[0]", d.digit_hh[0]);
    o.Number("digit_hh[1]", d.digit_hh[1]);
    o.Number("digit_cm", d.digit_cm);
    o.Number("mode_gr", d.mode_gr);
    o.Number("value_mc", d.value_mc);
    // The pairs hold copies of the flags and views of string literals, so nothing in the table can
    // dangle.
    const std::pair<std::string_view, bool> flags[] = {
        {"flag_mn", d.flag_mn}, {"flag_nd", d.flag_nd}, {"flag_ad", d.flag_ad},
        {"flag_f0", d.flag_f0}, {"flag_lo", d.flag_lo}, {"flag_xe", d.flag_xe},
        {"flag_ms", d.flag_ms}, {"flag_se", d.flag_se}, {"flag_no", d.flag_no},
        {"flag_sp", d.flag_sp}, {"flag_sc", d.flag_sc}, {"flag_dn", d.flag_dn},
        {"flag_ix", d.flag_ix}, {"flag_an", d.flag_an}, {"flag_px", d.flag_px},
        {"flag_ou", d.flag_ou}, {"flag_od", d.flag_od}, {"flag_mp", d.flag_mp},
        {"flag_c1", d.flag_c1}, {"flag_cp", d.flag_cp}, {"flag_ec", d.flag_ec},
        {"flag_p2", d.flag_p2}, {"flag_qe", d.flag_qe}, {"flag_sa", d.flag_sa},
        {"flag_rg_greater", d.flag_rg_greater}, {"flag_rg_less", d.flag_rg_less},
        {"flag_ne_0", d.flag_ne_0}, {"flag_ne_1", d.flag_ne_1}, {"flag_of", d.flag_of},
    };
    for (const auto& [name, value] : flags)
        o.Number(name, value);
    o.Number("value_pb[0]", d.value_pb[0]);
    o.Number("value_pb[1]", d.value_pb[1]);
    o.Number("value_th", d.value_th);
    o.Number("value_np", d.value_np);
    // The index is part of the name, so a changed element shows up under its own position, such as
    // `value_fs[2]`.
    for (std::size_t i = 0; i < d.value_fs.size(); ++i)
        o.Number(fmt::format("value_fs[{}]", i), d.value_fs[i]);
    for (std::size_t i = 0; i < d.value_rx.size(); ++i)
        o.Number(fmt::format("value_rx[{}]", i), d.value_rx[i]);
    o.Number("value_sl", d.value_sl);
    o.Number("value_dy", d.value_dy);
    o.Number("flag_uh", d.flag_uh);
    o.Number("flag_ut", d.flag_ut);
    o.Number("flag_nh", d.flag_nh);
    o.Number("value_fp", d.value_fp);
    o.Number("value_ip", d.value_ip);
    for (std::size_t i = 0; i < d.serial.size(); ++i) {
        o.Number(fmt::format("serial[{}].baud", i), d.serial[i].baud);
        o.Number(fmt::format("serial[{}].port_index", i), d.serial[i].port_index);
    }
    o.Number("value_un", d.value_un);
    o.Number("flag_nc", d.flag_nc);
    o.Number("upload_marker", d.upload_marker);

    const DncCommandSettings& cs = d.command_settings;
    o.Number("command_settings.value_m", cs.value_m);
    o.Text("command_settings.address", cs.address.to_string());
    o.Number("command_settings.port", cs.port);
    o.Number("command_settings.value_t", cs.value_t);
    o.Number("command_settings.value_r", cs.value_r);
    o.Number("command_settings.enabled", cs.enabled);
    for (std::size_t i = 0; i < cs.commands.size(); ++i) {
        const DncCommand& c = cs.commands[i];
        // One line carries all seven values of a command, so a change in one of them reports the
        // whole command. The cast prints the state's kind as its number.
        o.Text(fmt::format("command_settings.commands[{}]", i),
               fmt::format("{},{},{},{} kind {} state {}/{}", c.trigger_1, c.trigger_2, c.trigger_3, c.trigger_4,
                           c.update.kind, c.update.state.index, static_cast<int>(c.update.state.kind)));
    }
    o.Text("url_setting_a.url", d.url_setting_a.url.buffer());
    o.Number("url_setting_a.value_r", d.url_setting_a.value_r);
    o.Text("url_setting_a.text_i", d.url_setting_a.text_i);
    o.Text("text_quad.address", d.text_quad.address.to_string());
    o.Number("text_quad.port", d.text_quad.port);
    o.Text("text_quad.text_e", d.text_quad.text_e);
    o.Text("text_quad.text_f", d.text_quad.text_f);
    o.Text("text_quad.text_s", d.text_quad.text_s);
    o.Text("text_quad.text_r", d.text_quad.text_r);
    o.Text("url_setting_b.url", d.url_setting_b.url.buffer());
    o.Number("url_setting_b.value_r", d.url_setting_b.value_r);
    o.Text("url_setting_b.text_i", d.url_setting_b.text_i);
    o.Text("setting_map.address", d.setting_map.address.to_string());
    o.Number("setting_map.port", d.setting_map.port);
    o.Number("setting_map.unit", d.setting_map.unit);
    // Joins the ids into one line: 3 and 7 give `3,7`, and no ids give an empty text, so the line
    // is there in either case. The comma depends on `ids` being non-empty, which holds after the
    // first id because a number prints at least one digit.
    std::string ids;
    for (std::uint16_t id : d.setting_map.ids)
        ids += fmt::format("{}{}", ids.empty() ? "" : ",", id);
    o.Text("setting_map.ids", ids);
    o.Number("setting_map.enabled", d.setting_map.enabled);
    o.Request("transmit", d.transmit);
    o.Request("receive", d.receive);
    o.Text("hold_text_he", d.hold_text_he);
    o.Text("hold_reply", d.hold_reply);
    o.Number("hold_enabled", d.hold_enabled);
    o.Number("flag_og", d.flag_og);
    o.Text("text_underscore", d.text_underscore);
    return o.Take();
}

std::vector<std::string> DumpDncSet(const MachineConfigurationSet& set)
{
    std::vector<std::string> lines;
    for (const auto& [machine, configuration] : set.machines) {
        // Server 0, group 1 and channel 2 give `0:1,2 ` with a closing space. Without this prefix
        // the same member of two machines could not be told apart once DumpDifferences has sorted
        // the lines.
        const std::string address =
            fmt::format("{}:{},{} ", machine.Server(), machine.Group(), machine.Channel());
        // The name belongs to the machine's configuration and not to its DNC record, so DumpDnc
        // does not write it; it is encoded here in the same way as the other texts.
        lines.push_back(address + "name=" + EncodeCaretText(configuration.name));
        // The loop keeps the returned vector alive until it ends, so `line` may refer into it.
        for (std::string& line : DumpDnc(configuration.dnc))
            lines.push_back(address + line);
    }
    return lines;
}

std::vector<std::string> DumpDifferences(const std::vector<std::string>& expected,
                                         const std::vector<std::string>& actual)
{
    // std::set_difference needs both ranges sorted, and the parameters are const, so copies are
    // sorted.
    std::vector<std::string> sorted_expected = expected;
    std::vector<std::string> sorted_actual = actual;
    std::sort(sorted_expected.begin(), sorted_expected.end());
    std::sort(sorted_actual.begin(), sorted_actual.end());
    std::vector<std::string> missing;
    std::vector<std::string> extra;
    // Repeated lines are matched one for one: a line found three times in `expected` and once in
    // `actual` is reported twice.
    std::set_difference(sorted_expected.begin(), sorted_expected.end(), sorted_actual.begin(), sorted_actual.end(),
                        std::back_inserter(missing));
    std::set_difference(sorted_actual.begin(), sorted_actual.end(), sorted_expected.begin(), sorted_expected.end(),
                        std::back_inserter(extra));
    std::vector<std::string> differences;
    // A changed member appears on both sides: `value_rg=1` against `value_rg=2` gives
    // `-value_rg=1` and `+value_rg=2`. All the minus lines come first, each group in sorted order,
    // so the two halves of a change need not be neighbours.
    for (const std::string& line : missing)
        differences.push_back("-" + line);
    for (const std::string& line : extra)
        differences.push_back("+" + line);
    return differences;
}

}  // namespace ovra::test

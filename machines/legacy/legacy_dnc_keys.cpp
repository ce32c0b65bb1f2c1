/*
 * Applies single key lines of the legacy DNC file to a machine's record. ApplyLegacyDncLine takes
 * the first three characters as the key, finds the matching action in a table that is built once,
 * and runs it on the rest of the line. Actions write straight through the references in
 * LegacyDncTarget, so lines take effect in the order they are applied: some keys share a member
 * and the last one wins, and "CZ:" has an effect on later "TE:" lines alone. The small value
 * readers at the top decide how damaged text reads, which is why no action reports failure; bad
 * URLs and the folder check go to the log if there is one.
 */
#include "machines/legacy/legacy_dnc_keys.h"

#include "foundation/caret_text.h"
#include "foundation/checked_parse.h"
#include "foundation/text_conversion.h"
#include "machines/config/dnc_configuration.h"
#include "machines/log/logger.h"
#include "machines/config/server_path_map.h"

#include <boost/url/parse.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <utility>

namespace ovra {
namespace {

// Holds nothing but references and views into the caller's line, so it lives no longer than the
// call that builds it. An action has to copy whatever it wants to keep.
struct LineContext {
    std::string_view key;
    const LegacyDncTarget& target;
    const LegacyDncLineSource& source;

    // The context is passed as const, but that does not reach through the reference: actions get a
    // writable record.
    DncConfiguration& dnc() const { return target.dnc; }

    std::string Where() const
    {
        std::string where(key);
        if (!source.where.empty()) {
            where += " in ";
            where += source.where;
        }
        return where;
    }
};

using KeyAction = std::function<void(const LineContext&, std::string_view value)>;
using KeyTable = std::unordered_map<std::string_view, KeyAction>;

// Value syntaxes. The file was written by a program that read a value's
// "first character" even from an empty value, where it is the terminating
// NUL; First gives that NUL instead of reading past the end.

char First(std::string_view value)
{
    return value.empty() ? '\0' : value.front();
}

// The character code minus '0', without a range check; bytes 0x80-0xFF count
// as negative, as a signed char does.
int Digit(std::string_view value)
{
    // '7' gives 7 and ':' gives 10, while an empty value gives 0 - 48 = -48. Callers must cope
    // with results outside 0-9.
    return static_cast<signed char>(First(value)) - '0';
}

// Looks at the first character alone: "10" is true, but " 1" is false because blanks are not
// skipped here as Number skips them.
bool Flag(std::string_view value)
{
    return First(value) == '1';
}

// atoi: blanks and a sign, then digits; saturates instead of overflowing.
std::int32_t Number(std::string_view value)
{
    return ParseInt32(value).value;
}

// `comma` must be the position of a comma in `value`. If it is the last character, the rest is
// empty and reads as 0. Digits end at the next comma, so "3,1,50" with comma 1 gives 1.
std::int32_t NumberAfterComma(std::string_view value, std::size_t comma)
{
    return Number(value.substr(comma + 1));
}

// The server's folders are Windows paths in its ANSI code page.
std::string ServerPathText(std::string_view value)
{
    // Folder paths are the one kind of text converted to UTF-8 here; the other text keys keep
    // their bytes or go through caret decoding.
    return ToUtf8(FromWindows1252(value));
}

// Stores a folder and reports it when OVRADNC_PATHMAP gives it no local folder.
void SetFolder(const LineContext& c, std::string& member, std::string_view value)
{
    // The server's own path is what gets stored. LocalServerPath runs afterwards for its log
    // report and its result is dropped, so without a log the check is skipped altogether.
    member = ServerPathText(value);
    if (c.source.log)
        LocalServerPath(member, *c.source.log, c.Where());
}

// An IPv6 text, else an IPv4 dotted-decimal text, else 0.0.0.0.
boost::asio::ip::address Address(std::string_view value)
{
    if (value.find('\0') != std::string_view::npos)
        return {};
    boost::system::error_code ec;
    // The overload with an error code is needed because the other one throws on malformed text,
    // and a value must never end the reading.
    const boost::asio::ip::address address = boost::asio::ip::make_address(std::string(value), ec);
    return ec ? boost::asio::ip::address{} : address;
}

// A URI reference; anything else leaves the URL empty and is logged, so a
// damaged line costs only this setting.
void SetUrl(const LineContext& c, boost::urls::url& url, std::string_view value)
{
    // The parse result merely points into `value`; the assignment below makes the copy that
    // outlives the line. An empty value is a valid relative reference, so it empties the URL
    // without a log entry.
    const auto parsed = boost::urls::parse_uri_reference(value);
    if (parsed) {
        url = *parsed;
        return;
    }
    // Drops a URL that an earlier line with the same key may have set, so a bad line does not
    // leave the old one in force.
    url.clear();
    if (c.source.log) {
        std::string message = "The URL \"";
        message += value;
        message += "\" is not valid and is left empty (";
        message += c.Where();
        message += ')';
        c.source.log->LogError(message);
    }
}

// The code is an index, and the table is not in ascending order: the last two entries are 110 and
// 150. As the code comes from Digit, the characters after '9' reach the upper entries: ':' is 10
// and gives 115200, '=' is 13 and gives 150.
std::int32_t BaudOfCode(int code)
{
    static constexpr std::array<std::int32_t, 14> kBauds = {300,   600,   1200,   2400,   4800, 9600, 19200,
                                                            38400, 57600, 76800, 115200, 153600, 110, 150};
    // Covers the empty value too, whose code is -48.
    if (code < 0 || code >= static_cast<int>(kBauds.size()))
        return 9600;
    return kBauds[static_cast<std::size_t>(code)];
}

// "!C:": seven numbers as sscanf "%u,%u,%u,%lu,%u,%u,%u" reads them (each may
// be led by blanks and a sign; the commas must follow the digits directly).
// A line with fewer adds nothing.
void AddCommand(DncCommandSettings& settings, std::string_view value)
{
    std::array<std::uint32_t, 7> n{};
    for (std::size_t i = 0; i < n.size(); ++i) {
        // `read.length` is the number of characters consumed and 0 if there was no number. Cutting
        // them off leaves `value` at the separator, so "1 ,2" fails: a blank stands where the
        // comma has to be.
        const CheckedInteger<std::uint32_t> read = ParseUInt32(value);
        if (read.length == 0)
            return;
        n[i] = read.value;
        value.remove_prefix(read.length);
        // Six commas are required, one after each number but the last. Text after the seventh
        // number is ignored.
        if (i + 1 < n.size()) {
            if (value.empty() || value.front() != ',')
                return;
            value.remove_prefix(1);
        }
    }
    DncCommand command;
    // The first three triggers keep their low 16 bits, so 65537 becomes 1; the fourth keeps all
    // 32.
    command.trigger_1 = static_cast<std::uint16_t>(n[0]);
    command.trigger_2 = static_cast<std::uint16_t>(n[1]);
    command.trigger_3 = static_cast<std::uint16_t>(n[2]);
    command.trigger_4 = n[3];
    command.update = MachineUpdate(n[4]);
    // The last two numbers matter for update codes 5 and 6 alone, yet they must be present for any
    // code or the line is dropped above. The kind is the low byte of the sixth number, so 258
    // counts as 2, and a kind other than the two listed gets index 0.
    if (n[4] == 5 || n[4] == 6) {
        const auto kind = static_cast<StateKind>(n[5] & 0xFFu);
        const bool listed = kind == StateKind::Terminating || kind == StateKind::Standard;
        command.update.state = StateId(listed ? static_cast<std::uint16_t>(n[6]) : 0, kind);
    }
    // Lines add up instead of replacing each other. Nothing here empties the list, so applying the
    // same file twice to one record doubles its commands.
    settings.commands.push_back(std::move(command));
}

// "BC:": every part between commas (a run of commas is one separator) as a
// number; an empty part gives 0, so an empty value gives the one id 0.
void SetIds(std::set<std::uint16_t>& ids, std::string_view value)
{
    // Unlike the commands, a new line replaces the whole set. "3,,7" inserts 3, skips both commas
    // and inserts 7; "3," ends with an empty part and gives 0 and 3. The set merges duplicates,
    // and each number keeps its low 16 bits.
    ids.clear();
    for (;;) {
        ids.insert(static_cast<std::uint16_t>(Number(value)));
        const std::size_t comma = value.find(',');
        if (comma == std::string_view::npos)
            break;
        const std::size_t next = value.find_first_not_of(',', comma);
        value = next == std::string_view::npos ? std::string_view{} : value.substr(next);
    }
}

// Calls name Member explicitly, because a lambda converts to the function pointer `apply` only
// when its type does not have to be deduced. The lambdas must therefore capture nothing.
template <typename Member>
void AddMembers(KeyTable& table, std::initializer_list<std::pair<std::string_view, Member DncConfiguration::*>> keys,
                void (*apply)(Member&, std::string_view))
{
    for (const auto& entry : keys) {
        // emplace keeps an entry that is already there, so a key registered twice would keep its
        // first action without any notice.
        table.emplace(entry.first, [member = entry.second, apply](const LineContext& c, std::string_view v) {
            apply(c.dnc().*member, v);
        });
    }
}

using RequestText = std::string RemoteRequestSettings::*;

// Two member pointers are chained: `block` picks the transmit or receive settings and `member` the
// text within them, so both directions share one action. The bytes are stored undecoded.
void AddRequestTexts(KeyTable& table, RemoteRequestSettings DncConfiguration::*block,
                     std::initializer_list<std::pair<std::string_view, RequestText>> keys)
{
    for (const auto& entry : keys) {
        table.emplace(entry.first, [block, member = entry.second](const LineContext& c, std::string_view v) {
            (c.dnc().*block).*member = std::string(v);
        });
    }
}

// The map's keys are views, so every key has to be a string literal or other text that lives as
// long as the program.
KeyTable BuildKeyTable()
{
    using D = DncConfiguration;
    using R = RemoteRequestSettings;
    KeyTable t;

    AddMembers<std::string>(t,
                            {{"PD:", &D::text_pd},
                             {"PV:", &D::text_pv},
                             {"PP:", &D::text_pp},
                             {"S1:", &D::text_s1},
                             {"DA:", &D::text_da},
                             {"DZ:", &D::text_dz},
                             {"SI:", &D::text_si},
                             {"HE:", &D::hold_text_he}},
                            [](std::string& m, std::string_view v) { m = std::string(v); });
    // Same shape as the group above, but these texts pass through DecodeCaretText before they are
    // stored.
    AddMembers<std::string>(t,
                            {{"BI:", &D::reply_not_found},
                             {"RO:", &D::reply_received_good},
                             {"RB:", &D::reply_received_error},
                             {"DH:", &D::reply_dh},
                             {"HM:", &D::hold_reply},
                             {"__:", &D::text_underscore},
                             {"TS:", &D::tape_start},
                             {"RS:", &D::text_rs},
                             {"RE:", &D::text_re}},
                            [](std::string& m, std::string_view v) { m = DecodeCaretText(v); });
    AddMembers<std::optional<char>>(t, {{"QU:", &D::char_qu}, {"XN:", &D::char_xn}},
                                    [](std::optional<char>& m, std::string_view v) { m = ParseCaretChar(std::move(v)); });
    AddMembers<std::int32_t>(t,
                             {{"TB:", &D::value_tb},
                              {"MC:", &D::value_mc},
                              {"TH:", &D::value_th},
                              {"SL:", &D::value_sl},
                              {"DY:", &D::value_dy}},
                             [](std::int32_t& m, std::string_view v) { m = Number(v); });
    // The members have 64 bits but the reader has 32, so larger numbers stop at 2147483647.
    AddMembers<std::int64_t>(t, {{"RP:", &D::value_rp}, {"DO:", &D::value_do}},
                             [](std::int64_t& m, std::string_view v) { m = Number(v); });
    // Digit's result is cut to a byte without a range check: '3' stores 3, an empty value stores
    // 256 - 48 = 208.
    AddMembers<std::uint8_t>(t, {{"CD:", &D::digit_cd}, {"EB:", &D::end_of_block}, {"CM:", &D::digit_cm}},
                             [](std::uint8_t& m, std::string_view v) { m = static_cast<std::uint8_t>(Digit(v)); });
    // Each line sets its flag both ways: a value starting with '1' turns it on and any other value
    // turns it off, so a later line can undo an earlier one.
    AddMembers<bool>(t,
                     {{"MN:", &D::flag_mn}, {"ND:", &D::flag_nd}, {"AD:", &D::flag_ad}, {"F0:", &D::flag_f0},
                      {"LO:", &D::flag_lo}, {"MS:", &D::flag_ms}, {"SE:", &D::flag_se}, {"NO:", &D::flag_no},
                      {"SP:", &D::flag_sp}, {"SC:", &D::flag_sc}, {"DN:", &D::flag_dn}, {"IX:", &D::flag_ix},
                      {"AN:", &D::flag_an}, {"OU:", &D::flag_ou}, {"OD:", &D::flag_od}, {"MP:", &D::flag_mp},
                      {"C1:", &D::flag_c1}, {"CP:", &D::flag_cp}, {"EC:", &D::flag_ec}, {"P2:", &D::flag_p2},
                      {"QE:", &D::flag_qe}, {"SA:", &D::flag_sa}, {"OF:", &D::flag_of}, {"UT:", &D::flag_ut},
                      {"OG:", &D::flag_og}},
                     [](bool& m, std::string_view v) { m = Flag(v); });

    AddRequestTexts(t, &D::transmit,
                    {{"TM:", &R::text_1},
                     {"CI:", &R::text_2},
                     {"NT:", &R::text_3},
                     {"TL:", &R::text_4},
                     {"TD:", &R::text_5},
                     {"TN:", &R::text_6},
                     {"TF:", &R::text_7},
                     {"XT:", &R::text_8},
                     {"TR:", &R::text_9},
                     {"SR:", &R::text_10},
                     {"SX:", &R::text_13},
                     {"F2:", &R::text_14},
                     {"X2:", &R::text_15}});
    // "XM:" writes text_12, which "RT:" below also writes together with text_11. Whichever line
    // comes last decides text_12.
    AddRequestTexts(t, &D::receive,
                    {{"RM:", &R::text_1},
                     {"RC:", &R::text_2},
                     {"NR:", &R::text_3},
                     {"RL:", &R::text_4},
                     {"RD:", &R::text_5},
                     {"RN:", &R::text_6},
                     {"NF:", &R::text_7},
                     {"N2:", &R::text_8},
                     {"PR:", &R::text_9},
                     {"XM:", &R::text_12}});

    // For keys that touch several members, need the context, or limit or combine what they read.
    const auto add = [&t](std::string_view key, KeyAction action) { t.emplace(key, std::move(action)); };

    // The name lies outside the DNC record, in the target itself.
    add("NM:", [](const LineContext& c, std::string_view v) { c.target.name = std::string(v); });
    add("DT:", [](const LineContext& c, std::string_view v) { SetFolder(c, c.dnc().download_folder, v); });
    add("OR:", [](const LineContext& c, std::string_view v) { SetFolder(c, c.dnc().third_folder, v); });
    add("DR:", [](const LineContext& c, std::string_view v) {
        // The marker is set or cleared by every such line. All leading underscores are then
        // removed, so "__C:\UP" gives the marker and the folder "C:\UP", and a value of
        // underscores alone gives an empty folder.
        c.dnc().upload_marker = First(v) == '_';
        const std::size_t start = v.find_first_not_of('_');
        SetFolder(c, c.dnc().upload_folder, start == std::string_view::npos ? std::string_view{} : v.substr(start));
    });
    add("DD:", [](const LineContext& c, std::string_view v) {
        const std::size_t comma = v.find(',');
        // Without a comma, substr takes the whole value as the folder and dd_text keeps what it
        // had; with a comma at the end dd_text becomes empty.
        SetFolder(c, c.dnc().dd_folder, v.substr(0, comma));
        if (comma != std::string_view::npos)
            c.dnc().dd_text = std::string(v.substr(comma + 1));
    });
    add("TE:", [](const LineContext& c, std::string_view v) {
        c.dnc().tape_end = DecodeCaretText(v);
        // The flag is looked at now, not when the text is used, so a "CZ:" line that follows this
        // one does not change the stored text.
        if (c.target.ctrl_z)
            c.dnc().tape_end.push_back('\x1A');
    });
    add("CZ:", [](const LineContext& c, std::string_view v) { c.target.ctrl_z = Flag(v); });
    add("RF:", [](const LineContext& c, std::string_view v) { c.dnc().text_rf = std::string(v.substr(0, v.find('\0'))); });
    // The signs are searched for anywhere in the value, separately from the number. "5>" gives 5
    // and greater; ">5" gives greater but 0, since the number must come first.
    add("RG:", [](const LineContext& c, std::string_view v) {
        c.dnc().value_rg = Number(v);
        c.dnc().flag_rg_greater = v.find('>') != std::string_view::npos;
        c.dnc().flag_rg_less = v.find('<') != std::string_view::npos;
    });
    add("NU:", [](const LineContext& c, std::string_view v) { c.dnc().value_nu = std::max(Number(v), 0); });
    add("TP:", [](const LineContext& c, std::string_view v) { c.dnc().value_tp = std::clamp(Number(v), 0, 100); });
    add("OL:", [](const LineContext& c, std::string_view v) { c.dnc().value_ol = static_cast<std::uint8_t>(Number(v)); });
    add("NP:", [](const LineContext& c, std::string_view v) { c.dnc().value_np = Digit(v); });
    add("HH:", [](const LineContext& c, std::string_view v) {
        c.dnc().digit_hh.fill(static_cast<std::uint8_t>(Digit(v)));
    });
    add("PB:", [](const LineContext& c, std::string_view v) { c.dnc().value_pb.fill(Digit(v)); });
    // Missing parts count as 0, then each part is limited to its own range: "3,1,50" is kept as it
    // is, "12,5" becomes 10, 2, 0.
    add("FS:", [](const LineContext& c, std::string_view v) {
        std::int32_t b = 0;
        std::int32_t cc = 0;
        const std::size_t first = v.find(',');
        if (first != std::string_view::npos) {
            b = NumberAfterComma(v, first);
            const std::size_t second = v.find(',', first + 1);
            if (second != std::string_view::npos)
                cc = NumberAfterComma(v, second);
        }
        c.dnc().value_fs = {std::clamp(Number(v), 0, 10), std::clamp(b, 0, 2), std::clamp(cc, 0, 100)};
    });
    add("RX:", [](const LineContext& c, std::string_view v) {
        const std::size_t comma = v.find(',');
        const std::int32_t b = comma == std::string_view::npos ? 0 : NumberAfterComma(v, comma);
        c.dnc().value_rx = {std::clamp(Number(v), 0, 2), std::clamp(b, 0, 100)};
    });
    add("BD:", [](const LineContext& c, std::string_view v) {
        for (DncSerialPort& port : c.dnc().serial)
            port.baud = BaudOfCode(Digit(v));
    });
    // Turns a number counted from 1 into an index: "3" gives 2, "200" is limited to 128 and gives
    // 127. 0 or a value without digits gives -1.
    add("OP:", [](const LineContext& c, std::string_view v) {
        for (DncSerialPort& port : c.dnc().serial)
            port.port_index = std::clamp(Number(v), 0, 128) - 1;
    });
    // Parity decides: odd numbers give 0, even ones 2. A value without digits reads as 0 and so
    // counts as even, here and in "NC:" below.
    add("UN:", [](const LineContext& c, std::string_view v) { c.dnc().value_un = (Number(v) & 1) ? 0 : 2; });
    add("NC:", [](const LineContext& c, std::string_view v) { c.dnc().flag_nc = (Number(v) & 1) == 0; });
    // Together with "IP:" this keeps value_ip equal to the low byte of a nonzero value_fp,
    // whichever line comes last. "FP:300" stores 300 and 44, and a following "IP:5" gives 5 and
    // 256 + 5 = 261. Zero in "FP:" leaves value_ip alone.
    add("FP:", [](const LineContext& c, std::string_view v) {
        const std::int32_t n = Number(v);
        c.dnc().value_fp = static_cast<std::uint32_t>(n);
        if (n != 0)
            c.dnc().value_ip = static_cast<std::uint8_t>(n);
    });
    add("IP:", [](const LineContext& c, std::string_view v) {
        DncConfiguration& d = c.dnc();
        d.value_ip = static_cast<std::uint8_t>(Number(v));
        if (d.value_fp != 0)
            d.value_fp = (d.value_fp & ~0xFFu) | d.value_ip;
    });
    add("NH:", [](const LineContext& c, std::string_view v) {
        const std::int32_t n = Number(v);
        c.dnc().flag_nh = n != 0 && n != 1;
    });
    add("UH:", [](const LineContext& c, std::string_view v) { c.dnc().flag_uh = (Digit(v) & 8) != 0; });
    // The bits are inverted: a set bit clears its flag. "2" gives true and false, and an empty
    // value gives true twice.
    add("NE:", [](const LineContext& c, std::string_view v) {
        const std::int32_t n = Number(v);
        c.dnc().flag_ne_0 = (n & 1) == 0;
        c.dnc().flag_ne_1 = (n & 2) == 0;
    });
    // True for everything but a leading '0', an empty value included, which is the opposite
    // default to Flag.
    add("XE:", [](const LineContext& c, std::string_view v) { c.dnc().flag_xe = First(v) != '0'; });
    add("PX:", [](const LineContext& c, std::string_view v) { c.dnc().flag_px = First(v) == '2' || First(v) == '3'; });
    // "EH:", "FI:" and "EO:" share connection_kind. A character they do not list changes nothing,
    // so the last line with a listed one decides, and '0' does not reset it.
    add("EH:", [](const LineContext& c, std::string_view v) {
        switch (First(v)) {
        case '1': c.dnc().connection_kind = ConnectionKind::Wireless; break;
        case '4': c.dnc().connection_kind = ConnectionKind::USB; break;
        case '6': c.dnc().connection_kind = ConnectionKind::Merrin; break;
        case '7': c.dnc().connection_kind = ConnectionKind::FOCAS; break;
        default: break;
        }
    });
    add("FI:", [](const LineContext& c, std::string_view v) {
        if (First(v) == '1')
            c.dnc().connection_kind = ConnectionKind::FTP;
        else if (First(v) == '2')
            c.dnc().connection_kind = ConnectionKind::TROV;
    });
    add("EO:", [](const LineContext& c, std::string_view v) {
        if (First(v) == '1')
            c.dnc().connection_kind = ConnectionKind::Serial;
    });
    // "GR:", "SW:" and "EN:" share mode_gr, and the last one that acts wins. "SW:" acts on
    // anything but '0', even on an empty value; "EN:" maps '1' to '4' onto 3 to 6.
    add("GR:", [](const LineContext& c, std::string_view v) {
        if (First(v) == '1')
            c.dnc().mode_gr = 1;
    });
    add("SW:", [](const LineContext& c, std::string_view v) {
        if (First(v) != '0')
            c.dnc().mode_gr = 2;
    });
    add("EN:", [](const LineContext& c, std::string_view v) {
        const char ch = First(v);
        if (ch >= '1' && ch <= '4')
            c.dnc().mode_gr = static_cast<std::uint8_t>(ch - '1' + 3);
    });
    // Writes the same members as "<p:" and ">p:", so the order of these lines matters.
    add("CT:", [](const LineContext& c, std::string_view v) {
        if (First(v) == '1') {
            c.dnc().transmit.value_p = 2;
            c.dnc().receive.value_p = 1;
        }
    });
    add("TT:", [](const LineContext& c, std::string_view v) {
        const std::size_t comma = v.find(',');
        c.dnc().transmit.text_11 = std::string(v.substr(0, comma));
        c.dnc().transmit.flag_2 = comma != std::string_view::npos && Flag(v.substr(comma + 1));
    });
    // Two keys can each turn the flag on and neither turns it off: "T2:0" after "N1:1" leaves it
    // at 1. "R2:" and "R1:" do the same for the receive side.
    const KeyAction transmit_flag_1 = [](const LineContext& c, std::string_view v) {
        if (Flag(v))
            c.dnc().transmit.flag_1 = 1;
    };
    add("T2:", transmit_flag_1);
    add("N1:", transmit_flag_1);
    add("UP:", [](const LineContext& c, std::string_view v) { c.dnc().transmit.flag_3 = Flag(v); });
    add("<p:", [](const LineContext& c, std::string_view v) { c.dnc().transmit.value_p = Number(v); });
    add("<c:", [](const LineContext& c, std::string_view v) { c.dnc().transmit.value_c = Number(v); });
    add("RT:", [](const LineContext& c, std::string_view v) {
        c.dnc().receive.text_12 = std::string(v);
        c.dnc().receive.text_11 = std::string(v);
    });
    const KeyAction receive_flag_1 = [](const LineContext& c, std::string_view v) {
        if (Flag(v))
            c.dnc().receive.flag_1 = 1;
    };
    add("R2:", receive_flag_1);
    add("R1:", receive_flag_1);
    add("EA:", [](const LineContext& c, std::string_view v) { c.dnc().receive.flag_2 = Flag(v); });
    // The first two characters become one text each. A shorter value changes neither, and further
    // characters are ignored.
    add("FT:", [](const LineContext& c, std::string_view v) {
        if (v.size() < 2)
            return;
        c.dnc().receive.text_14 = std::string(v.substr(0, 1));
        c.dnc().receive.text_15 = std::string(v.substr(1, 1));
    });
    add(">p:", [](const LineContext& c, std::string_view v) { c.dnc().receive.value_p = Number(v); });
    add(">c:", [](const LineContext& c, std::string_view v) { c.dnc().receive.value_c = Number(v); });
    add("HR:", [](const LineContext& c, std::string_view v) { c.dnc().hold_enabled = Number(v) != 0; });

    add("!M:", [](const LineContext& c, std::string_view v) {
        c.dnc().command_settings.value_m = static_cast<std::uint32_t>(Number(v));
    });
    add("!A:", [](const LineContext& c, std::string_view v) { c.dnc().command_settings.address = Address(v); });
    // The port keeps the low 16 bits of the number: 70000 becomes 4464.
    add("!P:", [](const LineContext& c, std::string_view v) {
        c.dnc().command_settings.port = static_cast<std::uint16_t>(Number(v));
    });
    add("!T:", [](const LineContext& c, std::string_view v) { c.dnc().command_settings.value_t = Number(v); });
    add("!R:", [](const LineContext& c, std::string_view v) { c.dnc().command_settings.value_r = Number(v); });
    add("!!:", [](const LineContext& c, std::string_view v) { c.dnc().command_settings.enabled = Number(v) != 0; });
    add("!C:", [](const LineContext& c, std::string_view v) { AddCommand(c.dnc().command_settings, v); });

    add("@G:", [](const LineContext& c, std::string_view v) { SetUrl(c, c.dnc().url_setting_a.url, v); });
    add("@R:", [](const LineContext& c, std::string_view v) { c.dnc().url_setting_a.value_r = Number(v); });
    add("@I:", [](const LineContext& c, std::string_view v) { c.dnc().url_setting_a.text_i = std::string(v); });
    add("@A:", [](const LineContext& c, std::string_view v) { c.dnc().text_quad.address = Address(v); });
    add("@P:", [](const LineContext& c, std::string_view v) {
        c.dnc().text_quad.port = static_cast<std::uint16_t>(Number(v));
    });
    add("@e:", [](const LineContext& c, std::string_view v) { c.dnc().text_quad.text_e = std::string(v); });
    add("@f:", [](const LineContext& c, std::string_view v) { c.dnc().text_quad.text_f = std::string(v); });
    add("@s:", [](const LineContext& c, std::string_view v) { c.dnc().text_quad.text_s = std::string(v); });
    add("@r:", [](const LineContext& c, std::string_view v) { c.dnc().text_quad.text_r = std::string(v); });
    add("OA:", [](const LineContext& c, std::string_view v) { SetUrl(c, c.dnc().url_setting_b.url, v); });

    add("BA:", [](const LineContext& c, std::string_view v) { c.dnc().setting_map.address = Address(v); });
    add("BP:", [](const LineContext& c, std::string_view v) {
        c.dnc().setting_map.port = static_cast<std::uint16_t>(Number(v));
    });
    add("B@:", [](const LineContext& c, std::string_view v) {
        c.dnc().setting_map.unit = static_cast<std::uint8_t>(Number(v));
    });
    add("BC:", [](const LineContext& c, std::string_view v) { SetIds(c.dnc().setting_map.ids, v); });
    add("BR:", [](const LineContext& c, std::string_view v) { c.dnc().setting_map.enabled = Number(v) != 0; });
    return t;
}

const KeyTable& Keys()
{
    // Built at the first call; the language runs this initialization once even if several threads
    // arrive together. The table is const afterwards, so lookups need no lock.
    static const KeyTable table = BuildKeyTable();
    return table;
}

}  // namespace

bool ApplyLegacyDncLine(std::string_view line, const LegacyDncTarget& target, const LegacyDncLineSource& source)
{
    if (line.size() < 3)
        return false;
    // The colon is part of the key, so "DT;" is simply not found. A line of exactly three
    // characters is accepted with an empty value.
    const std::string_view key = line.substr(0, 3);
    const auto found = Keys().find(key);
    if (found == Keys().end())
        return false;
    // True tells the caller that the key is known, not that the value was usable.
    found->second(LineContext{key, target, source}, line.substr(3));
    return true;
}

}  // namespace ovra

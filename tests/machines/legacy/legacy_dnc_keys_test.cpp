/*
 * Checks what single key lines of the form "XX:value" do to one machine's settings. A test applies
 * lines to a default Machine, builds a second default Machine with the expected changes made by
 * hand, and compares text dumps of both, so a change in an unexpected member shows up as well as a
 * missing one. Most lines are tried alone from a large table; separate tests cover command lines,
 * lines that depend on earlier ones, lines that are not recognised, and logging. State carries
 * over between lines only through the Machine they are applied to.
 */
#include "machines/legacy/legacy_dnc_keys.h"

#include "machines/config/dnc_configuration.h"
#include "machines/log/logger.h"
#include "tests/machines/dnc_dump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ovra {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// What one or more key lines may change.
struct Machine {
    // The expected and the actual record both start from this name, so it shows up in a difference
    // only when a line changes it.
    std::string name = "MCH 1";
    DncConfiguration dnc;
    // The switch that CZ sets and a later TE line reads. It is kept beside the settings because it
    // has to last from one line to the next.
    bool ctrl_z = false;

    // Returns whether the key was recognised, not whether a value changed: "BD:5" gives true and
    // changes nothing. The logger may be left out, as most tests here do.
    bool Apply(std::string_view line, ILogger* log = nullptr)
    {
        // The first braces hand over this record's own members, so the changes land here. The
        // second name the logger and a fixed place text, which the logging test looks for in its
        // messages.
        return ApplyLegacyDncLine(line, {name, dnc, ctrl_z}, {log, "CorlaConf.sys line 7"});
    }
};

std::vector<std::string> DumpMachine(const Machine& m)
{
    // DumpDnc covers the settings only. Without the two lines added below, a key that changed the
    // name or the Ctrl-Z switch by mistake would go unnoticed.
    std::vector<std::string> lines = test::DumpDnc(m.dnc);
    lines.push_back("name=" + m.name);
    lines.push_back(std::string("ctrl_z=") + (m.ctrl_z ? "1" : "0"));
    return lines;
}

// Joins the context and the message into one entry, so that a test can check in a single string
// both what was rejected and where it stood.
struct RecordingLogger : ILogger {
    std::vector<std::string> errors;
    void LogError(std::string_view message, std::string context) override
    {
        errors.push_back(context.empty() ? std::string(message) : context + ", " + std::string(message));
    }
};

struct KeyCase {
    std::string line;
    // Edits a fresh default machine by hand. An empty function body means that the key is known
    // but this value leaves the defaults as they are.
    std::function<void(Machine&)> expect;  // what the line does to a default machine
};

// One line per key of the file format (and the value forms that matter),
// applied to a default machine; the whole record is compared, so a key that
// sets the wrong member, or a second one, shows up.
const std::vector<KeyCase>& KeyCases()
{
    // Built once, on the first call. Some literals need care: "\xFC" and "fung" are separate
    // because a hex escape would take the f as another digit, and texts with a NUL inside are
    // built with a length, since a plain literal would end there. In texts that decode carets, ^
    // and a letter give the control character, as ^J gives line feed, while ^@ is NUL and ^= is a
    // caret itself. DR drops leading underscores and clears its marker when there are none.
    static const std::vector<KeyCase> cases = {
        {"NM:Lathe 4", [](Machine& m) { m.name = "Lathe 4"; }},
        {"NM:", [](Machine& m) { m.name = ""; }},
        {"DT:D:\\DNC\\Down", [](Machine& m) { m.dnc.download_folder = "D:\\DNC\\Down"; }},
        {"DT:D:\\Pr\xFC" "fung", [](Machine& m) { m.dnc.download_folder = "D:\\Pr\xC3\xBC" "fung"; }},  // Windows-1252 ü
        {"DR:__Uploads", [](Machine& m) { m.dnc.upload_folder = "Uploads"; }},
        {"DR:Uploads", [](Machine& m) { m.dnc.upload_folder = "Uploads", m.dnc.upload_marker = false; }},
        {"DR:", [](Machine& m) { m.dnc.upload_marker = false; }},
        {"DR:___", [](Machine& m) { m.dnc.upload_folder = ""; }},
        {"OR:E:\\Orphans", [](Machine& m) { m.dnc.third_folder = "E:\\Orphans"; }},
        {"DD:D:\\DD,text,more", [](Machine& m) { m.dnc.dd_folder = "D:\\DD", m.dnc.dd_text = "text,more"; }},
        {"DD:D:\\DD", [](Machine& m) { m.dnc.dd_folder = "D:\\DD"; }},
        {"BI:^N X", [](Machine& m) { m.dnc.reply_not_found = "\x0E X"; }},
        {"RO:A^J", [](Machine& m) { m.dnc.reply_received_good = "A\n"; }},
        {"RB:B", [](Machine& m) { m.dnc.reply_received_error = "B"; }},
        {"DH:%^JO1^J", [](Machine& m) { m.dnc.reply_dh = "%\nO1\n"; }},
        {"HM:held^@", [](Machine& m) { m.dnc.hold_reply = std::string("held\0", 5); }},
        {"__:^=", [](Machine& m) { m.dnc.text_underscore = "^"; }},
        {"TS:$^N%", [](Machine& m) { m.dnc.tape_start = "$\x0E%"; }},
        {"TE:%^M^J", [](Machine& m) { m.dnc.tape_end = "%\r\n"; }},
        {"CZ:1", [](Machine& m) { m.ctrl_z = true; }},
        {"RS:^B", [](Machine& m) { m.dnc.text_rs = "\x02"; }},
        {"RE:^C", [](Machine& m) { m.dnc.text_re = "\x03"; }},
        {"PD:a^J", [](Machine& m) { m.dnc.text_pd = "a^J"; }},  // plain texts keep carets
        {"PV:b", [](Machine& m) { m.dnc.text_pv = "b"; }},
        {"PP:c", [](Machine& m) { m.dnc.text_pp = "c"; }},
        {"S1:d", [](Machine& m) { m.dnc.text_s1 = "d"; }},
        {"DA:e", [](Machine& m) { m.dnc.text_da = "e"; }},
        {"DZ:f", [](Machine& m) { m.dnc.text_dz = "f"; }},
        {"SI:g", [](Machine& m) { m.dnc.text_si = "g"; }},
        {"HE:.HLD", [](Machine& m) { m.dnc.hold_text_he = ".HLD"; }},
        {std::string("RF:abc\0def", 10), [](Machine& m) { m.dnc.text_rf = "abc"; }},
        {"QU:^S", [](Machine& m) { m.dnc.char_qu = '\x13'; }},
        {"QU:", [](Machine&) {}},
        {"XN:;", [](Machine& m) { m.dnc.char_xn = ';'; }},
        {"RG:8<", [](Machine& m) { m.dnc.value_rg = 8, m.dnc.flag_rg_less = true; }},
        {"RG:>4", [](Machine& m) { m.dnc.value_rg = 0, m.dnc.flag_rg_greater = true; }},  // atoi stops at '>'
        {"RG: -1", [](Machine& m) { m.dnc.value_rg = -1; }},
        {"NU:-5", [](Machine& m) { m.dnc.value_nu = 0; }},
        {"NU:7", [](Machine& m) { m.dnc.value_nu = 7; }},
        {"TB:100", [](Machine& m) { m.dnc.value_tb = 100; }},
        {"TB:x", [](Machine& m) { m.dnc.value_tb = 0; }},
        {"MC:3", [](Machine& m) { m.dnc.value_mc = 3; }},
        {"TH:-1", [](Machine& m) { m.dnc.value_th = -1; }},
        {"SL:8", [](Machine& m) { m.dnc.value_sl = 8; }},
        {"DY:4", [](Machine& m) { m.dnc.value_dy = 4; }},
        {"TP:150", [](Machine& m) { m.dnc.value_tp = 100; }},
        {"TP:-3", [](Machine& m) { m.dnc.value_tp = 0; }},
        {"RP:99999999999", [](Machine& m) { m.dnc.value_rp = std::numeric_limits<std::int32_t>::max(); }},
        {"DO:-99999999999", [](Machine& m) { m.dnc.value_do = std::numeric_limits<std::int32_t>::min(); }},
        {"OL:258", [](Machine& m) { m.dnc.value_ol = 2; }},
        {"NP:7", [](Machine& m) { m.dnc.value_np = 7; }},
        {"NP:", [](Machine& m) { m.dnc.value_np = -48; }},  // the NUL of an empty value minus '0'
        {"CD:3", [](Machine& m) { m.dnc.digit_cd = 3; }},
        {"CD:", [](Machine& m) { m.dnc.digit_cd = 208; }},
        {"EB:2", [](Machine& m) { m.dnc.end_of_block = 2; }},
        {"CM:9", [](Machine& m) { m.dnc.digit_cm = 9; }},
        {"HH:5", [](Machine& m) { m.dnc.digit_hh = {5, 5}; }},
        {"PB:4", [](Machine& m) { m.dnc.value_pb = {4, 4}; }},
        {"FS:15,5,200", [](Machine& m) { m.dnc.value_fs = {10, 2, 100}; }},
        {"FS:-3,1,50", [](Machine& m) { m.dnc.value_fs = {0, 1, 50}; }},
        {"FS:3", [](Machine& m) { m.dnc.value_fs = {3, 0, 0}; }},
        {"RX:7", [](Machine& m) { m.dnc.value_rx = {2, 0}; }},
        {"RX:1,50", [](Machine& m) { m.dnc.value_rx = {1, 50}; }},
        {"BD::", [](Machine& m) { m.dnc.serial = {{{115200, -1}, {115200, -1}}}; }},
        {"BD:;", [](Machine& m) { m.dnc.serial = {{{153600, -1}, {153600, -1}}}; }},
        {"BD:<", [](Machine& m) { m.dnc.serial = {{{110, -1}, {110, -1}}}; }},
        {"BD:=", [](Machine& m) { m.dnc.serial = {{{150, -1}, {150, -1}}}; }},
        {"BD:0", [](Machine& m) { m.dnc.serial = {{{300, -1}, {300, -1}}}; }},
        {"BD:9", [](Machine& m) { m.dnc.serial = {{{76800, -1}, {76800, -1}}}; }},
        {"BD:5", [](Machine&) {}},
        {"BD:A", [](Machine&) {}},
        {"BD:", [](Machine&) {}},
        {"OP:3", [](Machine& m) { m.dnc.serial = {{{9600, 2}, {9600, 2}}}; }},
        {"OP:200", [](Machine& m) { m.dnc.serial = {{{9600, 127}, {9600, 127}}}; }},
        {"OP:0", [](Machine&) {}},
        {"UN:1", [](Machine& m) { m.dnc.value_un = 0; }},
        {"UN:-3", [](Machine& m) { m.dnc.value_un = 0; }},
        {"UN:4", [](Machine&) {}},
        {"NC:0", [](Machine&) {}},
        {"NC:1", [](Machine& m) { m.dnc.flag_nc = false; }},
        {"FP:167772687", [](Machine& m) { m.dnc.value_fp = 167772687, m.dnc.value_ip = 15; }},  // 10.0.2.15
        {"IP:20", [](Machine& m) { m.dnc.value_ip = 20; }},
        {"NH:2", [](Machine& m) { m.dnc.flag_nh = true; }},
        {"NH:1", [](Machine&) {}},
        {"UH:8", [](Machine& m) { m.dnc.flag_uh = true; }},
        {"UH:9", [](Machine& m) { m.dnc.flag_uh = true; }},
        {"UH:7", [](Machine&) {}},
        {"NE:1", [](Machine& m) { m.dnc.flag_ne_0 = false; }},
        {"NE:2", [](Machine& m) { m.dnc.flag_ne_1 = false; }},
        {"NE:3", [](Machine& m) { m.dnc.flag_ne_0 = false, m.dnc.flag_ne_1 = false; }},
        {"XE:0", [](Machine& m) { m.dnc.flag_xe = false; }},
        {"XE:", [](Machine&) {}},
        {"PX:2", [](Machine& m) { m.dnc.flag_px = true; }},
        {"PX:3", [](Machine& m) { m.dnc.flag_px = true; }},
        {"PX:1", [](Machine&) {}},
        {"MN:0", [](Machine& m) { m.dnc.flag_mn = false; }},
        {"ND:1", [](Machine& m) { m.dnc.flag_nd = true; }},
        {"AD:1", [](Machine& m) { m.dnc.flag_ad = true; }},
        {"F0:1", [](Machine& m) { m.dnc.flag_f0 = true; }},
        {"LO:1", [](Machine& m) { m.dnc.flag_lo = true; }},
        {"MS:1", [](Machine& m) { m.dnc.flag_ms = true; }},
        {"SE:1", [](Machine& m) { m.dnc.flag_se = true; }},
        {"NO:1", [](Machine& m) { m.dnc.flag_no = true; }},
        {"SP:1", [](Machine& m) { m.dnc.flag_sp = true; }},
        {"SC:1", [](Machine& m) { m.dnc.flag_sc = true; }},
        {"DN:1", [](Machine& m) { m.dnc.flag_dn = true; }},
        {"IX:1", [](Machine& m) { m.dnc.flag_ix = true; }},
        {"AN:1", [](Machine& m) { m.dnc.flag_an = true; }},
        {"OU:1", [](Machine& m) { m.dnc.flag_ou = true; }},
        {"OD:1", [](Machine& m) { m.dnc.flag_od = true; }},
        {"MP:1", [](Machine& m) { m.dnc.flag_mp = true; }},
        {"C1:1", [](Machine& m) { m.dnc.flag_c1 = true; }},
        {"CP:1", [](Machine& m) { m.dnc.flag_cp = true; }},
        {"EC:1", [](Machine& m) { m.dnc.flag_ec = true; }},
        {"P2:1", [](Machine& m) { m.dnc.flag_p2 = true; }},
        {"QE:1", [](Machine& m) { m.dnc.flag_qe = true; }},
        {"SA:1", [](Machine& m) { m.dnc.flag_sa = true; }},
        {"OF:1", [](Machine& m) { m.dnc.flag_of = true; }},
        {"UT:1", [](Machine& m) { m.dnc.flag_ut = true; }},
        {"OG:1", [](Machine& m) { m.dnc.flag_og = true; }},
        {"OG:2", [](Machine&) {}},  // only "1" is true
        {"EH:1", [](Machine& m) { m.dnc.connection_kind = ConnectionKind::Wireless; }},
        {"EH:4", [](Machine& m) { m.dnc.connection_kind = ConnectionKind::USB; }},
        {"EH:6", [](Machine& m) { m.dnc.connection_kind = ConnectionKind::Merrin; }},
        {"EH:7", [](Machine& m) { m.dnc.connection_kind = ConnectionKind::FOCAS; }},
        {"EH:2", [](Machine&) {}},
        {"FI:1", [](Machine& m) { m.dnc.connection_kind = ConnectionKind::FTP; }},
        {"FI:2", [](Machine& m) { m.dnc.connection_kind = ConnectionKind::TROV; }},
        {"EO:1", [](Machine& m) { m.dnc.connection_kind = ConnectionKind::Serial; }},
        {"EO:0", [](Machine&) {}},
        {"GR:1", [](Machine& m) { m.dnc.mode_gr = 1; }},
        {"GR:2", [](Machine&) {}},
        {"SW:x", [](Machine& m) { m.dnc.mode_gr = 2; }},
        {"SW:", [](Machine& m) { m.dnc.mode_gr = 2; }},  // NUL is not "0"
        {"SW:0", [](Machine&) {}},
        {"EN:1", [](Machine& m) { m.dnc.mode_gr = 3; }},
        {"EN:4", [](Machine& m) { m.dnc.mode_gr = 6; }},
        {"EN:5", [](Machine&) {}},
        {"CT:1", [](Machine& m) { m.dnc.transmit.value_p = 2, m.dnc.receive.value_p = 1; }},
        {"CT:0", [](Machine&) {}},
        {"TM:ops@shop", [](Machine& m) { m.dnc.transmit.text_1 = "ops@shop"; }},
        {"CI:O1234", [](Machine& m) { m.dnc.transmit.text_2 = "O1234"; }},
        {"NT:t3", [](Machine& m) { m.dnc.transmit.text_3 = "t3"; }},
        {"TL:t4", [](Machine& m) { m.dnc.transmit.text_4 = "t4"; }},
        {"TD:t5", [](Machine& m) { m.dnc.transmit.text_5 = "t5"; }},
        {"TN:t6", [](Machine& m) { m.dnc.transmit.text_6 = "t6"; }},
        {"TF:t7", [](Machine& m) { m.dnc.transmit.text_7 = "t7"; }},
        {"XT:t8", [](Machine& m) { m.dnc.transmit.text_8 = "t8"; }},
        {"TR:t9", [](Machine& m) { m.dnc.transmit.text_9 = "t9"; }},
        {"SR:t10", [](Machine& m) { m.dnc.transmit.text_10 = "t10"; }},
        {"SX:t13", [](Machine& m) { m.dnc.transmit.text_13 = "t13"; }},
        {"F2:t14", [](Machine& m) { m.dnc.transmit.text_14 = "t14"; }},
        {"X2:t15", [](Machine& m) { m.dnc.transmit.text_15 = "t15"; }},
        {"TT:.NC,1", [](Machine& m) { m.dnc.transmit.text_11 = ".NC", m.dnc.transmit.flag_2 = 1; }},
        {"TT:.NC,", [](Machine& m) { m.dnc.transmit.text_11 = ".NC"; }},
        {"TT:.NC", [](Machine& m) { m.dnc.transmit.text_11 = ".NC"; }},
        {"T2:1", [](Machine& m) { m.dnc.transmit.flag_1 = 1; }},
        {"N1:1", [](Machine& m) { m.dnc.transmit.flag_1 = 1; }},
        {"UP:1", [](Machine& m) { m.dnc.transmit.flag_3 = 1; }},
        {"<p:3", [](Machine& m) { m.dnc.transmit.value_p = 3; }},
        {"<c:-1", [](Machine& m) { m.dnc.transmit.value_c = -1; }},
        {"RM:r1", [](Machine& m) { m.dnc.receive.text_1 = "r1"; }},
        {"RC:r2", [](Machine& m) { m.dnc.receive.text_2 = "r2"; }},
        {"NR:r3", [](Machine& m) { m.dnc.receive.text_3 = "r3"; }},
        {"RL:r4", [](Machine& m) { m.dnc.receive.text_4 = "r4"; }},
        {"RD:r5", [](Machine& m) { m.dnc.receive.text_5 = "r5"; }},
        {"RN:r6", [](Machine& m) { m.dnc.receive.text_6 = "r6"; }},
        {"NF:r7", [](Machine& m) { m.dnc.receive.text_7 = "r7"; }},
        {"N2:r8", [](Machine& m) { m.dnc.receive.text_8 = "r8"; }},
        {"PR:r9", [](Machine& m) { m.dnc.receive.text_9 = "r9"; }},
        {"RT:.TXT", [](Machine& m) { m.dnc.receive.text_11 = ".TXT", m.dnc.receive.text_12 = ".TXT"; }},
        {"XM:.X", [](Machine& m) { m.dnc.receive.text_12 = ".X"; }},
        {"R2:1", [](Machine& m) { m.dnc.receive.flag_1 = 1; }},
        {"R1:1", [](Machine& m) { m.dnc.receive.flag_1 = 1; }},
        {"EA:0", [](Machine& m) { m.dnc.receive.flag_2 = 0; }},
        {"FT:ab", [](Machine& m) { m.dnc.receive.text_14 = "a", m.dnc.receive.text_15 = "b"; }},
        {"FT:a", [](Machine&) {}},
        {">p:1", [](Machine& m) { m.dnc.receive.value_p = 1; }},
        {">c:2", [](Machine& m) { m.dnc.receive.value_c = 2; }},
        {"HR:0", [](Machine& m) { m.dnc.hold_enabled = false; }},
        {"!M:-1", [](Machine& m) { m.dnc.command_settings.value_m = 4294967295u; }},
        {"!A:192.168.1.5",
         [](Machine& m) { m.dnc.command_settings.address = boost::asio::ip::make_address("192.168.1.5"); }},
        {"!A:fe80::1", [](Machine& m) { m.dnc.command_settings.address = boost::asio::ip::make_address("fe80::1"); }},
        {"!A:10.0.0", [](Machine&) {}},
        {"!A:bogus", [](Machine&) {}},
        {"!A:", [](Machine&) {}},
        {"!P:70000", [](Machine& m) { m.dnc.command_settings.port = 70000 & 0xFFFF; }},
        {"!T:30", [](Machine& m) { m.dnc.command_settings.value_t = 30; }},
        {"!R:40", [](Machine& m) { m.dnc.command_settings.value_r = 40; }},
        {"!!:0", [](Machine& m) { m.dnc.command_settings.enabled = false; }},
        {"@G:http://srv:8080/api?q=1", [](Machine& m) { m.dnc.url_setting_a.url = boost::urls::url("http://srv:8080/api?q=1"); }},
        {"@R:5", [](Machine& m) { m.dnc.url_setting_a.value_r = 5; }},
        {"@I:info", [](Machine& m) { m.dnc.url_setting_a.text_i = "info"; }},
        {"@A:10.1.1.1", [](Machine& m) { m.dnc.text_quad.address = boost::asio::ip::make_address("10.1.1.1"); }},
        {"@P:9000", [](Machine& m) { m.dnc.text_quad.port = 9000; }},
        {"@e:e", [](Machine& m) { m.dnc.text_quad.text_e = "e"; }},
        {"@f:f", [](Machine& m) { m.dnc.text_quad.text_f = "f"; }},
        {"@s:s", [](Machine& m) { m.dnc.text_quad.text_s = "s"; }},
        {"@r:r", [](Machine& m) { m.dnc.text_quad.text_r = "r"; }},
        {"OA:opc/relative", [](Machine& m) { m.dnc.url_setting_b.url = boost::urls::url("opc/relative"); }},
        {"BA:10.0.0.2", [](Machine& m) { m.dnc.setting_map.address = boost::asio::ip::make_address("10.0.0.2"); }},
        {"BP:503", [](Machine& m) { m.dnc.setting_map.port = 503; }},
        {"B@:300", [](Machine& m) { m.dnc.setting_map.unit = 300 & 0xFF; }},
        {"BC:54,,60", [](Machine& m) { m.dnc.setting_map.ids = {54, 60}; }},
        {"BC:", [](Machine& m) { m.dnc.setting_map.ids = {0}; }},
        {"BC:7,70000", [](Machine& m) { m.dnc.setting_map.ids = {7, 70000 & 0xFFFF}; }},
        {"BR:0", [](Machine& m) { m.dnc.setting_map.enabled = false; }},
    };
    // The numeric cases cover several ways of handling a number that does not fit. TP is limited
    // to 0 to 100. RP and DO stop at the ends of the 32-bit range. OL keeps the low 8 bits, so 258
    // gives 2, and an empty CD gives -48, which is 208 in 8 bits. !P and BC keep the low 16 bits,
    // so 70000 gives 4464. The speed code of BD is one character that runs on past '9' in ASCII
    // order, so ':' is 115200 and ';' is 153600.
    return cases;
}

// The whole table runs in one test. The EXPECT checks let it go on after a failure, so one run can
// report several keys.
TEST(LegacyDncKeys, EachKeySetsItsMemberAndNothingElse)
{
    for (const KeyCase& c : KeyCases()) {
        // Puts the key line into the failure message; without it, a difference in the dump would
        // not tell which table entry it came from.
        SCOPED_TRACE(c.line);
        // A new machine for each entry keeps the entries independent, so their order in the table
        // has no effect.
        Machine actual;
        // Also holds for entries that change nothing, such as "OG:2". This is what sets a known
        // key with an ineffective value apart from an unknown key.
        EXPECT_TRUE(actual.Apply(c.line));
        Machine expected;
        c.expect(expected);
        // Compares the full dumps. For RT:.TXT this demands two changed members, text_11 and
        // text_12, and nothing besides; for CT:1 it demands one value in transmit and one in
        // receive.
        EXPECT_THAT(test::DumpDifferences(DumpMachine(expected), DumpMachine(actual)), IsEmpty());
    }
}

TEST(LegacyDncKeys, CommandLinesBuildUpdatesAndAccumulate)
{
    Machine m;
    // Ten lines go in and five commands come out. Those with fewer than seven numbers add nothing,
    // and neither do "x" and the empty value. "1 ,2,..." is dropped because of the blank before
    // the comma, while the blanks after the commas in " 1, 2, ..." are accepted.
    for (const char* line : {"!C:1,2,3,4,5,3,7", "!C:1,2,3,4,5,6,7", "!C:1,2,3", "!C:1,2,3,4,5,6",
                             "!C:1 ,2,3,4,5,6,7", "!C:x", "!C:", "!C:70000,2,3,4294967295,9,4,8",
                             "!C: 1, 2, 3, 4, 6, 4, 65537", "!C:0,0,0,0,5,258,9"}) {
        // The dropped lines return true as well, because the key itself is known.
        EXPECT_TRUE(m.Apply(line)) << line;
    }
    const auto& commands = m.dnc.command_settings.commands;
    // An ASSERT, because the indexes below would run past the end of the list if there were fewer
    // commands.
    ASSERT_EQ(commands.size(), 5u);

    EXPECT_EQ(commands[0].trigger_1, 1);
    EXPECT_EQ(commands[0].trigger_2, 2);
    EXPECT_EQ(commands[0].trigger_3, 3);
    EXPECT_EQ(commands[0].trigger_4, 4u);
    EXPECT_EQ(commands[0].update.kind, 5u);
    EXPECT_EQ(commands[0].update.state, StateId(7, StateKind::Terminating));

    EXPECT_EQ(commands[1].update.state, StateId(0, StateKind::Alarm));  // index kept only for list kinds

    // The first trigger keeps 16 bits, so 70000 becomes 70000 - 65536 = 4464, while the fourth
    // keeps the full 32 bits of 4294967295.
    EXPECT_EQ(commands[2].trigger_1, 70000 & 0xFFFF);
    EXPECT_EQ(commands[2].trigger_4, 4294967295u);
    EXPECT_EQ(commands[2].update.kind, 9u);
    EXPECT_EQ(commands[2].update.state, kNoMonitorState);  // other kinds keep the constructor's state

    // Update kind 6 takes its state from the line, as kind 5 does: state kind 4 is Standard, and
    // the index 65537 becomes 1. The line above with kind 9 had 4 and 8 in the same places and
    // they were ignored.
    EXPECT_EQ(commands[3].update.kind, 6u);
    EXPECT_EQ(commands[3].update.state, StateId(1, StateKind::Standard));  // low 16 bits of 65537

    // 258 becomes 2, the Unmatched kind, and the index 9 is dropped as it was for Alarm, so the
    // state has index 0.
    EXPECT_EQ(commands[4].update.state, StateId(0, StateKind::Unmatched));  // low 8 bits of 258; no list index
}

TEST(LegacyDncKeys, LinesInOrderInteract)
{
    // Like KeyCase, but with several lines applied to one machine. The expected function describes
    // the state after the last line, not the steps between.
    struct Sequence {
        std::vector<std::string> lines;
        std::function<void(Machine&)> expect;
    };
    // Pins down what a later line keeps, replaces or completes. TE adds the Ctrl-Z only if CZ:1
    // came before it. IP replaces the last byte of the address in FP: 167772687 - 15 + 20 =
    // 167772692. DD without a comma keeps the earlier text, while FS and RX set their missing
    // numbers to 0. A 0 from N1 or T2 does not undo an earlier T2:1. EN:2 gives mode 4 over the 1
    // from GR, and SW:0 leaves it there. A second BC line replaces the set of ids.
    const Sequence sequences[] = {
        {{"CZ:1", "TE:%"}, [](Machine& m) { m.ctrl_z = true, m.dnc.tape_end = "%\x1A"; }},
        {{"TE:%", "CZ:1"}, [](Machine& m) { m.ctrl_z = true, m.dnc.tape_end = "%"; }},
        {{"CZ:1", "CZ:0", "TE:%"}, [](Machine& m) { m.dnc.tape_end = "%"; }},
        {{"FP:167772687", "IP:20"}, [](Machine& m) { m.dnc.value_fp = 167772692, m.dnc.value_ip = 20; }},
        {{"IP:20", "FP:0"}, [](Machine& m) { m.dnc.value_ip = 20; }},  // FP 0 leaves the host number
        {{"DD:D:\\A,keep", "DD:D:\\B"}, [](Machine& m) { m.dnc.dd_folder = "D:\\B", m.dnc.dd_text = "keep"; }},
        {{"T2:1", "T2:0", "N1:0"}, [](Machine& m) { m.dnc.transmit.flag_1 = 1; }},
        {{"R1:1", "R2:0"}, [](Machine& m) { m.dnc.receive.flag_1 = 1; }},
        {{"RT:.A", "XM:.B"}, [](Machine& m) { m.dnc.receive.text_11 = ".A", m.dnc.receive.text_12 = ".B"; }},
        {{"FS:1,2,3", "FS:4"}, [](Machine& m) { m.dnc.value_fs = {4, 0, 0}; }},
        {{"RX:1,9", "RX:0"}, [](Machine& m) { m.dnc.value_rx = {0, 0}; }},
        {{"GR:1", "EN:2", "SW:0"}, [](Machine& m) { m.dnc.mode_gr = 4; }},
        {{"BC:1,2", "BC:3"}, [](Machine& m) { m.dnc.setting_map.ids = {3}; }},
        {{"@G:http://a/", "@G:http://[bad"}, [](Machine&) {}},  // an invalid URL leaves it empty
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.lines.front() + " ...");
        // Created outside the loop over the lines so that they act on one record; a new machine
        // per line would hide the effects this test is about.
        Machine actual;
        for (const std::string& line : s.lines)
            actual.Apply(line);
        // Starts from defaults and not from a copy of actual, so the expected function must list
        // each change the sequence leaves behind, such as ctrl_z beside tape_end.
        Machine expected;
        s.expect(expected);
        EXPECT_THAT(test::DumpDifferences(DumpMachine(expected), DumpMachine(actual)), IsEmpty());
    }
}

TEST(LegacyDncKeys, ShortLinesAndUnknownKeysChangeNothing)
{
    // A key is two characters followed directly by a colon. "NM" has no colon, "NM;x" has another
    // character in its place, and " NM:x" is shifted by the blank, so its third character is M.
    // "nm:x" shows that case matters. "PO:0", "XX:1" and "ZZ:" have the right form but no known
    // key.
    for (const std::string line : {"", "N", "NM", "NM;x", "nm:x", " NM:x", "PO:0", "XX:1", "ZZ:"}) {
        SCOPED_TRACE(line);
        Machine actual;
        // False is how a caller can tell an unknown line from a known one. The dump comparison
        // below also shows that nothing was changed before the line was turned down.
        EXPECT_FALSE(actual.Apply(line));
        EXPECT_THAT(test::DumpDifferences(DumpMachine(Machine{}), DumpMachine(actual)), IsEmpty());
    }
}

TEST(LegacyDncKeys, InvalidUrlsAndUnmappedFoldersAreLoggedWithTheirPlace)
{
    ::setenv("OVRADNC_PATHMAP", "D:\\=/mnt/d", 1);
    // One logger and one machine serve all five lines, so the order of the entries below is the
    // order of the lines.
    RecordingLogger log;
    Machine m;
    m.Apply("@G:http://[bad", &log);
    m.Apply("OA:ok/relative", &log);
    m.Apply("DT:D:\\DNC", &log);  // mapped: quiet
    m.Apply("DR:_\\\\srv\\share\\up", &log);
    m.Apply("OR:", &log);  // empty: not configured, quiet
    ::unsetenv("OVRADNC_PATHMAP");

    // Two of the five lines log: the invalid URL and the unmapped share. A relative URL is
    // accepted without a message. The variable is already removed at this point, so leaving the
    // test here cannot affect later ones.
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_THAT(log.errors[0], HasSubstr("http://[bad"));
    // The place starts with the key, so two lines with the same kind of value can be told apart.
    // This substring and the one above must be in the same entry.
    EXPECT_THAT(log.errors[0], HasSubstr("@G: in CorlaConf.sys line 7"));
    EXPECT_THAT(log.errors[1], HasSubstr("\\\\srv\\share\\up"));
    EXPECT_THAT(log.errors[1], HasSubstr("DR: in CorlaConf.sys line 7"));
    EXPECT_EQ(m.dnc.upload_folder, "\\\\srv\\share\\up");  // the text is kept; only the local path is empty
}

}  // namespace
}  // namespace ovra

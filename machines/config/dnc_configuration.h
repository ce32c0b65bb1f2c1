#pragma once

#include "machines/registry/machine_update.h"
#include "machines/config/remote_request_settings.h"

#include <boost/asio/ip/address.hpp>
#include <boost/url/url.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// How a machine is connected for program transfer.
enum class ConnectionKind : std::uint8_t {
    Corla = 0,  // the shop's hub
    Wireless = 1,
    FTP = 2,
    Serial = 3,
    USB = 4,
    TROV = 5,
    Merrin = 6,
    FOCAS = 7,
    User = 8,
};

// The word reports print for a kind; "Unknown" for a value past the last one.
std::string_view ConnectionKindWord(ConnectionKind kind);

struct DncSerialPort {
    std::int32_t baud = 9600;
    std::int32_t port_index = -1;  // 0-based serial port number; -1 none

    friend bool operator==(const DncSerialPort&, const DncSerialPort&) = default;
};

// One "!C:" line: a four-number trigger and the update it stands for. The
// station carries these records from the file into the registry; nothing
// evaluates them.
struct DncCommand {
    std::uint16_t trigger_1 = 0;
    std::uint16_t trigger_2 = 0;
    std::uint16_t trigger_3 = 0;
    std::uint32_t trigger_4 = 0;
    MachineUpdate update{0};
};

// The controller link: the "!" keys.
struct DncCommandSettings {
    std::uint32_t value_m = 0;                 // "!M:"
    boost::asio::ip::address address;          // "!A:"; 0.0.0.0 unset
    std::uint16_t port = 8193;                 // "!P:"
    std::int64_t value_t = 10;                 // "!T:"
    std::int64_t value_r = 10;                 // "!R:"
    bool enabled = true;                       // "!!:"
    std::vector<DncCommand> commands;          // "!C:", one per line in file order
};

// A URL source: "@G:", "@R:", "@I:" for the first; "OA:" sets only the URL
// of the second.
struct DncUrlSetting {
    boost::urls::url url;       // empty unset
    std::int64_t value_r = 10;  // "@R:"
    std::string text_i;         // "@I:"
};
using DncUrlSettingA = DncUrlSetting;
using DncUrlSettingB = DncUrlSetting;

// The second addressed source: "@A:", "@P:", "@e:", "@f:", "@s:", "@r:".
struct DncTextQuad {
    boost::asio::ip::address address;  // 0.0.0.0 unset
    std::uint16_t port = 7878;
    std::string text_e;
    std::string text_f;
    std::string text_s;
    std::string text_r;
};

// "BA:", "BP:", "B@:", "BC:", "BR:".
struct DncSettingMap {
    boost::asio::ip::address address;        // 0.0.0.0 unset
    std::uint16_t port = 502;
    std::uint8_t unit = 1;
    std::set<std::uint16_t> ids{54};
    bool enabled = true;
};

// Everything a server configures for program transfer to and from one
// machine, as read from its "CorlaConf.sys". A plain value: members named
// after a two-letter key are set by that key; nothing here is computed.
// Texts are bytes as the file holds them, except the folders: those are the
// server's Windows paths as UTF-8 text, which become local paths only through
// the *FolderPath() accessors.
struct DncConfiguration {
    std::string download_folder;  // "DT:" programs sent to the machine
    std::string upload_folder;    // "DR:" programs received from the machine
    std::string third_folder;     // "OR:" backups and orphans
    // Answer programs sent back to the machine; control bytes are held as
    // bytes, not in caret notation.
    std::string reply_not_found = std::string("%\nO6666\n(\x0E NOT FOUND)\n%\n", 24);            // "BI:"
    std::string reply_received_good = std::string("%\nO6666\n(REC GOOD \x0E \x0C \x0B)\n%\n", 27);  // "RO:"
    std::string reply_received_error = "%\nO6666\n(REC ERROR)\n%\n";                              // "RB:"
    std::string text_pd;                   // "PD:"
    std::string text_pv;                   // "PV:"
    std::string text_pp;                   // "PP:"
    std::string reply_dh = "%\nO6666\n";   // "DH:" program header of directory listings
    std::string text_s1;                   // "S1:"
    std::string text_da;                   // "DA:"
    std::string text_dz;                   // "DZ:"
    std::string dd_folder;                 // first part of "DD:" (a server path, UTF-8)
    std::string dd_text;                   // second part of "DD:"
    std::string tape_start = "%";          // "TS:" name line template: 0x0E stands for the program name
    std::string tape_end = "%\n";          // "TE:" written after a program
    std::string text_rs;                   // "RS:" start text of received data
    std::string text_re;                   // "RE:" end text of received data
    std::string text_si;                   // "SI:" default start text (used when flag_sa is set)
    std::string text_rf;                   // "RF:" received text lines that begin with it are dropped
    std::optional<char> char_qu;           // "QU:" end character: a line is cut there and the program ends
    std::optional<char> char_xn;           // "XN:" stop character of program numbers
    std::int32_t value_rg = 32;            // "RG:" program-number length; negative: no limit
    std::int32_t value_nu = 0;             // "NU:" NUL bytes written before and after programs; never negative
    std::int32_t value_tb = 32734;         // "TB:"
    std::int64_t value_tp = 0;             // "TP:" 0-100
    std::int64_t value_rp = 2;             // "RP:"
    std::int64_t value_do = 0;             // "DO:"
    std::uint8_t value_ol = 0;             // "OL:" hardware notice e-mail list number; 0 none
    ConnectionKind connection_kind = ConnectionKind::Corla;  // "EH:", "FI:", "EO:"
    std::uint8_t digit_cd = 0;             // "CD:"
    std::uint8_t end_of_block = 0;         // "EB:" line end of answers: 0 LF, 1 CR, 2 CR LF, 3 LF CR
    std::array<std::uint8_t, 2> digit_hh{1, 1};  // "HH:" (both)
    std::uint8_t digit_cm = 0;             // "CM:" preset Mazatrol model; 0 takes it from the file
    std::uint8_t mode_gr = 0;              // "GR:", "SW:", "EN:" Mazatrol conversion model 1-6
    std::int32_t value_mc = 1;             // "MC:" work number of command programs
    bool flag_mn = true;                   // "MN:" name typed programs by their program name
    bool flag_nd = false;                  // "ND:" ".NEW" appended to the upload folder
    bool flag_ad = false;                  // "AD:" sub-folder by program name
    bool flag_f0 = false;                  // "F0:" strip leading zeros of program names
    bool flag_lo = false;                  // "LO:"
    bool flag_xe = true;                   // "XE:"
    bool flag_ms = false;                  // "MS:" Mazatrol upload separation not available
    bool flag_se = false;                  // "SE:" text upload separation not available
    bool flag_no = false;                  // "NO:" program numbers of digits only
    bool flag_sp = false;                  // "SP:" collect called sub-programs of downloads
    bool flag_sc = false;                  // "SC:" blanks allowed inside a program number
    bool flag_dn = false;                  // "DN:" listings give names only
    bool flag_ix = false;                  // "IX:" cut the extension of program names
    bool flag_an = false;                  // "AN:" program names of letters, digits and "-" only
    bool flag_px = false;                  // "PX:" comment lines only
    bool flag_ou = false;                  // "OU:" also search the download folder's parent
    bool flag_od = false;                  // "OD:" also search the download folder's sub-folders
    bool flag_mp = false;                  // "MP:" parentheses allowed in program names
    bool flag_c1 = false;                  // "C1:" no start text for requests
    bool flag_cp = false;                  // "CP:" keep the upload comparison report
    bool flag_ec = false;                  // "EC:" put the differences into the upload e-mail
    bool flag_p2 = false;                  // "P2:"
    bool flag_qe = false;                  // "QE:" look requested programs up in the download folder
    bool flag_sa = false;                  // "SA:" use text_si as the start text
    bool flag_rg_greater = false;          // "RG:" holds ">": keep the last characters
    bool flag_rg_less = false;             // "RG:" holds "<": pad with "0"
    bool flag_ne_0 = true;                 // "NE:" keep the found start text of received data
    bool flag_ne_1 = true;                 // "NE:" keep the found end text of received data
    bool flag_of = false;                  // "OF:" convert stored programs
    std::array<std::int32_t, 2> value_pb{0, 0};     // "PB:" (both)
    std::int32_t value_th = 0;             // "TH:" transmit name length; -1 off
    std::int32_t value_np = 0;             // "NP:"
    std::array<std::int32_t, 3> value_fs{0, 0, 0};  // "FS:" ranges 0-10, 0-2, 0-100
    std::array<std::int32_t, 2> value_rx{2, 0};     // "RX:" ranges 0-2, 0-100
    std::int32_t value_sl = 5;             // "SL:" minimum name length for sub-folders by name
    std::int32_t value_dy = 0;             // "DY:"
    bool flag_uh = false;                  // "UH:"
    bool flag_ut = false;                  // "UT:"
    bool flag_nh = false;                  // "NH:" backups go to the third folder
    std::uint32_t value_fp = 0;            // "FP:" machine's IPv4 address, host order; 0 unset
    std::uint8_t value_ip = 0;             // "IP:" its last octet, kept in step with value_fp
    std::array<DncSerialPort, 2> serial{};  // "BD:" and "OP:" set both alike
    std::int32_t value_un = 2;             // "UN:" 0 or 2
    bool flag_nc = true;                   // "NC:"
    bool upload_marker = true;             // whether the "DR:" value began with "_"
    DncCommandSettings command_settings;   // "!" keys
    DncUrlSettingA url_setting_a;          // "@G:", "@R:", "@I:"
    DncTextQuad text_quad;                 // "@A:", "@P:", "@e:", "@f:", "@s:", "@r:"
    DncUrlSettingB url_setting_b;          // "OA:"
    DncSettingMap setting_map;             // "BA:", "BP:", "B@:", "BC:", "BR:"
    RemoteRequestSettings transmit{0};     // downloads
    RemoteRequestSettings receive{1};      // uploads
    std::string hold_text_he;              // "HE:" hold text; not empty: programs can be on hold
    std::string hold_reply = "%\nO6666\n(FILE IS ON HOLD DUE TO UPLOAD)\n%\n";  // "HM:" sent instead of a held program
    bool hold_enabled = true;              // "HR:"
    bool flag_og = false;                  // "OG:" numbered backups
    std::string text_underscore;           // "__:"

    // The local folders, through the server path map (OVRADNC_PATHMAP):
    // empty when the text is empty or has no mapping. Quiet, so they may be
    // called under a machine's lock; the loader reports unmapped folders.
    std::filesystem::path DownloadFolderPath() const;
    std::filesystem::path UploadFolderPath() const;
    std::filesystem::path ThirdFolderPath() const;
    std::filesystem::path DdFolderPath() const;
};

}  // namespace ovra

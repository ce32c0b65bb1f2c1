#pragma once

#include <cstdint>
#include <string>

namespace ovra {

// One direction of a machine's DNC settings: variant 0 for transmitting
// (downloads), variant 1 for receiving (uploads). Members keep the order and
// names of the configuration record; the comments give the keys of
// "CorlaConf.sys" that set them (transmit / receive).
struct RemoteRequestSettings {
    explicit RemoteRequestSettings(int variant = 0)
    {
        if (variant == 1) {
            text_2.clear();
            text_4 = "Y5555";
            text_6 = "O";
            flag_2 = 1;
        }
    }

    std::string text_1;             // "TM:" / "RM:"
    std::string text_2 = "O5555";   // "CI:" / "RC:"
    std::string text_3;             // "NT:" / "NR:"
    std::string text_4 = "X5555";   // "TL:" / "RL:"
    std::string text_5;             // "TD:" / "RD:"
    std::string text_6 = "X";       // "TN:" / "RN:"
    std::uint8_t flag_1 = 0;        // "T2:" or "N1:" / "R2:" or "R1:" (each only switches it on)
    std::string text_7;             // "TF:" / "NF:"
    std::string text_8;             // "XT:" / "N2:"
    std::string text_9;             // "TR:" / "PR:"
    std::string text_10;            // "SR:" / none
    std::string text_11;            // first part of "TT:" / "RT:"
    std::string text_12;            // none / "XM:" and "RT:"
    std::string text_13;            // "SX:" / none
    std::uint8_t flag_2 = 0;        // second part of "TT:" / "EA:" (receive default 1)
    std::uint8_t flag_3 = 0;        // "UP:" / none: upper-case every transfer line
    std::string text_14;            // "F2:" / first character of "FT:": text replaced in transfer lines
    std::string text_15;            // "X2:" / second character of "FT:": its replacement
    std::int32_t value_p = 0;       // "<p:" / ">p:": program-name style (0 keep, 1 "O", 2 ":", 3 "$", 4 "<>")
    std::int32_t value_c = 0;       // "<c:" / ">c:": comment style (-1 drop, 0 keep, 1 "()", 2 ";")
};

}  // namespace ovra

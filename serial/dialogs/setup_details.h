#pragma once

#include "serial/serial_setup.h"

#include <array>
#include <string>

namespace ovra {

// The read-only summary of a setup in the selection dialog (CSelect): one
// static text per control id, in the order the dialog fills them.
struct SetupDetailText {
    int control_id;
    std::u16string text;
};

inline constexpr std::size_t kSetupDetailCount = 16;

// The sixteen texts for `setup` ("PORT: COM1", "BAUD: 19.2k", "EOB: LFCR",
// ...). Kinds the file holds out of range show as "Unknown" (end of block)
// or "???" (code, XON mode); an absent character as "None".
std::array<SetupDetailText, kSetupDetailCount> SetupDetailTexts(const SerialSetup& setup);

// A rate as the summary shows it: decimal below 10000, else thousands with
// one decimal, cut rather than rounded ("19.2k", "115.2k").
std::string ShortBaudText(int baud);

}  // namespace ovra

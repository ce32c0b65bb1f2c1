#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ovra {

// One setting character of a setup (start, end, comment filter): a byte, or
// absent, which means it is neither sent nor awaited.
using OptionalSerialChar = std::optional<char>;

// The character code of a line (SerialSetup::Code). Any other stored value
// behaves like CodeBin.
enum SerialCode : std::uint8_t {
    CodeIso = 0,  // 7 data bits with even parity
    CodeEia = 1,  // EIA RS-244 punched-tape code
    CodeBin = 2,  // bytes as they are
};

// Flow control or block protocol of a setup (SerialSetup::XonMode).
enum SerialXonMode : std::uint8_t {
    XonNotUsed = 0,
    XonOn = 1,
    XonWaitForXon = 2,
    XonHeidenhain = 3,
    XonMazak = 4,
};

inline constexpr int kNoSerialPort = -1;
inline constexpr int kSerialPortCount = 10;   // COM1 .. COM10, indexes 0..9
inline constexpr int kSerialSetupCount = 10;
inline constexpr int kMaxTxNullCount = 100'000;  // a larger lead-in is a typo, not a tape leader

// One named RS-232 setup: how the station talks to one machine over one port.
// Transfers work on copies, so edits never reach a running transfer.
struct SerialSetup {
    std::string Name;                         // UTF-8
    std::filesystem::path DefaultTxDir;       // folder offered for files to transmit
    std::filesystem::path DefaultRxDir;       // folder for received programs
    std::int32_t Baud = 9600;                 // bit/s
    std::int32_t Port = kNoSerialPort;        // 0 is COM1 .. 9 is COM10; -1 none
    std::int32_t TxNullCount = 0;             // NUL bytes ahead of a transmission
    OptionalSerialChar TxStartChar;           // sent ahead of the program
    OptionalSerialChar TxEndChar = '%';       // sent after the program
    OptionalSerialChar RxStartChar;           // start of a reception
    OptionalSerialChar RxEndChar;             // end of a reception
    OptionalSerialChar CommentFilterChar;
    std::uint8_t XonMode = XonOn;             // SerialXonMode, stored as read
    std::uint8_t Eob = 0;                     // end-of-block kind: 0 LF, 1 CR, 2 CR LF, 3 LF CR
    std::uint8_t Code = CodeIso;              // SerialCode, stored as read
    bool HardwareHandshake = false;           // "HHS"
    bool Looping = false;
    bool MazakDelay = false;
    bool SmallBuffer = false;
    bool IncludeStart = false;                // include 'Start' for repositioning

    bool operator==(const SerialSetup&) const = default;
};

using SerialSetupArray = std::array<SerialSetup, kSerialSetupCount>;

// The process-wide table of the ten setups (index i is section i + 1 of the
// setup file) and the index of the current one. UI thread only.
SerialSetupArray& SerialSetupTable();
int& CurrentSerialSetup();

// The rate of a baud code of the setup file; any other code gives 9600.
int CodeToBaud(int code);

// The code of the table rate nearest to `baud`; a rate at the midpoint of two
// table rates goes to the lower one, any rate above 115200 to 115200.
int BaudToCode(int baud);

// True for the twelve rates of the baud table, the only ones a port accepts.
bool IsTableBaud(int baud);

// A port index of 0-9 as it stands, anything else as "no port" (-1), so a
// stray value never aliases another COM port.
int NormalizeSerialPortIndex(std::int64_t port);

// The TxNullCount a sender may use: clamped to 0..kMaxTxNullCount.
int ClampTxNullCount(std::int64_t count);

// "COM{}" with the index + 1, for dialogs and log lines; empty for a negative index.
std::string FormatComPortName(int portIndex);

}  // namespace ovra

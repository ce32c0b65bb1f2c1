/*
 * Holds the setup table and current index, and maps stored numbers to usable ones and back.
 * Out-of-range input is folded to a fixed fallback instead of being reported, so callers have no
 * failure path to handle.
 */
#include "serial/serial_setup.h"

#include <algorithm>
#include <fmt/format.h>

namespace ovra {
namespace {

struct BaudCode {
    int rate;
    int code;
};

// Ascending by rate; the file stores codes, which are not in rate order (110
// and 150 came late and got codes 10 and 11).
constexpr std::array<BaudCode, 12> kBaudTable{{
    {110, 10}, {150, 11}, {300, 0}, {600, 1}, {1200, 2}, {2400, 3},
    {4800, 4}, {9600, 5}, {19200, 6}, {38400, 7}, {57600, 8}, {115200, 9},
}};

}  // namespace

SerialSetupArray& SerialSetupTable()
{
    static SerialSetupArray table;
    return table;
}

int& CurrentSerialSetup()
{
    static int current = 0;
    return current;
}

int CodeToBaud(int code)
{
    for (const BaudCode& entry : kBaudTable) {
        if (entry.code == code)
            return entry.rate;
    }
    return 9600;
}

int BaudToCode(int baud)
{
    for (std::size_t i = 0; i + 1 < kBaudTable.size(); ++i) {
        const int lower = kBaudTable[i].rate;
        const int upper = kBaudTable[i + 1].rate;
        // The rates ascend, so the first pair whose upper rate reaches `baud` decides. 14400 is
        // the midpoint of 9600 and 19200 and gives code 5, while 14401 gives code 6. A rate below
        // 110, zero and negatives included, ends at the first entry, code 10.
        const int mid = lower + (upper - lower) / 2;
        if (baud <= mid)
            return kBaudTable[i].code;
        if (baud <= upper)
            return kBaudTable[i + 1].code;
    }
    return kBaudTable.back().code;
}

bool IsTableBaud(int baud)
{
    return std::any_of(kBaudTable.begin(), kBaudTable.end(),
                       [baud](const BaudCode& entry) { return entry.rate == baud; });
}

int NormalizeSerialPortIndex(std::int64_t port)
{
    return port >= 0 && port < kSerialPortCount ? static_cast<int>(port) : kNoSerialPort;
}

int ClampTxNullCount(std::int64_t count)
{
    return static_cast<int>(std::clamp<std::int64_t>(count, 0, kMaxTxNullCount));
}

std::string FormatComPortName(int portIndex)
{
    if (portIndex < 0)
        return {};
    // Widened before the addition, so the largest int does not overflow.
    return fmt::format("COM{}", static_cast<long long>(portIndex) + 1);
}

}  // namespace ovra

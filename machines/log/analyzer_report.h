#pragma once

#include "machines/config/dnc_configuration.h"
#include "machines/log/logger.h"
#include "machines/registry/machine_specifier.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// What the reset log of a year says about one address.
struct ResetStatistics {
    std::array<std::int32_t, 12> resets{};  // "Reset" lines per month, January first
    std::string text;                       // description of the last matching line
    std::set<std::int32_t> signals;         // numbers after an 'S'
    std::set<std::int32_t> channels;        // numbers after a 'C'
};

// Keyed by IPv4 address (host order); key 0 collects the lines whose address
// did not resolve.
using ResetStatisticsMap = std::map<std::uint32_t, ResetStatistics>;

// Adds the "Reset" and "Online" lines of a reset log to `map`; every other
// line, and a line whose 'S' or 'C' number does not fit 32 bits, is skipped.
// Host numbers are completed with `base_address` (0: they resolve to key 0).
void ReadResetStatistics(std::istream& log, std::uint32_t base_address, ResetStatisticsMap& map);
// One line of it, without its line end.
void AddResetLine(std::string_view line, std::uint32_t base_address, ResetStatisticsMap& map);

// Empty, "OPEN", or the loader's default name "MCH {n}".
bool IsUnconfiguredMachineName(std::string_view name);
// The full address when set; else the base with its low byte replaced by the
// host number when both are set; else 0.
std::uint32_t ResolveMachineAddress(std::uint32_t value_fp, std::uint8_t value_ip, std::uint32_t base_address);
// "a.b.c.d" for a full address, the host number alone, or empty.
std::string FormatMachineAddress(std::uint32_t value_fp, std::uint8_t value_ip);
// 9600 as "9600"; from 10000 on thousands with one truncated decimal ("19.2k").
std::string FormatBaudRate(std::int32_t baud);
// The kind's word, "Unknown" past the last.
std::string_view ConnectionKindName(ConnectionKind kind);
// Kinds whose connection has a baud rate worth showing.
bool ShowsBaudRate(ConnectionKind kind);

// Everything the report is made from. `machines` holds the first server's
// machines in specifier order, unconfigured ones included.
struct AnalyzerReportInput {
    int year = 0;            // the year reported
    int month_count = 12;    // months the averages divide by
    std::tm created{};       // local time the report is made
    std::vector<std::pair<MachineSpecifier, LoggedMachine>> machines;
    std::uint32_t base_address = 0;
    const ResetStatisticsMap* resets = nullptr;
};

// The report text, lines ending in LF.
std::string FormatAnalyzerReport(const AnalyzerReportInput& input);

}  // namespace ovra

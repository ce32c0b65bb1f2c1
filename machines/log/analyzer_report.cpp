/*
 * Turns reset log lines into per-address statistics and prints them beside the machine settings as
 * a text report. ReadResetStatistics feeds each log line to AddResetLine, which files it in a map
 * keyed by the 32-bit address. FormatAnalyzerReport then computes the same kind of key from a
 * machine's settings and looks it up, so the log has to be read into the map before the report is
 * formatted. Both sides complete a bare host number with the same base address; given different
 * bases, they would not meet.
 */
#include "machines/log/analyzer_report.h"

#include "foundation/checked_parse.h"
#include "foundation/time_format.h"
#include "machines/log/log_files.h"

#include <boost/asio/ip/address_v4.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <numeric>
#include <optional>

namespace ovra {
namespace {

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsCSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsCSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::uint32_t WithHostNumber(std::uint32_t base_address, std::uint32_t host)
{
    return (base_address & 0xFFFFFF00u) | (host & 0xFFu);
}

// The address key of the text after "IP: ": a dotted address, or a host
// number completed by the base address.
std::uint32_t AddressKey(std::string_view text, std::uint32_t base_address)
{
    // Cuts the text at the first character that is neither digit nor dot; find_first_not_of gives
    // npos when the address runs to the end, hence the min.
    const std::size_t length = std::min(text.find_first_not_of(".0123456789"), text.size());
    const std::string_view address = text.substr(0, length);
    if (address.find('.') == std::string_view::npos) {
        if (base_address == 0)
            return 0;
        // Only the number modulo 256 counts, so any length of digits is
        // reduced exactly, without a wider type that could overflow.
        std::uint32_t host = 0;
        // "300" goes 3, 30, 300 % 256 = 44, so it yields the same key as host 44.
        for (const char digit : address)
            host = (host * 10 + static_cast<std::uint32_t>(digit - '0')) % 256;
        return WithHostNumber(base_address, host);
    }
    boost::system::error_code error;
    const auto parsed = boost::asio::ip::make_address_v4(std::string(address), error);
    return error ? 0 : parsed.to_uint();
}

// The number right after `letter`'s first occurrence at or after `from`.
// Absent: nullopt with `overflow` false; present but too big: overflow true.
std::optional<std::int32_t> NumberAfter(std::string_view text, std::size_t from, char letter, bool& overflow)
{
    const std::size_t at = text.find(letter, from);
    // Only the first occurrence of the letter is tried: if no digit follows it directly, the
    // number counts as absent even when a later occurrence has one.
    if (at == std::string_view::npos || at + 1 >= text.size() || !IsAsciiDigit(text[at + 1]))
        return std::nullopt;
    const auto parsed = ParseInt32(text.substr(at + 1), NumberLead::none);
    if (!parsed.Ok()) {
        overflow = true;
        return std::nullopt;
    }
    return parsed.value;
}

constexpr std::string_view kSeparator =
    "\n-----------------------------------------------------------------------------------\n\n";
// 83 dashes plus one line feed before and two after; the check catches an accidental edit of the
// dash line.
static_assert(kSeparator.size() == 83 + 3);

// `stats` is null when the log has nothing for this machine; the line then holds just the kind
// and, where it applies, the baud rate.
void AppendConnectionLine(std::string& out, const LoggedMachine& machine, const ResetStatistics* stats)
{
    out += "Connection Type = ";
    out += ConnectionKindName(machine.connection_kind);
    if (stats != nullptr) {
        if (!stats->text.empty()) {
            out += '-';
            out += stats->text;
        }
        if (!stats->channels.empty()) {
            out += " Channel-";
            bool first = true;
            for (const std::int32_t channel : stats->channels) {
                if (!first)
                    out += '/';
                out += std::to_string(channel);
                first = false;
            }
        }
        if (!stats->signals.empty()) {
            out += " Signal-";
            // Unlike the channels, which are all listed, signals show only the first and last
            // element of the set: 1, 3 and 7 print as "1/7".
            out += std::to_string(*stats->signals.begin());
            if (stats->signals.size() > 1)
                out += fmt::format("/{}", *stats->signals.rbegin());
        }
    }
    if (ShowsBaudRate(machine.connection_kind)) {
        out += " - Baud = ";
        out += FormatBaudRate(machine.serial.baud);
    }
    out += '\n';
}

void AppendResetLines(std::string& out, const ResetStatistics& stats, int month_count)
{
    // The 64-bit start value makes the addition run in 64 bits, whatever the width of the
    // counters.
    const std::int64_t sum = std::accumulate(stats.resets.begin(), stats.resets.end(), std::int64_t{0});
    const float per_month = static_cast<float>(sum) / static_cast<float>(month_count);
    // A month counts as 30 days: 45 resets in 3 months give 15.0 per month and 0.5 per day.
    const float per_day = static_cast<float>(sum) / static_cast<float>(month_count * 30);
    out += fmt::format("Hardware had {} resets in {} months - Resets per month avg = {:.1f}  Daily avg = {:.1f}\n",
                       sum, month_count, per_month, per_day);
    for (std::size_t month = 0; month < 12; ++month) {
        if (month != 0)
            out += ' ';
        out += fmt::format("{}-{}", EnglishMonthAbbreviation(static_cast<int>(month) + 1), stats.resets[month]);
    }
    out += '\n';
}

}  // namespace

// Adds one log line to the entry of its address. Lines without a readable timestamp, without
// "Reset" or "Online", or without "IP: " leave the map untouched. An "Online" line refreshes text,
// signal and channel but counts no reset.
void AddResetLine(std::string_view line, std::uint32_t base_address, ResetStatisticsMap& map)
{
    const ParsedLogLine parsed = ParseLogTimestamp(line);
    if (!parsed.ok)
        return;
    const std::string_view rest = parsed.rest;

    bool is_reset = true;
    std::size_t word = rest.find("Reset");
    if (word == std::string_view::npos) {
        is_reset = false;
        word = rest.find("Online");
        if (word == std::string_view::npos)
            return;
    }
    const std::size_t ip = rest.find("IP: ");
    if (ip == std::string_view::npos)
        return;

    // Shared by both searches, which only ever set it, so one oversized number is enough to drop
    // the line. They start at the found word, so an S or C in the text before it is not mistaken
    // for a signal or channel.
    bool overflow = false;
    const auto signal = NumberAfter(rest, word, 'S', overflow);
    const auto channel = NumberAfter(rest, word, 'C', overflow);
    if (overflow)
        return;

    // operator[] creates the entry if needed, so this must stay below the checks that reject a
    // line.
    ResetStatistics& stats = map[AddressKey(rest.substr(ip + 4), base_address)];
    // The month as mktime normalised it: a raw "13" never indexes the table.
    if (is_reset && parsed.local.tm_mon >= 0 && parsed.local.tm_mon < 12)
        ++stats.resets[static_cast<std::size_t>(parsed.local.tm_mon)];
    // Each accepted line overwrites the text, so the last one in reading order is what the report
    // shows.
    stats.text = std::string(Trim(rest.substr(0, ip)));
    // Signal and channel are recorded only as a pair; a line with just one of them adds neither.
    if (signal && channel) {
        stats.signals.insert(*signal);
        stats.channels.insert(*channel);
    }
}

// Adds to what the map already holds, so several logs can be gathered by calling this once for
// each.
void ReadResetStatistics(std::istream& log, std::uint32_t base_address, ResetStatisticsMap& map)
{
    std::string line;
    while (std::getline(log, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        AddResetLine(line, base_address, map);
    }
}

// "MCH " with its space is the prefix of the default names LegacyLoadDnc gives, such as "MCH 12";
// a machine still bearing one is left out of the report.
bool IsUnconfiguredMachineName(std::string_view name)
{
    return name.empty() || name == "OPEN" || name.starts_with("MCH ");
}

// The lookup key for a machine: a full address wins over a host number, and a host number needs a
// base address. 0 means no address could be formed.
std::uint32_t ResolveMachineAddress(std::uint32_t value_fp, std::uint8_t value_ip, std::uint32_t base_address)
{
    if (value_fp != 0)
        return value_fp;
    if (value_ip != 0 && base_address != 0)
        return WithHostNumber(base_address, value_ip);
    return 0;
}

// Same precedence as ResolveMachineAddress, but a host number is shown bare, without the base. The
// top byte is the first octet: 0x0A00052C prints as 10.0.5.44.
std::string FormatMachineAddress(std::uint32_t value_fp, std::uint8_t value_ip)
{
    if (value_fp != 0)
        return fmt::format("{}.{}.{}.{}", value_fp >> 24, (value_fp >> 16) & 0xFFu, (value_fp >> 8) & 0xFFu,
                           value_fp & 0xFFu);
    if (value_ip != 0)
        return std::to_string(value_ip);
    return {};
}

std::string FormatBaudRate(std::int32_t baud)
{
    if (baud < 10000)
        return std::to_string(baud);
    // The decimal is cut, not rounded: 115200 gives "115.2k" and 14450 gives "14.4k".
    return fmt::format("{}.{}k", baud / 1000, (baud % 1000) / 100);
}

std::string_view ConnectionKindName(ConnectionKind kind)
{
    return ConnectionKindWord(kind);
}

bool ShowsBaudRate(ConnectionKind kind)
{
    return kind == ConnectionKind::Corla || kind == ConnectionKind::Wireless || kind == ConnectionKind::Serial ||
           kind == ConnectionKind::Merrin;
}

std::string FormatAnalyzerReport(const AnalyzerReportInput& input)
{
    std::string out = fmt::format("OvraDNC Analyzer Report for {} - Created {}\n", input.year,
                                  FormatTm("%m/%d/%Y", input.created));
    out += kSeparator;
    for (const auto& [specifier, machine] : input.machines) {
        if (IsUnconfiguredMachineName(machine.name))
            continue;
        std::string address = FormatMachineAddress(machine.value_fp, machine.value_ip);
        out += fmt::format("Machine Name = {}, Group-{} Port-{}, IP Address {}\n", machine.name,
                           unsigned{specifier.Group()} + 1, unsigned{specifier.Channel()} + 1,
                           address.empty() ? "0" : address);
        // Stays null when no statistics were passed or the address has no entry; the reset lines
        // are then omitted. The pointer refers into the caller's map, which is not changed here.
        const ResetStatistics* stats = nullptr;
        if (input.resets != nullptr) {
            const auto found =
                input.resets->find(ResolveMachineAddress(machine.value_fp, machine.value_ip, input.base_address));
            if (found != input.resets->end())
                stats = &found->second;
        }
        AppendConnectionLine(out, machine, stats);
        out += "Download Path = " + machine.download_folder + "\n";
        out += "Upload Path = " + machine.upload_folder + "\n";
        if (stats != nullptr)
            AppendResetLines(out, *stats, input.month_count);
        out += kSeparator;
    }
    return out;
}

}  // namespace ovra

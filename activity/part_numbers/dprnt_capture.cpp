// GCC 12 reports std::function members inside libstdc++'s regex compiler as
// maybe used uninitialized (a known false positive of its optimiser); the
// warning is switched off for this file only, which builds the regexes.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "activity/part_numbers/dprnt_capture.h"

#include "activity/part_numbers/command_matching.h"
#include "activity/part_numbers/machine_commands.h"
#include "activity/updates/machine_update_makers.h"
#include "activity/part_numbers/part_number_command.h"
#include "machines/config/machine_configuration.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <utility>

namespace ovra {
namespace {

constexpr std::string_view kRegexMarker = "REGEX:";
constexpr std::string_view kRegexSpecial = "^$\\.*+?()[]{}|";

// libstdc++ matches by recursion, about one frame per character; the capture
// rules look only at the head of a line so a long printed line cannot
// exhaust the stack.
constexpr std::size_t kMaxCaptureInput = 4096;
// Distinct command pairs seen at once are few (one per machine setting);
// the bound only keeps a stream of changing settings from growing the cache.
constexpr std::size_t kMaxCachedPatterns = 256;

struct CapturePatterns {
    std::optional<std::regex> operator_pattern;
    std::optional<std::regex> job_number_pattern;
};

std::optional<std::regex> Compile(std::string_view command)
{
    const std::string pattern = BuildCapturePattern(command);
    if (pattern.empty())
        return std::nullopt;
    try {
        return std::regex(pattern, std::regex::ECMAScript);
    } catch (const std::regex_error&) {
        // A bad pattern only switches its own rule off.
        return std::nullopt;
    }
}

// Compiling a regex costs far more than matching one line, so each pair of
// command texts is compiled once and shared.
std::shared_ptr<const CapturePatterns> PatternsFor(const std::string& operator_command,
                                                   const std::string& job_number_command)
{
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, std::shared_ptr<const CapturePatterns>> cache;

    auto key = std::make_pair(operator_command, job_number_command);
    {
        std::lock_guard lock(mutex);
        if (const auto found = cache.find(key); found != cache.end())
            return found->second;
    }
    auto patterns = std::make_shared<CapturePatterns>();
    patterns->operator_pattern = Compile(operator_command);
    patterns->job_number_pattern = Compile(job_number_command);

    std::lock_guard lock(mutex);
    if (cache.size() >= kMaxCachedPatterns)
        cache.clear();
    return cache.emplace(std::move(key), std::move(patterns)).first->second;
}

// Group 1 when the pattern has groups, else the whole match; the match must
// start at the line's first character.
std::optional<std::string> CaptureAtStart(const std::optional<std::regex>& pattern, std::string_view line)
{
    if (!pattern)
        return std::nullopt;
    const std::string_view head = line.substr(0, std::min(line.size(), kMaxCaptureInput));
    std::match_results<std::string_view::const_iterator> match;
    try {
        if (!std::regex_search(head.begin(), head.end(), match, *pattern, std::regex_constants::match_continuous))
            return std::nullopt;
    } catch (const std::regex_error&) {
        return std::nullopt;
    }
    return pattern->mark_count() > 0 ? match.str(1) : match.str(0);
}

bool IsProgramText(std::string_view line)
{
    return line.find('(') != std::string_view::npos || line.find("DPRNT[") != std::string_view::npos ||
           line.find("PUT '") != std::string_view::npos;
}

std::vector<MachineUpdate> OneOrNone(std::optional<MachineUpdate> update)
{
    std::vector<MachineUpdate> updates;
    if (update)
        updates.push_back(std::move(*update));
    return updates;
}

}  // namespace

std::string BuildCapturePattern(std::string_view command)
{
    if (command.empty())
        return {};
    if (command.size() > 5 && command.starts_with(kRegexMarker))
        return std::string(command.substr(kRegexMarker.size()));
    std::string pattern;
    pattern.reserve(command.size() * 2 + 4);
    for (const char c : command) {
        switch (c) {
        case '\t': pattern += "\\t"; break;
        case '\n': pattern += "\\n"; break;
        case '\v': pattern += "\\v"; break;
        case '\f': pattern += "\\f"; break;
        case '\r': pattern += "\\r"; break;
        default:
            if (kRegexSpecial.find(c) != std::string_view::npos)
                pattern += '\\';
            pattern += c;
        }
    }
    pattern += "(.*)";
    return pattern;
}

std::string AddRegexMarker(std::string_view text)
{
    if (text.empty())
        return {};
    return std::string(kRegexMarker) + std::string(text);
}

std::string_view TrimTrailingChar(std::string_view text, char c)
{
    while (!text.empty() && text.back() == c)
        text.remove_suffix(1);
    return text;
}

std::size_t CopyPadded(std::span<char> destination, std::string_view source)
{
    const std::size_t copied = std::min(destination.size(), source.size());
    std::copy_n(source.begin(), copied, destination.begin());
    std::fill(destination.begin() + static_cast<std::ptrdiff_t>(copied), destination.end(), ' ');
    return copied;
}

std::vector<MachineUpdate> CaptureDprnt(std::string_view line, const MachineConfiguration& configuration,
                                        CycleStandard standard)
{
    const MonitoringConfiguration& monitoring = configuration.monitoring;
    const auto patterns = PatternsFor(monitoring.dprint_operator_command, monitoring.dprint_job_number_command);

    if (MatchCommandText(line, monitoring.heads.on_command, false))
        return OneOrNone(IsProgramText(line) ? std::nullopt : std::optional(MakeCycleOnUpdate()));
    if (MatchCommandText(line, monitoring.heads.off_command, false))
        return OneOrNone(IsProgramText(line) ? std::nullopt : std::optional(MakeCycleOffUpdate()));
    if (const std::string& command = monitoring.heads.part_number_command; MatchCommandText(line, command, false)) {
        if (IsProgramText(line) || !ApplyPartNumberCommand(standard, line, command, configuration))
            return {};
        return OneOrNone(MakePartUpdate(std::move(standard)));
    }
    if (auto text = CaptureAtStart(patterns->operator_pattern, line))
        return OneOrNone(MakeOperatorUpdate(std::move(*text)));
    if (auto text = CaptureAtStart(patterns->job_number_pattern, line))
        return OneOrNone(MakeJobNumberUpdate(std::move(*text)));
    if (MatchCommandText(line, monitoring.dprint_production_command, false))
        return OneOrNone(MakeStateUpdate(kProductionState, {}));
    if (const auto rest = CommandArgument(line, monitoring.dprint_email_command, false, {}))
        return OneOrNone(MakeInstantEmailUpdate(std::string(*rest)));
    return {};
}

}  // namespace ovra

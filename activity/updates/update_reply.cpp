#include "activity/updates/update_reply.h"

#include "activity/transfers/end_of_block.h"
#include "activity/transfers/file_time_ticks.h"
#include "activity/transfers/program_search.h"
#include "foundation/calendar.h"
#include "foundation/caret_text.h"
#include "foundation/time_format.h"
#include "machines/history/cycle_counts.h"
#include "machines/registry/machine_entry.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace ovra {

std::string FillPlaceholders(std::string_view text, std::initializer_list<ReplyFill> fills)
{
    std::vector<bool> used(fills.size(), false);
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        bool filled = false;
        std::size_t i = 0;
        for (const ReplyFill& fill : fills) {
            if (fill.placeholder == ch && (fill.every || !used[i])) {
                out += fill.value;
                used[i] = true;
                filled = true;
                break;
            }
            ++i;
        }
        if (!filled)
            out += ch;
    }
    return out;
}

namespace {

namespace P = ReplyPlaceholder;

constexpr std::string_view kErrorReply = "ERROR";
// The listing program is built from the download folder's plain NC files.
constexpr TransferFormat kListingFormat = 14;

// "{total}  {total without the good parts}".
std::string CountsText(const CycleCounts& counts)
{
    const std::int64_t total = std::int64_t{counts.short_parts} + counts.good_parts + counts.long_parts +
                               counts.rejected_parts;
    return fmt::format("{}  {}", SaturateToInt32(total), SaturateToInt32(total - counts.good_parts));
}

// A failed transfer whose not-found reply starts with "~~" answers with that
// text and sends the download folder's listing as the program.
std::string ListingProgram(const MachineEntry& entry)
{
    const DncConfiguration& dnc = entry.configuration.dnc;
    const std::string_view eob = EndOfBlockText(dnc.end_of_block);
    std::string program = dnc.reply_dh;
    program += fmt::format("({}){}", dnc.value_rp, eob);
    const TransferLog log{nullptr, entry.configuration.name};
    for (const std::filesystem::path& file : FindProgramFiles(dnc, dnc.DownloadFolderPath(), "", "", kListingFormat, log))
        program += fmt::format("({}{}){}", dnc.transmit.text_6, file.filename().string(), eob);
    return program;
}

std::string TransferReply(const MachineEntry& entry, TransferFileSet& toSend)
{
    if (!toSend.error)
        return {};
    const std::string& notFound = entry.configuration.dnc.reply_not_found;
    if (notFound.starts_with("~~")) {
        toSend.errorText = ListingProgram(entry);
        return notFound;
    }
    std::string reply = FillPlaceholders(notFound, {{P::Number, toSend.errorText}});
    toSend.errorText = reply;
    return reply;
}

std::string FileSizeText(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return ec ? std::string("-1") : fmt::format("{}", size);
}

std::string FileDateText(const std::filesystem::path& path)
{
    const std::optional<Ticks> written = LastWriteTicks(path);
    if (!written)
        return " ????" "-??" "-??";  // split: "??-" would read as a trigraph
    return " " + FormatDateIso(ToLocalDateAndTime(*written).date);
}

std::string UploadReply(const MachineEntry& entry, UpdateEffect& effect)
{
    const DncConfiguration& dnc = entry.configuration.dnc;
    TransferFileSet& received = effect.received;
    std::string reply;
    if (received.error) {
        std::string text = dnc.reply_received_error;
        std::erase(text, P::Removed);
        const std::string name =
            received.files.empty() ? std::string() : received.files.front().path.filename().string();
        reply = FillPlaceholders(text, {{P::Number, name}});
    } else {
        const TransferFile& first = received.files.front();
        const bool good = effect.compareVerdict == 1u;
        reply = FillPlaceholders(dnc.reply_received_good,
                                 {{P::FileSize, FileSizeText(first.path)},
                                  {P::Number, received.errorText},
                                  {P::CompareVerdict, good ? "COMPARED GOOD" : "COMPARED BAD - DO NOT USE", true},
                                  {P::FileDate, FileDateText(first.path), true}});
    }
    received.errorText = reply;
    return reply;
}

}  // namespace

std::string ComposeReply(const MachineEntry& entry, UpdateEffect& effect)
{
    const MonitoringConfiguration& monitoring = entry.configuration.monitoring;
    const MachineHistory& history = entry.runtime.history;
    const MachineStatus current = history.CurrentStatus();
    const StateDefinition& definition = monitoring.states.DefinitionForId(current.state, current.cycle);
    const std::string_view stateName = definition.name;

    switch (effect.reply) {
    case ReplyCategory::Error:
        break;
    case ReplyCategory::Part:
        return FillPlaceholders(DecodeCaretText(monitoring.part_number_acknowledgement), {{P::StateName, stateName}});
    case ReplyCategory::PartCount:
        return FillPlaceholders(DecodeCaretText(monitoring.part_count_acknowledgement),
                                {{P::Number, CountsText(history.CurrentCounts())}, {P::StateName, stateName}});
    case ReplyCategory::Operator:
        return FillPlaceholders(DecodeCaretText(monitoring.op_id_acknowledgement),
                                {{P::Number, history.CurrentOperator()}, {P::StateName, stateName}});
    case ReplyCategory::Status:
        return FillPlaceholders(DecodeCaretText(monitoring.status_acknowledgement),
                                {{P::PartNumber, history.CurrentCycleStandard().part_number},
                                 {P::StateName, stateName}});
    case ReplyCategory::State:
        return FillPlaceholders(DecodeCaretText(definition.acknowledgement),
                                {{P::PartNumber, history.CurrentCycleStandard().part_number},
                                 {P::StateName, stateName}});
    case ReplyCategory::Transfer:
        return TransferReply(entry, effect.toSend);
    case ReplyCategory::Upload:
        // Chosen when programs were received or storing them failed.
        if (effect.received.files.empty() && !effect.received.error)
            return TransferReply(entry, effect.toSend);
        return UploadReply(entry, effect);
    }
    return std::string(kErrorReply);
}

}  // namespace ovra

/*
 * Walks a folder tree and writes what it finds as a sorted list of comment blocks to a temporary
 * file that can be sent to a machine. One std::error_code carries the outcome through the walk,
 * the opening of the output and the writing, and a stage runs just when the stages before it left
 * that code clear. The temporary file belongs to the function until the end, where success hands
 * it to the result.
 */
#include "activity/transfers/directory_listing.h"

#include "activity/transfers/end_of_block.h"
#include "activity/transfers/file_time_ticks.h"
#include "activity/transfers/program_writers.h"
#include "activity/transfers/temporary_paths.h"
#include "foundation/calendar.h"
#include "foundation/time_format.h"
#include "machines/config/machine_configuration.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace ovra {
namespace {

namespace fs = std::filesystem;

// The relative path as a machine sees it: elements joined with '\'.
std::string MachinePathText(const fs::path& relative)
{
    std::string text;
    for (const fs::path& element : relative) {
        // No separator goes before the first element, so SUB/P1001.NC becomes SUB\P1001.NC with no
        // leading backslash.
        if (!text.empty())
            text.push_back('\\');
        text += element.native();
    }
    return text;
}

// One entry's block text, or the error that stopped reading its details.
std::string EntryText(const fs::directory_entry& entry, const fs::path& folder, bool names_only,
                      std::error_code& ec)
{
    std::string text = MachinePathText(MakeRelativePath(entry.path(), folder));
    if (names_only)
        return text;
    // When a detail cannot be read the returned text is empty and has no meaning; the caller tests
    // the error code, not the text.
    const std::uintmax_t size = entry.file_size(ec);
    if (ec)
        return {};
    const fs::file_time_type written = entry.last_write_time(ec);
    if (ec)
        return {};
    return fmt::format("{} {} {}", text, size, FormatDateIso(ToLocalDateAndTime(FileTimeToTicks(written)).date));
}

}  // namespace

TransferFileSet WriteDirectoryListing(const MachineConfiguration& machine, const fs::path& folder, std::uint8_t kind,
                                      const AppPathConfiguration& paths, const TransferLog& log)
{
    TransferFileSet result;
    result.kind = kind;
    const DncConfiguration& dnc = machine.dnc;

    OvraTemporaryFile listing = NewOwnedTemporaryFile(paths);
    std::vector<std::string> texts;
    // Shared by the steps below: the loop stops with the error still set, so the listing is
    // neither opened nor written after a failed walk.
    std::error_code ec;
    // Links to folders are not entered, so a link loop cannot keep the walk going.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status status = it->status(ec);
        if (ec)
            break;
        if (!fs::is_regular_file(status))
            continue;
        std::string text = EntryText(*it, folder, dnc.flag_dn, ec);
        if (ec)
            break;
        texts.push_back(std::move(text));
        // Recorded in walk order while the texts are sorted later, so index i of the two lists
        // need not be the same program.
        result.files.emplace_back(it->path(), fs::path{}, 0);
    }

    std::ofstream out;
    if (!ec) {
        out.open(listing.Path(), std::ios::binary | std::ios::trunc);
        if (!out)
            ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) {
        std::sort(texts.begin(), texts.end());
        const std::string_view end_of_block = EndOfBlockText(dnc.end_of_block);
        std::string header = dnc.reply_dh;
        ReplaceLineFeeds(header, end_of_block);
        out << header;
        for (const std::string& text : texts)
            out << '(' << text << ')' << end_of_block;
        std::string end_text = dnc.tape_end;
        ReplaceLineFeeds(end_text, end_of_block);
        out << end_text;
        // Closing flushes the stream, so a write that fails late, on a full disk for example,
        // shows in the test below.
        out.close();
        if (!out)
            ec = std::make_error_code(std::errc::io_error);
    }
    if (ec) {
        result.error = true;
        result.errorText = ec.message();
        log.Error(fmt::format("Error creating directory listing of {}: {}", folder.string(), ec.message()));
        return result;  // the half-written listing goes with `listing`
    }
    result.combined.path = folder;
    result.combined.file = MakeSharedTemporaryFile(std::move(listing));
    return result;
}

}  // namespace ovra

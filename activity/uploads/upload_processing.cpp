/*
 * Takes one received upload from raw data to its outcome: programs stored, a reply for the
 * machine, or commands applied. UploadProcessing::Run trims the data, rewrites it in the
 * configured style or format while UploadAnalysis collects names and requests, lets Decide choose
 * what the content means, then stores and journals. The steps share `files_.combined`, whose file
 * is replaced or overwritten in place on the way, and `outcome_`, which is moved out at the end,
 * so the order is fixed and an object serves one run. The free functions at the end do the stream
 * work and hold no state.
 */
#include "activity/uploads/upload_processing.h"

#include "activity/transfers/directory_listing.h"
#include "activity/part_numbers/machine_commands.h"
#include "activity/updates/machine_update_makers.h"
#include "activity/transfers/mazatrol.h"
#include "activity/transfers/program_search.h"
#include "activity/transfers/program_writers.h"
#include "activity/uploads/store_uploaded_programs.h"
#include "activity/transfers/temporary_paths.h"
#include "activity/transfers/transfer_line_filter.h"
#include "activity/transfers/transfer_text_utilities.h"
#include "activity/uploads/upload_analysis.h"
#include "activity/uploads/upload_store.h"
#include "foundation/read_line.h"
#include "machines/registry/machine_entry.h"

#include <fmt/format.h>

#include <fstream>
#include <initializer_list>
#include <sstream>

namespace ovra {
namespace {

namespace fs = std::filesystem;


bool IsOneOf(std::uint8_t value, std::initializer_list<std::uint8_t> set)
{
    for (const std::uint8_t v : set)
        if (v == value)
            return true;
    return false;
}

// Models whose controls take a reply program.
bool TakesReplyProgram(MazatrolModel model) { return IsOneOf(model, {7, 8, 9, 10, 13, 14}); }
// Models whose requests are searched, and whose uploads cannot be separated.
bool IsSearchedModel(MazatrolModel model) { return IsOneOf(model, {7, 9, 10, 13, 14}); }

// Streams bytes and finds a text in them; the bytes that cannot belong to
// the text go to `emit`. Every byte is examined, so the text is found at its
// first complete occurrence even when a partial match fails on the way.
class TextMatcher {
public:
    // Keeps only a view, so the text must outlive the matcher. It must not be empty either: an
    // empty text would count as complete after the first byte, which is why CopyBetweenTexts tests
    // for that case itself.
    explicit TextMatcher(std::string_view text) : text_(text) {}

    // Takes one byte; true once the text is complete (its bytes are not
    // emitted).
    template <class Emit>
    bool Take(char c, Emit&& emit)
    {
        pending_.push_back(c);
        // `pending_` is always the longest tail of the input that could still begin the text. For
        // "AAB" in "AAAB", the third "A" makes "AAA", which fits no longer; one "A" is emitted,
        // "AA" stays and the "B" completes the match. Clearing everything on a mismatch would miss
        // it.
        while (!pending_.empty() && !std::string_view(text_).starts_with(pending_)) {
            emit(pending_.front());
            pending_.erase(0, 1);
        }
        return pending_.size() == text_.size();
    }

    template <class Emit>
    void Flush(Emit&& emit)
    {
        // A partial match at the end of the input was ordinary data after all: with the text
        // "END", input that stops after "EN" still gets those two bytes written.
        for (const char c : pending_)
            emit(c);
        pending_.clear();
    }

private:
    std::string_view text_;
    std::string pending_;
};

// The state of one upload. It refers to the caller's objects rather than copying them, so they
// must outlive it, and Run may be called once because it moves `outcome_` away.
class UploadProcessing {
public:
    UploadProcessing(MachineEntry& entry, TransferFileSet& files, Ticks time, const NestedUpdates& apply,
                     const AppPathConfiguration& paths, const TransferLog& log)
        : entry_(entry), configuration_(entry.configuration), dnc_(entry.configuration.dnc), files_(files),
          time_(time), apply_(apply), paths_(paths), log_(log)
    {
    }

    UploadOutcome Run()
    {
        outcome_.reply.kind = files_.kind;
        // Trimming may put another file into `files_.combined`, so the path is taken only
        // afterwards. Later conversions rename onto this same path, which keeps `data` valid to
        // the end.
        Trim();
        const fs::path data = TemporaryPathOf(files_.combined.file);
        // Comes before the size check because the file name alone can be the command, in which
        // case even an empty file counts.
        if (TakeMonitoringCommandFile(data)) {
            // The outcome keeps the description of the upload, but its file list holds stored
            // programs only, and here nothing is stored.
            outcome_.received = files_;
            outcome_.received.files.clear();
            Journal();
            return std::move(outcome_);
        }
        std::error_code ec;
        // Without a path the size is taken as 0 and the disk is not asked. An unreadable file and
        // an empty one then end the same way: logged, marked as an error and journalled.
        const std::uintmax_t size = data.empty() ? 0 : fs::file_size(data, ec);
        if (ec || size == 0) {
            // Nothing to recognise or store: said so, instead of an empty program.
            outcome_.received = files_;
            outcome_.received.files.clear();
            outcome_.received.error = true;
            outcome_.received.errorText = fmt::format("No data received in {}", files_.combined.path.string());
            log_.Error(outcome_.received.errorText);
            Journal();
            return std::move(outcome_);
        }
        if (files_.combined.format == 0) {
            files_.combined.format = DetectTransferFormat(data);
            log_.Error(fmt::format("Transfer format unknown, resolved to {}", files_.combined.format));
        }

        // Only the time goes into the template; programs get their data further down, once it is
        // known which ones are stored.
        TransferFile templ;
        templ.time = time_;
        UploadAnalysis analysis(configuration_, std::move(templ), files_.combined.format,
                                entry_.runtime.history.CurrentCycleStandard());
        if (IsMazatrolFormat(files_.combined.format))
            ConvertTyped(analysis, data);
        else
            ConvertText(analysis, data);
        // Called after the conversion so that a program made here carries the format the data has
        // now, not the one it arrived in.
        analysis.Finish();
        files_.combined.format = analysis.Format();
        if (files_.combined.model == 0)
            files_.combined.model = analysis.Info().model;

        // Copied only now that format and model are settled, since the store step and the journal
        // work on this copy.
        outcome_.received = files_;
        outcome_.received.files.clear();

        std::vector<TransferFile> to_store;
        // A name announced by an earlier upload waits in the machine's runtime state. If it is
        // still fresh, this upload is its data and is stored under it without asking Decide, so a
        // request text inside is not answered. The name is cleared on use and serves one upload.
        std::optional<TransferFile>& pending = entry_.runtime.current_transfer;
        if (pending && pending->time < time_ - kPendingNameLifetime)
            pending.reset();
        if (pending) {
            to_store.push_back(std::move(*pending));
            pending.reset();
        } else {
            to_store = Decide(analysis);
        }

        // Programs found by the analysis have a name but no file; the received data becomes
        // theirs.
        for (TransferFile& program : to_store) {
            if (!program.file || program.file->Path().empty())
                program.file = files_.combined.file;
        }
        UploadStoreOptions store;
        // Requires that lines were read: typed uploads never set `lines_read_`, and having seen no
        // comment there proves nothing.
        store.without_comments = lines_read_ && !comment_seen_;
        store.paths = &paths_;
        store.logger = log_.logger;
        outcome_.verdict = StoreUploadedPrograms(entry_, outcome_.received, std::move(to_store), time_, store);
        Journal();
        return std::move(outcome_);
    }

private:
    void Trim()
    {
        // With neither a start nor an end text there is nothing to cut, and the copy is spared.
        if (dnc_.text_rs.empty() && dnc_.text_re.empty())
            return;
        // This extra shared pointer keeps the received file's object alive until the function
        // returns, beyond the point where `files_.combined.file` is replaced.
        const std::shared_ptr<OvraTemporaryFile> received = files_.combined.file;
        const fs::path& source = TemporaryPathOf(received);
        OvraTemporaryFile trimmed = NewOwnedTemporaryFile(paths_, dnc_.UploadFolderPath());
        std::ifstream in(source, std::ios::binary);
        std::ofstream out(trimmed.Path(), std::ios::binary | std::ios::trunc);
        if (!in || !out) {
            log_.Error(fmt::format("Error trimming received data {} into {}", source.string(),
                                   trimmed.Path().string()));
            return;
        }
        const bool started =
            CopyBetweenTexts(in, out, dnc_.text_rs, dnc_.flag_ne_0, dnc_.text_re, dnc_.flag_ne_1);
        // Closing flushes the buffer, so a full disk may show only now. The stream is therefore
        // tested after the close, not before.
        out.close();
        if (!started)
            return;  // the start text never came: the data stays as received
        if (!out) {
            log_.Error(fmt::format("Error writing trimmed data {}", trimmed.Path().string()));
            return;
        }
        // The trimmed file becomes the upload's data only here, after its content has been checked
        // as written; the earlier returns leave the received file in place.
        files_.combined.file = MakeSharedTemporaryFile(std::move(trimmed));
    }

    // Monitoring-command files of kinds 2 and 5: their lines (or their name)
    // go to the value outbox and the file is deleted.
    bool TakeMonitoringCommandFile(const fs::path& data)
    {
        if (files_.kind != 2 && files_.kind != 5)
            return false;
        const std::string name = files_.combined.path.filename().string();
        const MonitoringConfiguration& monitoring = configuration_.monitoring;
        // A file with the configured name is read for its lines, and this test comes first: with
        // `filename_is_command` also set, such a file still gives its lines and not its name.
        if (!monitoring.dprint_filename.empty() && name == monitoring.dprint_filename) {
            std::ifstream in(data, std::ios::binary);
            std::string line;
            while (std::getline(in, line)) {
                // std::getline splits at the line feed only, so the carriage return of a CR LF
                // ending is still there and would become part of the value.
                if (line.ends_with('\r'))
                    line.pop_back();
                entry_.runtime.QueueValueText({static_cast<std::uint64_t>(time_), line});
            }
        } else if (monitoring.filename_is_command) {
            entry_.runtime.QueueValueText({static_cast<std::uint64_t>(time_), name});
        } else {
            return false;
        }
        // The error code only keeps `remove` from throwing. The values are queued by now, so a
        // file that stays behind does not change the result.
        std::error_code ec;
        fs::remove(data, ec);
        return true;
    }

    void ConvertTyped(UploadAnalysis& analysis, const fs::path& data)
    {
        // Read in full before converting, because the new header is written from the program info
        // gathered here.
        analysis.ReadFile(data);
        const TransferFormat format = analysis.Format();
        const TransferFormat target = TargetFormatForModel(format, dnc_.mode_gr);
        if (target == format)
            return;
        OvraTemporaryFile converted = NewOwnedTemporaryFile(paths_, dnc_.UploadFolderPath());
        {
            // The inner block closes both streams before the rename: the output must be flushed,
            // and Windows normally refuses to rename a file that is open.
            std::ifstream in(data, std::ios::binary);
            std::ofstream out(converted.Path(), std::ios::binary | std::ios::trunc);
            ConvertTypedUpload(in, out, format, target, analysis.Info());
        }
        // The format changes only when the converted file is really in place. After a failed
        // rename the old bytes remain, and so must their format.
        if (ReplaceData(converted, data))
            analysis.SetFormat(target);
    }

    void ConvertText(UploadAnalysis& analysis, const fs::path& data)
    {
        std::ifstream in(data, std::ios::binary);
        if (!in) {
            log_.Error(fmt::format("Could not find or access {}", data.string()));
            return;
        }
        OvraTemporaryFile converted = NewOwnedTemporaryFile(paths_, dnc_.UploadFolderPath());
        {
            // Analysis and rewriting share one pass over the lines. The block ends the output
            // stream so that its last buffer is on disk before the rename.
            std::ofstream out(converted.Path(), std::ios::binary | std::ios::trunc);
            const TextUploadLines lines = ConvertTextUpload(in, out, dnc_, analysis);
            lines_read_ = lines.lines_read;
            comment_seen_ = lines.comment_seen;
        }
        ReplaceData(converted, data);
    }

    // Renames the converted file onto the data; a failure is logged and the
    // data stays as received.
    bool ReplaceData(OvraTemporaryFile& converted, const fs::path& data)
    {
        std::error_code ec;
        // The rename replaces the existing file, so the path held by `files_.combined.file` now
        // leads to the converted data and no pointer has to change.
        fs::rename(converted.Path(), data, ec);
        if (ec) {
            log_.Error(fmt::format("Error renaming {} to reformatted file {}: {}", converted.Path().string(),
                                   data.string(), ec.message()));
            return false;
        }
        return true;
    }

    // What the upload means; returns the programs to store.
    std::vector<TransferFile> Decide(UploadAnalysis& analysis)
    {
        // The cases go from the most to the least certain: typed formats, then a file whose header
        // made it one program, then machines without markers, and only then the request found in
        // the lines. An empty result means nothing is stored because the upload has been dealt
        // with here.
        const TransferFormat format = files_.combined.format;
        if (IsMazatrolFormat(format))
            return DecideMazatrol(analysis);
        if (format == kWholeProgramFormat)
            return analysis.Programs();
        // With neither a number marker nor a folder marker configured, the text cannot name a
        // program, so the whole upload is one program named after the received file.
        if (dnc_.receive.text_6.empty() && dnc_.receive.text_5.empty()) {
            files_.combined.name = files_.combined.path.filename().string();
            return {files_.combined};
        }
        switch (analysis.Request()) {
        case UploadRequest::ProgramsRequested: AnswerRequest(analysis); return {};
        case UploadRequest::NameAnnounced:
            // The name is left for the next upload, where Run picks it up. The analysis keeps at
            // most one program for this request, so no name overwrites another here.
            for (const TransferFile& program : analysis.Programs())
                entry_.runtime.current_transfer = program;
            return {};
        case UploadRequest::DownloadListing: Listing(dnc_.DownloadFolderPath()); return {};
        case UploadRequest::UploadListing: Listing(dnc_.UploadFolderPath()); return {};
        default: break;
        }
        if (dnc_.flag_se) {
            log_.Error("Upload program separation not implemented yet");
            return {};
        }
        if (analysis.Programs().empty()) {
            // No program number in the data: kept as an orphan file rather
            // than dropped.
            TransferFile orphan = files_.combined;
            // Having no name is what makes StoreUploadedPrograms take the orphan path.
            orphan.name.reset();
            return {orphan};
        }
        return analysis.Programs();
    }

    void Listing(const fs::path& folder)
    {
        // Replaces the whole reply, including the kind that Run had set, which is why the kind is
        // passed along.
        outcome_.reply = WriteDirectoryListing(configuration_, folder, files_.kind, paths_, log_);
    }

    // Each requested program, or every program file found for it.
    void AddRequested(const TransferFile& program)
    {
        const std::vector<fs::path> found =
            FindProgramFiles(dnc_, dnc_.DownloadFolderPath(), program.name.value_or(std::string()),
                             program.subFolder.value_or(std::string()), program.format, log_);
        // A program without a match still goes into the reply, without a path of its own, so the
        // request does not vanish silently.
        if (found.empty()) {
            outcome_.reply.files.push_back(program);
            return;
        }
        // One request can yield several entries, one for each file found, differing only in the
        // path.
        for (const fs::path& path : found) {
            TransferFile copy = program;
            copy.path = path;
            outcome_.reply.files.push_back(std::move(copy));
        }
    }

    void AnswerRequest(UploadAnalysis& analysis)
    {
        for (TransferFile& program : analysis.Programs()) {
            // Dropped before the search, so with `flag_ad` the folder written in the request does
            // not narrow it.
            if (dnc_.flag_ad)
                program.subFolder.reset();
            if (dnc_.flag_qe)
                AddRequested(program);
            else
                outcome_.reply.files.push_back(program);
        }
        // The part is switched only when the reply holds exactly one file. Two requested programs,
        // or two files found for one, leave open which one will run, so the machine's part stays
        // as it was.
        if (analysis.PartMatched() && outcome_.reply.files.size() == 1) {
            std::vector<MachineUpdate> updates;
            updates.push_back(MakePartUpdate(analysis.Standard()));
            apply_(std::move(updates), time_);
        }
    }

    // Decides in a fixed order: machine commands first, then a program request, then plain
    // storing. An upload taken as a command or request is not stored, hence the empty results.
    std::vector<TransferFile> DecideMazatrol(UploadAnalysis& analysis)
    {
        const MazatrolProgramInfo& info = analysis.Info();
        const std::optional<std::string> name = info.ProgramName();
        const std::optional<std::uint32_t> work = info.WorkNumber(0);
        log_.Error(fmt::format("Mazatrol upload '{}' using work number {}", name.value_or(std::string()),
                               work ? static_cast<std::int64_t>(*work) : -1));

        const MonitoringConfiguration& monitoring = configuration_.monitoring;
        std::vector<MachineUpdate> commands;
        // The name is read as a command only when the work number equals `value_mc`. With
        // `value_mc` 9000, work number 9000 and a name parse the name; work number 12 falls to the
        // second case and parses "12" if `mazak_work_number` is set.
        if (monitoring.mazak_program_name && work && static_cast<std::int64_t>(*work) == dnc_.value_mc && name)
            commands = ParseMachineCommands(*name, configuration_, entry_.runtime.history.CurrentCycleStandard());
        else if (monitoring.mazak_work_number && work)
            commands = ParseMachineCommands(std::to_string(*work), configuration_,
                                            entry_.runtime.history.CurrentCycleStandard());

        const MazatrolModel model = files_.combined.model;
        if (!commands.empty()) {
            // Applied before the reply is written, because the reply carries the resulting status
            // and text.
            const MachineUpdateResult result = apply_(std::move(commands), time_);
            if (TakesReplyProgram(model) && !analysis.Programs().empty()) {
                AddReplyProgram(analysis.Programs().front(), [&](std::ostream& out, MazatrolModel m) {
                    WriteMazatrolStatusReply(out, result.status, result.reply, m);
                });
            }
            return {};
        }
        if (analysis.Request() == UploadRequest::ProgramsRequested) {
            log_.Error(fmt::format("Remote Mazatrol download requested for {}", name.value_or(std::string())));
            // Only the searched models get file matches; for others the requested programs go into
            // the reply as the analysis gave them.
            if (dnc_.flag_qe && IsSearchedModel(model)) {
                for (const TransferFile& program : analysis.Programs())
                    AddRequested(program);
            } else {
                outcome_.reply.files = analysis.Programs();
            }
            if (outcome_.reply.files.empty() && TakesReplyProgram(model)) {
                TransferFile base;
                base.time = time_;
                base.model = model;
                AddReplyProgram(base, [](std::ostream& out, MazatrolModel m) {
                    WriteMazatrolReplyProgram(m, out, "NOT FOUND");
                });
            }
            return {};
        }
        if (dnc_.flag_ms && IsSearchedModel(model)) {
            log_.Error("Mazatrol upload program separation not implemented");
            return {};
        }
        return analysis.Programs();
    }

    // A format 1 program in a new ephemeral file, made from `base` without
    // its name and path, written by `write` for its model.
    template <class Write>
    void AddReplyProgram(TransferFile& base, Write&& write)
    {
        // Changes `base` itself, not just the copy: the caller's program loses its name and path
        // and shares the new file. The callers pass a program they do not use afterwards.
        base.name.reset();
        base.path.clear();
        base.file = MakeSharedTemporaryFile(NewOwnedTemporaryFile(paths_));
        TransferFile reply = base;
        reply.format = 1;
        {
            // The block closes the stream, so the reply is completely written before it joins the
            // outcome.
            std::ofstream out(reply.file->Path(), std::ios::binary | std::ios::trunc);
            write(out, reply.model);
        }
        outcome_.reply.files.push_back(std::move(reply));
    }

    void Journal()
    {
        MachineRuntime& runtime = entry_.runtime;
        // `last_upload` is updated in place and the journal receives a copy of it, so later
        // uploads do not alter entries already journalled.
        runtime.upload_journal.push_back(
            MakeUploadJournalEntry(runtime.last_upload, time_, outcome_.received, files_.kind));
    }

    MachineEntry& entry_;
    const MachineConfiguration& configuration_;
    const DncConfiguration& dnc_;
    TransferFileSet& files_;
    const Ticks time_;
    const NestedUpdates& apply_;
    const AppPathConfiguration& paths_;
    const TransferLog& log_;
    UploadOutcome outcome_;
    // Both flags are set only by ConvertText; for typed uploads they stay false.
    bool lines_read_ = false;
    bool comment_seen_ = false;
};

}  // namespace

// Returns false only when a start text was asked for and never came. With "%" as both texts,
// "xx%O1%yy" gives "O1", or "%O1%" when both are kept.
bool CopyBetweenTexts(std::istream& in, std::ostream& out, std::string_view start, bool keep_start,
                      std::string_view end, bool keep_end)
{
    bool started = start.empty();
    if (started && end.empty()) {
        out << in.rdbuf();
        return true;
    }
    TextMatcher start_match(start);
    TextMatcher end_match(end);
    const auto drop = [](char) {};
    const auto write = [&out](char c) { out.put(c); };
    char buffer[1 << 16];
    // The last block is usually short: `read` then fails although it delivered bytes, and the
    // count test keeps them. 70000 bytes come as 65536 and then 4464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        const std::streamsize count = in.gcount();
        for (std::streamsize i = 0; i < count; ++i) {
            const char c = buffer[i];
            // The matchers keep their partial match from one block to the next, so a text that
            // lies across a block boundary is found too.
            if (!started) {
                if (!start_match.Take(c, drop))
                    continue;
                started = true;
                if (keep_start)
                    out << start;
                continue;
            }
            if (end.empty()) {
                out.put(c);
                continue;
            }
            // The first end text finishes the copy and the rest of the input is not looked at.
            if (end_match.Take(c, write)) {
                if (keep_end)
                    out << end;
                return true;
            }
        }
    }
    // No end text came, so everything after the start belongs to the result, including bytes held
    // back as a possible beginning of it.
    end_match.Flush(write);
    return started;
}

TextUploadLines ConvertTextUpload(std::istream& in, std::ostream& out, const DncConfiguration& dnc,
                                  UploadAnalysis& analysis)
{
    TextUploadLines lines;
    const std::string& filter = dnc.text_rf;
    std::vector<NcToken> tokens;
    std::string line;
    while (ReadLineAnyEnding(in, line)) {
        // Runs before the filter test, so the filter is compared with the line as this step leaves
        // it, and it supplies the tokens for the comment test.
        RestyleNcBlock(line, dnc.receive, tokens);
        // A filtered line leaves no trace: it is not written, not analysed and not counted, so a
        // file made up of such lines counts as having none read.
        if (!filter.empty() && line.starts_with(filter))
            continue;
        lines.lines_read = true;
        if (!lines.comment_seen)
            lines.comment_seen = HasCommentToken(tokens);
        // The analysis sees the very text that is written, so names and requests match the stored
        // file.
        analysis.AddLine(line);
        // Whatever ending a line came with, it leaves with CR LF. ConvertText opens the file in
        // binary mode, which keeps Windows from adding a second carriage return.
        out << line << "\r\n";
    }
    return lines;
}

void ConvertTypedUpload(std::istream& in, std::ostream& out, TransferFormat format, TransferFormat target,
                        const MazatrolProgramInfo& info)
{
    // Reading starts at the first element of the old format, because the target gets a header of
    // its own, written next from `info`.
    PositionElementStream(in, format);
    WriteMazatrolHeader(out, target, info, {});
    ProgramElement element;
    while (ReadTypedElement(in, element, format)) {
        // Elements of unknown kind are left out of the converted file.
        if (element.kind != kElementUnknown)
            WriteProgramSeparator(out, element, target);
    }
}

std::uint8_t TargetFormatForModel(std::uint8_t format, std::uint8_t model)
{
    static constexpr std::uint8_t kTargets[] = {5, 7, 8, 10, 11, 13};
    // The bounds must fit the table, which is indexed by model less one: model 3 gives 8. Model 0,
    // a model above 6 or a format that is not typed returns the format unchanged, which
    // ConvertTyped takes as "nothing to convert".
    if (!IsMazatrolFormat(format) || model < 1 || model > 6)
        return format;
    return kTargets[model - 1];
}

// Updates `record` and returns a copy of it. Fields not set here keep their values from the upload
// before, while the paths are cleared first so that only this upload's stored programs are listed.
TransferJournalEntry MakeUploadJournalEntry(TransferJournalEntry& record, Ticks time, const TransferFileSet& files,
                                            std::uint8_t kind)
{
    record.time = time;
    record.paths.clear();
    for (const TransferFile& file : files.files)
        record.paths.push_back(file.path);
    record.kind = kind;
    return record;
}

UploadOutcome ProcessUpload(MachineEntry& entry, TransferFileSet& files, Ticks time, const NestedUpdates& apply,
                            const AppPathConfiguration& paths, const TransferLog& log)
{
    // The processing object lives for this one call, so holding references to the arguments is
    // enough.
    return UploadProcessing(entry, files, time, apply, paths, log).Run();
}

}  // namespace ovra

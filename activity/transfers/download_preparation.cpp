/*
 * Turns requested programs into temporary files in the form a machine expects, and can join them
 * into one. Run sends the programs one after another through Prepare, which settles the format,
 * handles called sub-programs through a nested DownloadPreparation and appends the written file to
 * result_. Combine then works on result_.files, so it needs the prepared files and their updated
 * formats. Nested objects share the set of seen names, which stops repeated and circular calls.
 */
#include "activity/transfers/download_preparation.h"

#include "activity/transfers/end_of_block.h"
#include "activity/transfers/mazatrol.h"
#include "activity/transfers/program_element.h"
#include "activity/transfers/program_writers.h"
#include "activity/transfers/temporary_paths.h"
#include "activity/transfers/transfer_file_data.h"
#include "activity/transfers/transfer_file_names.h"
#include "activity/uploads/upload_analysis.h"
#include "activity/uploads/upload_naming.h"
#include "foundation/read_line.h"
#include "machines/config/machine_configuration.h"
#include "machines/registry/machine_runtime.h"
#include "nc/nc_tokenizer.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <memory>
#include <sstream>

namespace ovra {
namespace {

namespace fs = std::filesystem;

constexpr TransferFormat kSendFormat = 2;
// The total is written as two hex digits in the count block, so 255 (FF) is the largest that fits.
constexpr std::size_t kMaxCombinedEntries = 255;


// Marks the set as failed and logs; control goes back to the caller, and a later failure replaces
// the error text of an earlier one.
void Fail(TransferFileSet& result, std::string text, std::string_view log_line, const TransferLog& log)
{
    result.error = true;
    result.errorText = std::move(text);
    log.Error(log_line);
}

// Whether a word's number, after one leading "+", is exactly `value`.
bool WordNumberIs(std::string_view inner, int value)
{
    // std::from_chars does not accept a plus sign. With it removed, +98 and 098 both equal 98,
    // while 98.1 fails because parsing stops before the end.
    if (inner.starts_with('+'))
        inner.remove_prefix(1);
    if (inner.empty())
        return false;
    int number = 0;
    const auto [end, ec] = std::from_chars(inner.data(), inner.data() + inner.size(), number);
    return ec == std::errc{} && end == inner.data() + inner.size() && number == value;
}

// The name of the sub-program a block calls (M98 or G65, then a later P
// word), if any.
std::optional<std::string> CalledSubProgram(const std::vector<NcToken>& tokens)
{
    // Set by the call word; a P is looked for in the words after it, so M98 P1000 gives 1000 and
    // P1000 M98 gives nothing.
    bool called = false;
    for (const NcToken& token : tokens) {
        if (!called) {
            called = (token.kind == 'M' && WordNumberIs(token.inner, 98)) ||
                     (token.kind == 'G' && WordNumberIs(token.inner, 65));
            continue;
        }
        if (token.kind == 'P')
            return std::string(token.inner);
    }
    return std::nullopt;
}

// One pass over a list of programs at one nesting depth. It keeps references to the machine, the
// seen names, the paths and the log, so these must outlive it.
class DownloadPreparation {
public:
    DownloadPreparation(const MachineConfiguration& machine, SeenProgramSet& seen, MachineRuntime* runtime,
                        const AppPathConfiguration& paths, const TransferLog& log, int depth)
        : machine_(machine), dnc_(machine.dnc), form_(TextFormOf(machine.dnc)), seen_(seen), runtime_(runtime),
          paths_(paths), log_(log), depth_(depth)
    {
    }

    // Meant for one call per object, since the result is moved out at the end. A program that
    // cannot be prepared is missing from the result.
    TransferFileSet Run(std::vector<TransferFile>& files, bool combine)
    {
        for (TransferFile& file : files)
            Prepare(file);
        if (combine)
            Combine();
        return std::move(result_);
    }

private:
    // The held program's reply text, or the program's own file; null (after
    // reporting) when the file cannot be opened.
    std::unique_ptr<std::istream> OpenSource(const fs::path& source)
    {
        if (!dnc_.hold_text_he.empty()) {
            const fs::path hold = HoldFilePath(dnc_, source);
            std::error_code ec;
            // A program that is itself the hold file is read from disk; without the path
            // comparison it would be answered with the hold text instead.
            if (hold.lexically_normal() != source.lexically_normal() && fs::exists(hold, ec))
                return std::make_unique<std::istringstream>(dnc_.hold_reply);
        }
        std::error_code ec;
        auto in = std::make_unique<std::ifstream>(source, std::ios::binary);
        // Opening a folder as a stream succeeds on some platforms, so the type is checked as well.
        if (*in && fs::is_regular_file(source, ec))
            return in;
        Fail(result_, source.filename().string(), fmt::format("Could not find or access {}", source.string()), log_);
        return nullptr;
    }

    // Writes one program to its own temporary file. The stream may be read for sub-program calls
    // and for the outbox copy before the text is sent, so both readers are followed by a rewind.
    void Prepare(TransferFile& p)
    {
        if (!ResolveTransferFilePath(dnc_, p)) {
            log_.Error("Cannot download file with no absolute path, no temporary data, and no name");
            return;
        }
        const fs::path source = DataPath(p);
        if (p.format == 0) {
            UploadAnalysis analysis(machine_, TransferFile{}, 0, CycleStandard{});
            analysis.ReadFile(source);
            p.format = analysis.Format();
        }
        std::unique_ptr<std::istream> in = OpenSource(source);
        if (!in)
            return;

        // Called programs are prepared before this one is appended, so they come first in the set:
        // if A calls B and B calls C, the order is C, B, A.
        if (dnc_.flag_sp && IsPlainTextFormat(p.format)) {
            PrepareSubPrograms(p, *in);
            RewindStream(*in);
        }
        const std::string name = p.path.filename().string();
        const std::string start_text = StartTextOf(dnc_, p.startText);
        if (p.copyToOutbox != 0 && !IsMazatrolFormat(p.format)) {
            QueueOutboxCopy(*in, name, p.format, start_text);
            RewindStream(*in);
        }

        OvraTemporaryFile prepared = NewOwnedTemporaryFile(paths_);
        std::ofstream out(prepared.Path(), std::ios::binary | std::ios::trunc);
        if (IsMazatrolFormat(p.format)) {
            PositionElementStream(*in, p.format);
            ProgramElement element;
            while (ReadTypedElement(*in, element, p.format)) {
                // A damaged element is not sent; writing it would put the
                // output stream into its fail state and silently drop the rest.
                if (element.kind != kElementUnknown)
                    WriteProgramSeparator(out, element, kSendFormat);
            }
            // From here on the format describes the prepared file, and the combining steps read it
            // by that.
            p.format = kSendFormat;
        } else {
            WriteNulCharacters(out, form_);
            WriteProgramText(out, form_, *in, name, p.format, start_text);
            WriteNulCharacters(out, form_);
        }
        // Closed before the test so that a failed flush counts, and before the write time is set,
        // since a later write would change it again.
        out.close();
        if (!out) {
            Fail(result_, source.filename().string(),
                 fmt::format("Could not write the prepared file {} for {}", prepared.Path().string(), source.string()),
                 log_);
            return;
        }
        std::error_code ec;
        const fs::file_time_type written = fs::last_write_time(source, ec);
        if (!ec)
            fs::last_write_time(prepared.Path(), written, ec);
        // Set before the copy into the result, so the caller's entry and the result share one
        // temporary file.
        p.file = MakeSharedTemporaryFile(std::move(prepared));
        result_.files.push_back(p);
    }

    // Collects the calls of the whole program first, then prepares them one level deeper and
    // appends the files here.
    void PrepareSubPrograms(const TransferFile& p, std::istream& in)
    {
        std::vector<TransferFile> called;
        std::vector<NcToken> tokens;
        std::string line;
        while (ReadLineAnyEnding(in, line)) {
            TokenizeNcBlock(tokens, std::string_view(line), NcTokenOptions{true, false});
            std::optional<std::string> name = CalledSubProgram(tokens);
            if (!name || seen_.contains(*name))
                continue;
            // Marked before the nested run, which is what ends a circular chain of calls. Names
            // are compared as text, so P1000 and P01000 count as two programs.
            seen_.insert(*name);
            TransferFile sub = p;
            sub.path.clear();
            sub.file.reset();
            sub.name = std::move(*name);
            sub.format = 15;
            called.push_back(std::move(sub));
        }
        if (called.empty())
            return;
        // The requested programs are at depth 0, so with a limit of 64 a program at depth 64 is
        // still sent and its own calls are not.
        if (depth_ + 1 > kMaxSubProgramNesting) {
            for (const TransferFile& sub : called)
                log_.Error(fmt::format("Sub-program {} called from {} is nested deeper than {} levels and is not sent",
                                       sub.name.value_or(std::string()), p.path.string(), kMaxSubProgramNesting));
            return;
        }
        DownloadPreparation nested(machine_, seen_, runtime_, paths_, log_, depth_ + 1);
        TransferFileSet prepared = nested.Run(called, false);
        for (TransferFile& file : prepared.files)
            result_.files.push_back(std::move(file));
    }

    // Reads the stream from its current position, so the caller rewinds afterwards. The copy is
    // written without the WriteNulCharacters calls that frame the text being sent.
    void QueueOutboxCopy(std::istream& in, const std::string& name, TransferFormat format,
                         const std::string& start_text)
    {
        OvraTemporaryFile copy = NewOwnedTemporaryFile(paths_);
        {
            std::ofstream out(copy.Path(), std::ios::binary | std::ios::trunc);
            WriteProgramText(out, form_, in, name, format, start_text, dnc_.flag_px);
        }
        OutboxFile queued{MakeSharedTemporaryFile(std::move(copy)), name};
        if (runtime_)
            runtime_->QueueFile(std::move(queued));
    }

    // A single prepared file serves as the combined one as it is; otherwise the files must be all
    // typed or all text.
    void Combine()
    {
        if (result_.files.size() == 1) {
            result_.combined = result_.files.front();
            return;
        }
        bool typed = false;
        bool text = false;
        for (const TransferFile& file : result_.files)
            (IsMazatrolFormat(file.format) ? typed : text) = true;
        if (typed && text) {
            Fail(result_, std::string(kMixedCombinedDownloadText), kMixedCombinedDownloadText, log_);
            return;
        }
        if (typed)
            CombineTyped();
        else
            CombineText();
    }

    // One program of the combined output. Its position in the entry list is both its directory
    // slot and its place among the copied programs, so the two loops must see the same order.
    struct WorkEntry {
        std::size_t file = 0;
        std::uint64_t program = 0;  // directory entry k is program k + 2 of its file
        std::uint32_t work_number = 0;
    };

    // How many entries the directory block of a model has room for.
    static std::size_t DirectoryCapacity(MazatrolModel model)
    {
        if (model == 3 || model == 4 || model == 5 || model == 11)
            return 1;
        const std::size_t length = MazatrolDirectoryBlock().text.size();
        std::size_t count = 0;
        while (true) {
            // Counts the fields that fit whole. With 128 characters, offset 4 and width 4, field 7
            // ends at 120 and field 8 would end at 136, so there is room for 8.
            const MazatrolField field = MazatrolWorkNumberField(model, count);
            if (field.start + field.width > length)
                return count;
            ++count;
        }
    }

    // Works in two passes: the first settles the model and gathers the work numbers, the second
    // writes a new header and copies the programs behind it.
    void CombineTyped()
    {
        MazatrolModel model = dnc_.digit_cm;
        std::vector<WorkEntry> entries;
        for (std::size_t j = 0; j < result_.files.size(); ++j) {
            const TransferFile& file = result_.files[j];
            std::ifstream in(TemporaryPathOf(file.file), std::ios::binary);
            MazatrolProgramInfo info(model);
            PositionElementStream(in, file.format);
            ProgramElement element;
            while (ReadTypedElement(in, element, file.format))
                info.Feed(element);
            const MazatrolModel detected = info.model;
            if (model != 0) {
                if ((file.model != 0 && file.model != model) || detected != model)
                    Fail(result_, std::string(kMismatchingModelsText), kMismatchingModelsText, log_);
            } else {
                model = file.model != 0 ? file.model : detected;
            }
            // The first slot without a work number ends the directory. Slot 0 goes with program 2
            // because the header counts as program 1.
            for (std::size_t k = 0; info.directory_block; ++k) {
                const std::optional<std::uint32_t> work = GetMazatrolWorkNumber(*info.directory_block, detected, k);
                if (!work)
                    break;
                entries.push_back({j, k + 2, *work});
            }
        }
        if (entries.size() > kMaxCombinedEntries || entries.size() > DirectoryCapacity(model)) {
            Fail(result_, std::string(kTooManyMazatrolProgramsText), kTooManyMazatrolProgramsText, log_);
            return;
        }

        // A copy, since the shared block must stay as it is. The patched characters mark the
        // model; MazatrolProgramInfo::Feed looks at character 3 when no model is given.
        ProgramElement count = MazatrolCountBlock();
        switch (model) {
        case 9: count.text[3] = '5'; break;
        case 10: count.text.replace(2, 2, "22"); break;
        case 13: count.text.replace(2, 2, "23"); break;
        case 14: count.text[3] = '7'; break;
        default: break;
        }
        // Three programs give 03 and twelve give 0C; the size check above keeps this to two
        // digits.
        count.text.replace(10, 2, fmt::format("{:02X}", entries.size()));
        ProgramElement directory = MazatrolDirectoryBlock();
        for (std::size_t i = 0; i < entries.size(); ++i)
            WriteDirectoryEntry(directory.text, model, i, entries[i].work_number);

        OvraTemporaryFile combined = NewOwnedTemporaryFile(paths_);
        {
            std::ofstream out(combined.Path(), std::ios::binary | std::ios::trunc);
            // The separators on both sides of the header raise the program count to 2, so the
            // first copied program is again number 2, as slot 0 requires.
            const ProgramElement end{kElementEnd, {}};
            const std::initializer_list<const ProgramElement*> header{&end, &count, &directory,
                                                                     &MazatrolHeaderEndBlock(), &end};
            for (const ProgramElement* block : header)
                WriteProgramSeparator(out, *block, kSendFormat);
            for (const WorkEntry& entry : entries) {
                CopyProgram(out, result_.files[entry.file], entry.program, model);
                WriteProgramSeparator(out, end, kSendFormat);
            }
            WriteProgramSeparator(out, MazatrolFinalBlock(), kSendFormat);
        }
        result_.combined.file = MakeSharedTemporaryFile(std::move(combined));
        result_.combined.format = kSendFormat;
        result_.combined.model = model;
    }

    // Fills one slot and puts a 3 at the start of the slot after it: for model 7 and index 0 the
    // marker is at 4 + 4 + 8 = 16. For index 7 it would be at 128, past the block, and is left
    // out.
    static void WriteDirectoryEntry(std::string& text, MazatrolModel model, std::size_t index, std::uint32_t value)
    {
        const MazatrolField field = MazatrolWorkNumberField(model, index);
        if (field.start + field.width > text.size())
            return;
        if (model == 3 || model == 4 || model == 5 || model == 11) {
            // The stored number has its two bytes exchanged: 8888 is 0x22B8 and is written as
            // B822.
            const auto low = static_cast<std::uint16_t>(value);
            value = static_cast<std::uint16_t>((low >> 8) | (low << 8));
        }
        // Overwritten in place, so the block keeps its 128 characters.
        const std::string entry = fmt::format("{:0{}X}01", value, field.width);
        for (std::size_t i = 0; i < entry.size() && field.start + i < text.size(); ++i)
            text[field.start + i] = entry[i];
        const std::size_t marker = field.start + field.width + ((model == 13 || model == 14) ? 4 : 8);
        if (marker < text.size())
            text[marker] = '3';
    }

    // The data blocks of program `number` of a prepared file, as format 2
    // data elements.
    static void CopyProgram(std::ostream& out, const TransferFile& file, std::uint64_t number, MazatrolModel model)
    {
        std::ifstream in(TemporaryPathOf(file.file), std::ios::binary);
        MazatrolProgramInfo info(model);
        PositionElementStream(in, file.format);
        ProgramElement element;
        while (ReadTypedElement(in, element, file.format)) {
            // Fed before the count is tested, because a separator or start element raises the
            // count itself.
            info.Feed(element);
            if (info.program_count > number)
                break;
            // End elements are left out and start elements become plain data, since the caller
            // writes the separator between programs.
            if (info.program_count == number && (element.kind == kElementLine || element.kind == kElementStart))
                WriteProgramSeparator(out, ProgramElement{kElementLine, element.text}, kSendFormat);
        }
    }

    // Writes the prepared texts one after another in a single frame. When the tape start text
    // begins with a dollar sign there is no common name line and $.MIN closes the file; otherwise
    // the usual tape end does.
    void CombineText()
    {
        const bool dollar = dnc_.tape_start.starts_with('$');
        OvraTemporaryFile combined = NewOwnedTemporaryFile(paths_);
        {
            std::ofstream out(combined.Path(), std::ios::binary | std::ios::trunc);
            WriteNulCharacters(out, form_);
            if (!dollar)
                WriteProgramNameLine(out, form_, {});
            for (const TransferFile& file : result_.files) {
                const fs::path& prepared = TemporaryPathOf(file.file);
                std::ifstream in(prepared, std::ios::binary);
                // A part that cannot be opened is reported and skipped, and the parts after it are
                // still written.
                if (!in) {
                    Fail(result_, DataPath(file).filename().string(),
                         fmt::format("Could not find or access {} (actual {})", prepared.string(), file.path.string()),
                         log_);
                    continue;
                }
                WriteProgramTextPart(out, form_, in, file.path.filename().string(), file.format, dollar ? 2 : 1,
                                     StartTextOf(dnc_, file.startText));
                WriteNulCharacters(out, form_);
            }
            if (dollar)
                WriteTextPair(out, "$.MIN", EndOfBlockText(dnc_.end_of_block));
            else
                WriteTapeEnd(out, form_);
            WriteNulCharacters(out, form_);
        }
        result_.combined.file = MakeSharedTemporaryFile(std::move(combined));
    }

    const MachineConfiguration& machine_;
    const DncConfiguration& dnc_;
    const ProgramTextForm form_;
    // Shared with the nested objects, so a name seen at one depth is skipped at the others.
    SeenProgramSet& seen_;
    MachineRuntime* runtime_;
    const AppPathConfiguration& paths_;
    const TransferLog& log_;
    const int depth_;
    TransferFileSet result_;
};

}  // namespace

TransferFileSet PrepareDownload(const MachineConfiguration& machine, std::vector<TransferFile>& files, bool combine,
                                SeenProgramSet& seen, MachineRuntime* runtime, const AppPathConfiguration& paths,
                                const TransferLog& log)
{
    return DownloadPreparation(machine, seen, runtime, paths, log, 0).Run(files, combine);
}

}  // namespace ovra

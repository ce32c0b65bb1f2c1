// NC program files read outside the editor: a download's preparation with
// the sub-programs it calls, the part number written inside a downloaded
// program, the batch clean-ups of a folder and Smart Compare's report of two
// files.
//
// Input: the first byte picks the reader (modulo 8: 0 the download, which
// costs some ten file operations a program, 2 and 6 the batch, 3 and 7 the
// compare, the others the part number), the second its details
// (the bits each reader names below), the rest is the program. The readers
// that work on files get them in one folder under /dev/shm, made once: the
// fixed sub-programs are written there at start, the input's own file only
// when the reader needs it. Any crash, hang or sanitizer report is a fault,
// and so is a broken promise checked below.
#include "activity/part_numbers/part_lookup.h"
#include "activity/transfers/file_name_escape.h"
#include "activity/transfers/download_preparation.h"
#include "activity/transfers/program_element.h"
#include "activity/transfers/program_writers.h"
#include "activity/transfers/transfer_file_data.h"
#include "editor/batch/batch_nc_files.h"
#include "editor/batch/batch_nc_names.h"
#include "editor/batch/batch_nc_rules.h"
#include "foundation/app_path_configuration.h"
#include "machines/config/machine_configuration.h"
#include "machines/log/logger.h"
#include "nc/compare_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace ovra;
namespace fs = std::filesystem;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Programs beyond a few kilobytes reach nothing new and only slow the run.
constexpr std::size_t kMaxProgram = 4096;

class QuietLogger final : public ILogger {
public:
    void LogError(std::string_view, std::string = {}) override {}
};

std::size_t FilesIn(const fs::path& folder)
{
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    return count;
}

void WriteFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    Require(static_cast<bool>(out));
}

// The folders, made once: "DN" the machine's download folder (mapped from
// "X:") with the sub-programs the seeds call, "station" the program folder
// with its ephemeral folder, "batch" the folder the clean-ups run over,
// "compare" the two files of the report.
struct Folders {
    Folders()
        : root(MakeRoot()), paths(root / "station"), download(root / "DN"), batch(root / "batch"),
          first(root / "compare" / "FIRST.NC"), second(root / "compare" / "SECOND.NC")
    {
        for (const fs::path& folder : {download, batch, first.parent_path(), root / "station"})
            fs::create_directories(folder);
        ::setenv("OVRADNC_PATHMAP", ("X:=" + root.string()).c_str(), 1);
        // Two levels: each program more costs a dozen file operations.
        WriteFile(download / "1000", "%\nO1000\nG65 P20 A1.\nM98 P1000\nM99\n%\n");
        WriteFile(download / "20", "O20\nM99\n");
        WriteFile(download / "M.MAZ", TypedProgram());
        machine.name = "LATHE 1";
        machine.dnc.download_folder = "X:\\DN";
    }
    ~Folders()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    static fs::path MakeRoot()
    {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string name = (base / "ovra-nc-files-XXXXXX").string();
        Require(::mkdtemp(name.data()) != nullptr);
        return name;
    }

    // A model 10 file in format 2: header program with its directory of two
    // work numbers, then one program for each.
    static std::string TypedProgram()
    {
        const auto padded = [](std::string text) {
            text.resize(128, '0');
            return text;
        };
        std::string directory = padded("3000");
        directory.replace(4, 10, "0000000101");
        directory.replace(20, 10, "0000000201");
        const ProgramElement end{kElementEnd, {}};
        const std::vector<ProgramElement> elements{end,
                                                   {kElementLine, padded("3122")},
                                                   {kElementLine, directory},
                                                   end,
                                                   {kElementLine, padded("4A")},
                                                   end,
                                                   {kElementLine, padded("4B")},
                                                   end};
        std::ostringstream out;
        for (const ProgramElement& element : elements)
            WriteProgramSeparator(out, element, 2);
        return out.str();
    }

    fs::path root;
    AppPathConfiguration paths;
    fs::path download, batch, first, second;
    MachineConfiguration machine;
    QuietLogger logger;
};

Folders& Shared()
{
    static Folders folders;
    return folders;
}

// Details: bit 0 "SP:" (collect sub-programs), bit 1 one combined file,
// bit 2 the program given as format 2 (else detected), bits 3-4 the line
// end, bit 5 a "$" tape start and NUL bytes around programs, bit 6 a second
// program (the typed "M.MAZ" with bit 2, else sub-program "1000" by name),
// bit 7 an outbox copy.
void Download(std::string_view program, std::uint8_t detail)
{
    Folders& folders = Shared();
    MachineConfiguration& machine = folders.machine;
    machine.dnc.flag_sp = detail & 1;
    machine.dnc.end_of_block = (detail >> 3) & 3;
    machine.dnc.tape_start = detail & 32 ? "$\x0E.MIN%" : "%";
    machine.dnc.value_nu = detail & 32 ? 2 : 0;

    const fs::path source = folders.download / "P1.NC";
    WriteFile(source, program);
    const bool typed = detail & 4;
    std::vector<TransferFile> files{TransferFile(source, {}, typed ? 2 : 0)};
    if (detail & 64) {
        if (typed) {
            files.emplace_back(folders.download / "M.MAZ", fs::path{}, 2);
        } else {
            TransferFile by_name;
            by_name.name = "1000";
            files.push_back(std::move(by_name));
        }
    }
    for (TransferFile& file : files)
        file.copyToOutbox = detail & 128 ? 1 : 0;

    const fs::path ephemeral = folders.paths.GetEphemeralFolder();
    {
        SeenProgramSet seen;
        const TransferFileSet set = PrepareDownload(machine, files, detail & 2, seen, nullptr, folders.paths,
                                                    TransferLog{&folders.logger, machine.name});
        for (const TransferFile& file : set.files) {
            // Every program sent lies in the download folder, and its
            // prepared copy in the ephemeral folder.
            Require(file.path.parent_path() == folders.download);
            Require(file.file && file.file->Path().parent_path() == ephemeral);
        }
        Require(set.files.size() <= kMaxSubProgramNesting + 2 * files.size() + 8);
        files.clear();
    }
    // The prepared files go with the last record that holds them.
    std::error_code ec;
    Require(!fs::exists(ephemeral, ec) || FilesIn(ephemeral) == 0);
}

// Details: bit 0 Mazatrol program name, bit 1 work number, bit 2 extended
// part characters, bits 3-4 the command text, bits 5-6 the format (0
// detected, 2, 14 text, 15 text).
void PartNumber(std::string_view program, std::uint8_t detail)
{
    static constexpr const char* kCommands[] = {"(PART ", "PN=", ";P", ""};
    static constexpr TransferFormat kFormats[] = {0, 2, 14, 15};
    MachineConfiguration configuration;
    configuration.monitoring.mazak_program_name = detail & 1;
    configuration.monitoring.mazak_work_number = detail & 2;
    configuration.monitoring.extended_charset = detail & 4;
    configuration.monitoring.part_program_command = kCommands[(detail >> 3) & 3];
    CycleStandard standard;
    standard.SetLimits(CycleStandardType::Ideal, 30, 12);
    const CycleStandard before = standard;
    std::istringstream in{std::string(program)};
    // A program without a part number changes nothing.
    if (!ReadPartNumberFromProgram(standard, in, configuration, kFormats[(detail >> 5) & 3]))
        Require(standard == before);
}

// A sink that keeps the written lines, as the temporary file would.
class TextSink final : public BatchLineSink {
public:
    void WriteLine(std::string_view line) override
    {
        text.append(line);
        text.append("\r\n");
    }
    std::string text;
};

// Details: bits 0-3 the operation (values past the nine are refused), bits
// 4-5 the file's name, bit 6 the run over the folder too.
void Batch(std::string_view program, std::uint8_t detail)
{
    static constexpr const char* kNames[] = {"O1000.NC", "A)M30(.NC", "PART 7.MIN", "\xE9T\xC9.txt"};
    const auto operation = static_cast<BatchNcOperation>(detail & 15);
    const fs::path& folder = Shared().batch;
    const fs::path file = folder / kNames[(detail >> 4) & 3];

    const BatchFileNames names{NameAsNcText(file.filename().native()), OkumaHeaderName(file)};
    TextSink rewritten;
    std::istringstream in{std::string(program)};
    RewriteProgram(operation, in, names, rewritten);

    // A renaming operation never leaves the file's folder.
    const auto check_target = [&](const std::optional<std::string>& text) {
        fs::path target;
        if (text && !RenameTarget(file, EscapePathCharacters(*text), target))
            Require(target.parent_path() == folder && target.filename() != "." && target.filename() != "..");
    };
    in = std::istringstream{std::string(program)};
    check_target(FindFirstComment(in));
    in = std::istringstream{std::string(program)};
    check_target(FindFirstProgramNumber(in));
    in = std::istringstream{std::string(program)};
    (void)ContainsPercent(in);

    if (!(detail & 64) || FindBatchNcOperation(operation) == nullptr)
        return;
    WriteFile(file, program);
    const std::error_code error = ApplyBatchToFolder(folder, operation);
    std::size_t programs = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (operation == BatchNcOperation::PercentSearch && entry.path().filename() == kPercentListName)
            continue;
        ++programs;
        // The rewrite on disk is the rewrite in memory; a failed one leaves
        // the program as it was.
        if (RewritesFile(operation)) {
            std::ifstream written(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
            Require(bytes == (error ? std::string(program) : rewritten.text));
        }
    }
    // No program is lost, and no temporary file is left.
    Require(programs == 1);
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove(entry.path());
}

// Details: where the input is cut into the two files (detail / 256 of it).
void Compare(std::string_view text, std::uint8_t detail)
{
    const Folders& folders = Shared();
    const std::size_t cut = text.size() * detail / 256;
    WriteFile(folders.first, text.substr(0, cut));
    WriteFile(folders.second, text.substr(cut));
    std::ostringstream report;
    if (CompareFilesToStream(folders.first, folders.second, report))
        Require(report.str().empty());
    // Each file's lines compare equal to themselves.
    Require(FilesIdentical(folders.first, folders.first));
}

}  // namespace

// Each input opens files whose buffers (64 KiB for a batch program, 256 KiB
// for a compared one) come and go. Under the default quarantine of 256 MB
// each lands on fresh pages, and the page faults took most of the run (300
// inputs a second); 16 MB still holds what the last few inputs freed.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size - 2 > kMaxProgram)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    switch (data[0] % 8) {
    case 0: Download(text, data[1]); break;
    case 2:
    case 6: Batch(text, data[1]); break;
    case 3:
    case 7: Compare(text, data[1]); break;
    default: PartNumber(text, data[1]); break;
    }
    return 0;
}

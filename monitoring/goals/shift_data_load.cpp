#include "monitoring/goals/shift_data_load.h"

#include "foundation/app_path_configuration.h"
#include "machines/config/server_folders.h"
#include "machines/production/shift_schedule.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/goals/achievable_parts.h"
#include "monitoring/goals/slot_colors.h"
#include "monitoring/shift_files/folder_name_index.h"
#include "monitoring/shift_files/monitoring_file_key.h"
#include "monitoring/shift_files/monitoring_file_reader.h"
#include "monitoring/shifts/find_shift_at.h"
#include "remote/dashboard_settings.h"

#include <map>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace ovra {

struct ShiftFilePass {
    FolderListingPass listings;
    std::map<std::uint16_t, std::filesystem::path> monitoring_folders;
};

namespace {

using Wide = __int128;

constexpr Ticks kWeek = 7 * kTicksPerDay;
// A week of three slots a day is 21 runs; the week limit ends a walk through
// any plan of shifts shorter than a week long before this.
constexpr int kMaxWalkSteps = 64;

constexpr std::u16string_view kNoValue = u"--";
constexpr std::u16string_view kNotAvailable = u"N/A";

// Everything of the machine a load reads, copied under its lock so that the
// files can be read without it.
struct MachineInputs {
    std::string name;
    DepartmentShift department;
    CycleStandard standard;
    MachineStateTable states;
    OverrideInputs inputs;
    HeadCommands heads;
    PartCountFlags count_flags;
};

// The running shift's figures, taken in the same hold as the inputs.
struct RunningFigures {
    ShiftPosition position;
    std::optional<std::int32_t> achievable;
    std::optional<double> fraction;
    std::int32_t good = 0;
    std::int32_t parts_in_cycle = 0;
};

Wide EndOf(const ShiftPosition& run)
{
    return Wide{run.day_start} + run.shift.start + run.shift.length;
}

Ticks StartOf(const ShiftPosition& run)
{
    return SaturatingAddTicks(run.day_start, run.shift.start);
}

std::u16string Decimal(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// What a stat tells of a file: its identity, size and time.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
};

// The file's stamp, or none when it cannot be looked at.
std::optional<FileStamp> StampOf(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    FileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return stamp;
}

// One file that a slot's parse would read, as found in this pass.
struct SlotFile {
    std::filesystem::path path;
    FileStamp stamp;
    bool own_file = false;
};

std::optional<SlotFile> SlotFileAt(const std::filesystem::path& path, bool own_file)
{
    const std::optional<FileStamp> stamp = StampOf(path);
    if (!stamp)
        return std::nullopt;
    return SlotFile{path, *stamp, own_file};
}

// The record of a parse of `file` for `run`: the file's stamp with everything
// else the parse depends on.
ParsedSlotSource SourceOf(const SlotFile& file, const ShiftPosition& run, const std::filesystem::path& folder,
                          const MachineInputs& in)
{
    ParsedSlotSource source;
    source.path = file.path;
    source.device = file.stamp.device;
    source.inode = file.stamp.inode;
    source.size = file.stamp.size;
    source.modified_ns = file.stamp.modified_ns;
    source.own_file = file.own_file;
    source.folder = folder;
    source.machine_name = in.name;
    source.by_start = in.department.by_end;
    source.run = run;
    source.standard = in.standard;
    source.states = in.states;
    source.inputs = in.inputs;
    source.heads = in.heads;
    source.count_flags = in.count_flags;
    return source;
}

// Whether the slot's history is still the parse of `file` for `run`, as
// SourceOf would record it. Compared in place: each tick asks this of every
// earlier slot, and a record made only to be compared would copy the
// machine's state table every time.
bool StillParsed(const ShiftSlotRowData& row, std::size_t k, const std::optional<SlotFile>& file,
                 const ShiftPosition& run, const std::filesystem::path& folder, const MachineInputs& in)
{
    const std::optional<ParsedSlotSource>& parsed = row.parsed_sources[k];
    if (!file || !parsed || !row.histories[k])
        return false;
    const FileStamp& stamp = file->stamp;
    return parsed->device == stamp.device && parsed->inode == stamp.inode && parsed->size == stamp.size &&
           parsed->modified_ns == stamp.modified_ns && parsed->own_file == file->own_file &&
           parsed->by_start == in.department.by_end && parsed->run == run && parsed->path == file->path &&
           parsed->folder == folder && parsed->machine_name == in.name && parsed->standard == in.standard &&
           parsed->inputs == in.inputs && parsed->heads == in.heads && parsed->count_flags == in.count_flags &&
           parsed->states == in.states;
}

void ShowParsed(ShiftSlotRowData& row, std::size_t k, std::int32_t best, const ShiftLoadOptions& options)
{
    const std::int32_t good = row.parsed_sources[k]->good;
    row.slot_texts[k] = Decimal(good);
    row.has_data[k] = true;
    row.slot_colors[k] = EarlierSlotColor(best, good, options.accuracy);
}

// Fills one earlier slot: the run of its shift, read from the run's file.
// The machine's monitoring folder is looked up once per pass.
void LoadEarlierSlot(ShiftSlotRowData& row, int slot, const MachineInputs& in, const ShiftPosition& position,
                     std::uint16_t server, ShiftFilePass& pass, const ShiftLoadOptions& options)
{
    const auto k = static_cast<std::size_t>(slot);
    const std::optional<ShiftPosition> run = FindEarlierShiftRun(in.department.schedule, position, slot);
    if (!run) {
        // The history stays for whoever draws it, but is no longer current.
        row.slot_texts[k] = kNotAvailable;
        row.slot_colors[k] = options.background;
        row.has_data[k] = false;
        return;
    }

    const std::int32_t best = BestCaseParts(in.standard, run->shift);
    auto folder_it = pass.monitoring_folders.find(server);
    if (folder_it == pass.monitoring_folders.end()) {
        folder_it = pass.monitoring_folders
                        .emplace(server, options.paths != nullptr ? ServerMonitoringFolder(*options.paths, server)
                                                                  : ServerMonitoringFolder(server))
                        .first;
    }
    const std::filesystem::path& folder = folder_it->second;

    // The shift's own file comes first whenever it exists, so while the one
    // parsed is still there, unchanged, one stat settles the slot: the month
    // folder need not even be looked at.
    const std::optional<ParsedSlotSource>& parsed = row.parsed_sources[k];
    if (parsed && parsed->own_file && parsed->run == *run) {
        if (StillParsed(row, k, SlotFileAt(parsed->path, true), *run, folder, in)) {
            ShowParsed(row, k, best, options);
            return;
        }
    }

    const std::vector<MonitoringFileKey> files =
        FindMonitoringFiles(in.name, in.department.by_end != 0, *run, folder, pass.listings);
    std::optional<SlotFile> file;
    if (!files.empty())
        file = SlotFileAt(files.front().path, files.front().index == 0);
    if (StillParsed(row, k, file, *run, folder, in)) {
        ShowParsed(row, k, best, options);
        return;
    }

    const Ticks run_start = StartOf(*run);
    // A slot read before is read again into the history it has: its room and
    // comment buffers are kept, which makes the re-read of a growing file
    // cheaper than the first read.
    std::unique_ptr<MachineHistory> history = std::move(row.histories[k]);
    if (history)
        history->ReuseAs(MachineHistory(run_start, in.heads, in.count_flags));
    else
        history = std::make_unique<MachineHistory>(run_start, in.heads, in.count_flags);
    history->AddCycleStandard(in.standard, run_start);
    bool read = false;
    if (!files.empty()) {
        MachineStateTable states = in.states;  // the reader adds unknown names to it
        read = options.read_file ? options.read_file(files.front().path, in.inputs, states, *history)
                                 : ReadMonitoringFile(files.front().path, in.inputs, states, *history);
    }
    row.histories[k] = std::move(history);
    row.history_revisions[k] = NextHistoryRevision();
    row.parsed_sources[k].reset();
    std::int32_t good = -1;
    if (read) {
        good = row.histories[k]->CountCycles(0, 0, false).good_parts;
        row.slot_texts[k] = Decimal(good);
        row.has_data[k] = true;
        if (file) {
            ParsedSlotSource source = SourceOf(*file, *run, folder, in);
            source.good = good;
            row.parsed_sources[k] = std::move(source);
        }
    } else {
        row.slot_texts[k] = kNoValue;
        row.has_data[k] = false;
    }
    row.slot_colors[k] = EarlierSlotColor(best, good, options.accuracy);
}

std::u16string GoalText(const MachineInputs& in, const RunningFigures& running, const ShiftLoadOptions& options)
{
    std::u16string text;
    if (options.best_case) {
        const std::int32_t best = BestCaseParts(in.standard, running.position.shift);
        text += best < 0 ? std::u16string(kNoValue) : Decimal(best);
    }
    if (options.achievable) {
        if (!text.empty())
            text += u'\n';
        text += running.achievable ? Decimal(*running.achievable) : std::u16string(kNoValue);
    }
    return text;
}

}  // namespace

std::shared_ptr<ShiftFilePass> StartShiftFilePass()
{
    return std::make_shared<ShiftFilePass>();
}

ShiftLoadOptions MakeShiftLoadOptions(Ticks now, const DashboardSettings& settings, ColorRef background)
{
    ShiftLoadOptions options;
    options.files = StartShiftFilePass();
    options.now = now;
    options.best_case = settings.shift_goal_best_case;
    options.achievable = settings.shift_goal_achievable;
    options.accuracy = settings.shift_goal_accuracy;
    options.background = background;
    return options;
}

std::optional<ShiftPosition> FindEarlierShiftRun(const ShiftSchedule& schedule, const ShiftPosition& position,
                                                 int slot)
{
    const Wide week_before = Wide{position.day_start} - kWeek;
    ShiftPosition run = FindShiftAt(schedule, position);
    for (int step = 0; step < kMaxWalkSteps && run.shift_index != position.shift_index; ++step) {
        if (EndOf(run) <= week_before)
            return std::nullopt;
        if (run.shift_index == slot)
            return run;
        run = FindShiftAt(schedule, run);
    }
    return std::nullopt;
}

void LoadShiftData(MachineRegistry& registry, const MachineSpecifier& machine, ShiftSlotRowData* row,
                   const ShiftLoadOptions& options)
{
    MachineEntry& entry = registry.GetMachine(machine);
    MachineInputs in;
    RunningFigures running;
    {
        LockedMachine locked(entry);
        if (row == nullptr)
            return;
        const MachineHistory& live = locked.History();
        const MachineConfiguration& configuration = locked.RawConfiguration();
        const MonitoringConfiguration& monitoring = configuration.monitoring;
        in.name = configuration.name;
        in.department = monitoring.department;
        in.standard = live.CurrentCycleStandard();
        in.states = monitoring.states;
        in.inputs = {monitoring.feed_override_input, monitoring.spindle_override_input,
                     monitoring.rapid_override_input};
        in.heads = monitoring.heads;
        in.count_flags = monitoring.part_count_flags;

        const Ticks now = options.now;
        running.position = in.department.schedule.ShiftAt(now);
        running.fraction = running.position.ElapsedFraction(now);
        const int current = running.position.shift_index;
        if (current >= 0 && current < kShiftSlots) {
            // One count serves the slot and, with the carried counts, the
            // estimate, as CurrentCounts would form it.
            const CycleCounts counts = live.CountCycles(0, 0, false);
            CycleCounts current_counts = counts;
            if (live.counts_since == 0)
                current_counts.AddCarriedCounts(live.carried_counts);
            else
                current_counts = live.CurrentCounts();
            running.achievable = EstimateAchievableParts(current_counts.good_parts, AchievableIdleTime(live, now),
                                                         in.standard, running.position, now);

            const auto k = static_cast<std::size_t>(current);
            // Assigning into the slot's earlier copy reuses its storage.
            if (row->histories[k])
                *row->histories[k] = live;
            else
                row->histories[k] = std::make_unique<MachineHistory>(live);
            row->histories[k]->AddStatus(MachineStatus{}, now);
            row->history_revisions[k] = NextHistoryRevision();
            running.good = counts.good_parts;
            running.parts_in_cycle = live.CurrentStatus().cycle == kCycleOn ? in.standard.multiplier : 0;
        }
    }

    row->goal_text = GoalText(in, running, options);
    const int current = running.position.shift_index;
    std::shared_ptr<ShiftFilePass> own_pass;
    ShiftFilePass& pass = options.files ? *options.files : *(own_pass = StartShiftFilePass());
    for (int slot = 0; slot < kShiftSlots; ++slot) {
        const auto k = static_cast<std::size_t>(slot);
        if (slot == current) {
            row->parsed_sources[k].reset();
            row->has_data[k] = true;
            row->slot_texts[k] = Decimal(running.good);
            row->slot_colors[k] = RunningSlotColor(running.achievable, running.fraction, running.good,
                                                   running.parts_in_cycle, options.accuracy);
            continue;
        }
        LoadEarlierSlot(*row, slot, in, running.position, machine.Server(), pass, options);
    }
}

}  // namespace ovra

// Replays arbitrary bytes as a shift file into a fresh history, and reads them
// as file names. Any crash, hang or sanitizer report is a fault, and so is a
// broken promise checked below: a file gives the same lines and the same
// history as the same bytes in memory, whatever the size of its reads, and the
// history's series stay in time order.
#include "machines/history/machine_history.h"
#include "machines/production/override_input.h"
#include "machines/states/machine_state_table.h"
#include "monitoring/shift_files/monitor_data_file.h"
#include "monitoring/shift_files/monitoring_file_key.h"
#include "monitoring/shift_files/monitoring_file_reader.h"
#include "monitoring/shift_files/monitoring_line_reader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Lines = std::vector<std::vector<std::string>>;

Lines ReadAll(ovra::MonitoringLineReader& reader)
{
    Lines lines;
    std::vector<std::string_view> fields;
    while (reader.Next(fields))
        lines.emplace_back(fields.begin(), fields.end());
    return lines;
}

template <typename Series>
void CheckOrdered(const Series& series)
{
    for (std::size_t i = 1; i < series.size(); ++i)
        if (series[i].time < series[i - 1].time)
            std::abort();
}

// The bytes as an anonymous regular file.
int MemoryFile(std::string_view bytes)
{
    const int fd = ::memfd_create("monitoring_fuzz", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            std::abort();
        written += static_cast<std::size_t>(n);
    }
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ovra;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    (void)SplitMonitoringFileName(std::string(bytes));
    (void)SplitMonitorDataFileName(std::string(bytes));

    OverrideInputs inputs;
    inputs.feed.SetMax(size > 0 ? data[0] : 150).SetMin(size > 1 ? data[1] % 100 : 50).SetHex(size > 2 ? data[2] % 17 : 15);

    MachineStateTable table;
    MachineHistory history;
    ReplayMonitoringText(bytes, inputs, table, history);
    CheckOrdered(history.statuses);
    CheckOrdered(history.standards);
    CheckOrdered(history.overrides);
    CheckOrdered(history.operators);
    CheckOrdered(history.job_numbers);
    CheckOrdered(history.operation_sequences);
    (void)history.CountCycles(0, 0, false);

    const int fd = MemoryFile(bytes);
    // The same bytes through the file reader: identical history.
    MachineStateTable file_table;
    MachineHistory file_history;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (!ReadMonitoringFile(path, inputs, file_table, file_history) || !(file_history == history) ||
        !(file_table == table))
        std::abort();

    // Small limits: refills between any two bytes and cut lines, in memory and from the file alike.
    const MonitoringLineLimits limits{std::size_t{1} + (size > 3 ? data[3] % 40u : 0u), 1};
    MonitoringLineReader memory(bytes, limits);
    const Lines from_memory = ReadAll(memory);
    ::lseek(fd, 0, SEEK_SET);
    MonitoringLineReader file(fd, limits);
    if (ReadAll(file) != from_memory)
        std::abort();
    ::close(fd);
    return 0;
}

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

// The two readers give the same lines. Read side by side, so no line is
// copied: each reader's fields stay valid until its own next call.
bool SameLines(ovra::MonitoringLineReader& a, ovra::MonitoringLineReader& b)
{
    thread_local std::vector<std::string_view> a_fields, b_fields;
    for (;;) {
        const bool more = a.Next(a_fields);
        if (more != b.Next(b_fields))
            return false;
        if (!more)
            return true;
        if (a_fields != b_fields)
            return false;
    }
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

    // A name longer than any path the servers write reads no differently.
    const std::string name(bytes.substr(0, 300));
    (void)SplitMonitoringFileName(name);
    (void)SplitMonitorDataFileName(name);

    OverrideInputs inputs;
    inputs.feed.SetMax(size > 0 ? data[0] : 150).SetMin(size > 1 ? data[1] % 100 : 50).SetHex(size > 2 ? data[2] % 17 : 15);

    // The tables are copied over from the default one rather than built: the
    // copy reuses their strings and sets, which a fresh table allocates anew
    // (a third of the time of an input).
    static const MachineStateTable kDefaultTable;
    static MachineStateTable table, file_table;
    table = kDefaultTable;
    file_table = kDefaultTable;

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
    MachineHistory file_history;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (!ReadMonitoringFile(path, inputs, file_table, file_history) || !(file_history == history) ||
        !(file_table == table))
        std::abort();

    // Small limits: cut lines, and refills anywhere, down to between any two
    // bytes, in memory and from the file alike. The read size is picked too
    // (up to 511 bytes), so a long input does not cost a read per few bytes.
    const MonitoringLineLimits limits{std::size_t{1} + (size > 3 ? data[3] % 40u : 0u),
                                      std::size_t{1} + (size > 4 ? data[4] * 2u : 0u)};
    MonitoringLineReader memory(bytes, limits);
    ::lseek(fd, 0, SEEK_SET);
    MonitoringLineReader file(fd, limits);
    if (!SameLines(memory, file))
        std::abort();
    ::close(fd);
    return 0;
}

// Feeds arbitrary bytes to the reader of a server's "CorlaConf.sys": as key
// lines one by one, and as a whole file. Any crash, hang or sanitizer report
// is a fault, and so is a set without the server's 128 machines.
#include "machines/config/dnc_configuration.h"
#include "machines/legacy/legacy_dnc_keys.h"
#include "machines/log/logger.h"
#include "machines/config/machine_configuration.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

struct NullLogger : ovra::ILogger {
    void LogError(std::string_view, std::string) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    NullLogger log;

    std::string name;
    ovra::DncConfiguration dnc;
    bool ctrl_z = false;
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        ovra::ApplyLegacyDncLine(rest.substr(0, end), {name, dnc, ctrl_z}, {&log, "fuzz"});
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    (void)dnc.DownloadFolderPath();

    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("legacy_dnc_fuzz_" + std::to_string(::getpid())) / "CorlaConf.sys";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(size));
    bool ok = false;
    const ovra::MachineConfigurationSet set = ovra::MachineConfigurationSet::LegacyLoadDnc(file, 7, &ok, log);
    if (!ok || set.machines.size() != 128)
        std::abort();
    return 0;
}

// Feeds arbitrary bytes to the reader of a server's "CorlaConf.sys": as key
// lines one by one, and as a whole file in memory. Any crash, hang or
// sanitizer report is a fault, and so is a machine outside the server.
#include "machines/config/dnc_configuration.h"
#include "machines/legacy/legacy_dnc_keys.h"
#include "machines/log/logger.h"
#include "machines/config/machine_configuration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

    // The sections the file names; building the server's other machines as
    // well would cost 128 configurations an input and no coverage.
    const ovra::MachineConfigurationSet set = ovra::ReadLegacyDncSections(text, 7, log, "CorlaConf.sys");
    for (const auto& [machine, configuration] : set.machines) {
        if (!machine.IsValid() || machine.Server() != 7)
            std::abort();
        (void)configuration.dnc.UploadFolderPath();
    }
    return 0;
}

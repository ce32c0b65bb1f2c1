#pragma once

#include "foundation/time_ticks.h"
#include "machines/registry/ovra_temporary_file.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// One program file of a transfer. Copies share the temporary file (the last
// holder deletes an owned one); optional texts are copied as they stand.
struct TransferFile {
    // The empty record: time 0, no texts, no path and no file.
    TransferFile() = default;

    // A record made now. `name` defaults to the last element of `path`. The
    // data lies in `temporaryPath` when that is given and names another file
    // than `path` (then that file is owned and deleted with its last holder,
    // inside `temporaryBase`: the ephemeral folder when empty); otherwise the
    // record refers to `path` itself and never deletes it, which keeps a
    // program already in its final folder safe.
    TransferFile(std::string_view name, std::filesystem::path path, const std::filesystem::path& temporaryPath,
                 std::uint8_t format, const std::filesystem::path& temporaryBase = {});
    TransferFile(std::filesystem::path path, const std::filesystem::path& temporaryPath, std::uint8_t format,
                 const std::filesystem::path& temporaryBase = {});

    Ticks time = 0;  // when the record was made; 0 in an empty record
    std::optional<std::string> name;
    std::optional<std::string> subFolder;  // inside the machine's program folder
    std::optional<std::string> startText;  // nothing is sent before the first line holding it
    std::uint8_t format = 0;               // transfer format, 0 unknown
    std::uint8_t model = 0;                // Mazatrol model, 0 unknown
    std::uint8_t copyToOutbox = 0;         // also queue the program in the machine's file outbox
    std::filesystem::path path;            // where the program is (or will be)
    std::shared_ptr<OvraTemporaryFile> file;  // the file holding the data; empty when none is held
};

// Whether two path texts name the same file element by element: '\' and '/'
// alike, runs of separators as one, a trailing separator ignored, letter case
// counting.
bool SamePathElements(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace ovra

#pragma once

#include "activity/transfers/mazatrol.h"
#include "activity/transfers/program_element.h"
#include "machines/production/cycle_standard.h"
#include "machines/config/dnc_configuration.h"
#include "machines/config/remote_request_settings.h"
#include "machines/registry/transfer_file.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

struct MachineConfiguration;

// What the first lines of a received file ask for.
namespace UploadRequest {
inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t ProgramsRequested = 1;  // "CI:" text
inline constexpr std::int32_t NameAnnounced = 2;      // "RC:" text
inline constexpr std::int32_t DownloadListing = 3;    // "TL:" text
inline constexpr std::int32_t UploadListing = 4;      // "RL:" text
}  // namespace UploadRequest

// The format a file gets once a header line has made it one program.
inline constexpr TransferFormat kWholeProgramFormat = 16;

// Splits one file received from a machine into its request and programs:
// read once (whole, or line by line by the caller), finished once, then read.
// Nothing is reported from here: lines without numbers, unreadable elements
// and files that cannot be opened simply add no program.
class UploadAnalysis {
public:
    // `configuration` must outlive the analysis. Each program found is a copy
    // of `templ` (the caller's time and data).
    UploadAnalysis(const MachineConfiguration& configuration, TransferFile templ, TransferFormat format,
                   CycleStandard standard);

    // Resolves format 0 from the file, then feeds its elements (typed
    // formats 2 to 13) or its lines (every other format).
    void ReadFile(const std::filesystem::path& path);
    // The same for the bytes of a seekable stream, read from its start.
    void ReadStream(std::istream& in);
    void AddElement(const ProgramElement& element);
    void AddLine(std::string_view line);
    void SetFormat(TransferFormat format) { format_ = format; }
    // A typed file that gave no program gives one now, named by its program
    // name or work number; a work number equal to "MC:" makes it a request.
    void Finish();

    TransferFormat Format() const { return format_; }
    const MazatrolProgramInfo& Info() const { return info_; }
    std::int32_t Request() const { return request_; }
    const std::vector<TransferFile>& Programs() const { return programs_; }
    std::vector<TransferFile>& Programs() { return programs_; }
    const CycleStandard& Standard() const { return standard_; }
    bool PartMatched() const { return part_matched_; }

private:
    const MachineConfiguration& configuration_;
    TransferFile template_;
    TransferFormat format_;
    MazatrolProgramInfo info_;
    std::int32_t request_ = UploadRequest::None;
    std::string request_text_;  // the request text that matched, empty while none did
    std::vector<TransferFile> programs_;
    CycleStandard standard_;
    bool part_matched_ = false;
};

// The program number after the marker (the settings' "TN:"/"RN:" text when
// none is given) by the machine's number rules; none when the marker is
// missing or nothing is kept.
std::optional<std::string> ExtractProgramNumber(std::string_view text, const DncConfiguration& dnc,
                                                const RemoteRequestSettings& settings,
                                                std::optional<std::string_view> marker);

// The sub-folder after the settings' "TD:"/"RD:" text, up to the number marker.
std::optional<std::string> ExtractSubFolder(std::string_view text, const DncConfiguration& dnc,
                                            const RemoteRequestSettings& settings);

// The start text after the "SI:" text, up to the first blank, parenthesis,
// comma or other character at or below ",".
std::optional<std::string> ExtractStartText(std::string_view text, const DncConfiguration& dnc);

// The program name a "5?5" header line carries after its sixth ":", decoded
// from character pairs; none when there is no such name.
std::optional<std::string> ReadProgramHeaderName(std::string_view line);

}  // namespace ovra

#pragma once

#include <cstdint>
#include <string>

namespace ovra {

// The program's own version, for the About box. All zero means "unknown".
struct ProgramVersion {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t build = 0;
    std::uint16_t revision = 0;
    std::uint32_t flags = 0;  // file flags that are set and valid; kPreRelease marks a beta

    static constexpr std::uint32_t kPreRelease = 0x2;

    friend bool operator==(const ProgramVersion&, const ProgramVersion&) = default;
};

// Builds a version from the packed form of a version block: the file version
// as two 32-bit words (major:minor, build:revision) and the file flags, of
// which only those named in `flags_mask` count.
ProgramVersion MakeProgramVersion(std::uint32_t version_high, std::uint32_t version_low, std::uint32_t flags,
                                  std::uint32_t flags_mask);

// The version this program was built as (the project version set in CMake;
// the pre-release flag when the build was configured with OVRA_PRERELEASE).
ProgramVersion ReadProgramVersion();

// The version as the About box shows it: "{major}.{minor:02}.{build:02}", then
// " (beta)" for a pre-release, then " x64 (64-bit)"; the revision is not
// shown, but a version counts as known when any of the four parts is not
// zero. "<unknown version>" when all four are zero.
std::string FormatVersionText(const ProgramVersion& version);

}  // namespace ovra

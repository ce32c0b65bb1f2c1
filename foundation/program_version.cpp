/*
 * Packs the four version parts set at build time into two 32-bit words, unpacks them through
 * MakeProgramVersion and renders the result as text. The program's own version thus takes the same
 * decoding path as one handed in already packed.
 */
#include "foundation/program_version.h"

#include "ovra_version.h"

#include <fmt/format.h>

namespace ovra {
namespace {

// "+ 0" keeps a version part that CMake left empty (a three-part version has
// no tweak) a valid expression worth 0.
constexpr std::uint32_t kMajor = OVRA_VERSION_MAJOR + 0;
constexpr std::uint32_t kMinor = OVRA_VERSION_MINOR + 0;
constexpr std::uint32_t kPatch = OVRA_VERSION_PATCH + 0;
constexpr std::uint32_t kTweak = OVRA_VERSION_TWEAK + 0;
// ReadProgramVersion shifts and ORs these parts into 16-bit halves; a minor of 0x10000 would
// otherwise spill into the major.
static_assert(kMajor <= 0xFFFF && kMinor <= 0xFFFF && kPatch <= 0xFFFF && kTweak <= 0xFFFF,
              "each version part must fit in 16 bits");

#if defined(OVRA_PRERELEASE) && OVRA_PRERELEASE
constexpr std::uint32_t kBuildFlags = ProgramVersion::kPreRelease;
#else
constexpr std::uint32_t kBuildFlags = 0;
#endif

}  // namespace

ProgramVersion MakeProgramVersion(std::uint32_t version_high, std::uint32_t version_low, std::uint32_t flags,
                                  std::uint32_t flags_mask)
{
    ProgramVersion version;
    // A high word of 0x00020005 gives major 2 and minor 5.
    version.major = static_cast<std::uint16_t>(version_high >> 16);
    version.minor = static_cast<std::uint16_t>(version_high & 0xFFFF);
    version.build = static_cast<std::uint16_t>(version_low >> 16);
    version.revision = static_cast<std::uint16_t>(version_low & 0xFFFF);
    version.flags = flags & flags_mask;
    return version;
}

ProgramVersion ReadProgramVersion()
{
    return MakeProgramVersion((kMajor << 16) | kMinor, (kPatch << 16) | kTweak, kBuildFlags, ProgramVersion::kPreRelease);
}

std::string FormatVersionText(const ProgramVersion& version)
{
    if (version.major == 0 && version.minor == 0 && version.build == 0 && version.revision == 0)
        return "<unknown version>";
    const bool pre_release = (version.flags & ProgramVersion::kPreRelease) != 0;
    // Version 3.4.12 becomes "3.04.12 x64 (64-bit)", or "3.04.12 (beta) x64 (64-bit)" with the
    // pre-release flag.
    return fmt::format("{}.{:02}.{:02}{} {}", version.major, version.minor, version.build,
                       pre_release ? " (beta)" : "", "x64 (64-bit)");
}

}  // namespace ovra

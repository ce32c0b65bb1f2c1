/*
 * Checks how a version record becomes the text shown to the user. Each table row packs a record
 * with MakeProgramVersion and compares the formatted text; the last test formats the record of the
 * running build and compares it with the project's version macros.
 */
#include "foundation/program_version.h"

#include "ovra_version.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

constexpr std::uint32_t kPreRelease = ProgramVersion::kPreRelease;

TEST(FormatVersionText, ShowsThreePartsPaddedTheBetaMarkAndTheArchitecture)
{
    // Each version word holds two 16-bit parts: 0x000C0022 is 12 and 34, and the upper half of
    // 0x01C80000 is 456. Minor and build are padded to at least two digits, so 456 stays whole.
    const struct {
        ProgramVersion version;
        std::string text;
    } cases[] = {
        {MakeProgramVersion(0x00080001, 0x00050000, 0, kPreRelease), "8.01.05 x64 (64-bit)"},
        {MakeProgramVersion(0x00080001, 0x00050000, kPreRelease, kPreRelease), "8.01.05 (beta) x64 (64-bit)"},
        // The flag counts only where the version block says it is valid.
        {MakeProgramVersion(0x00080001, 0x00050000, kPreRelease, 0), "8.01.05 x64 (64-bit)"},
        // Other flags (debug 1, patched 4) are not shown.
        {MakeProgramVersion(0x00080001, 0x00050000, 0x3D, 0x3F), "8.01.05 x64 (64-bit)"},
        // The revision is not shown, but makes the version known.
        {MakeProgramVersion(0, 1, 0, kPreRelease), "0.00.00 x64 (64-bit)"},
        {MakeProgramVersion(0, 0, 0, kPreRelease), "<unknown version>"},
        {MakeProgramVersion(0, 0, kPreRelease, kPreRelease), "<unknown version>"},
        {MakeProgramVersion(0x000C0022, 0x01C80000, 0, 0), "12.34.456 x64 (64-bit)"},
        {MakeProgramVersion(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, kPreRelease), "65535.65535.65535 (beta) x64 (64-bit)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatVersionText(c.version), c.text) << c.text;
}

TEST(FormatVersionText, ThisBuildShowsTheProjectVersion)
{
    const ProgramVersion version = ReadProgramVersion();
    EXPECT_EQ(version.major, OVRA_VERSION_MAJOR);
    EXPECT_EQ(version.minor, OVRA_VERSION_MINOR);
    const std::string text = FormatVersionText(version);
    // The dot belongs to the search, so that a major of 1 is not satisfied by 12.
    EXPECT_EQ(text.find(std::to_string(OVRA_VERSION_MAJOR) + "."), 0u) << text;
    EXPECT_EQ(text.find("(beta)") != std::string::npos, bool(OVRA_PRERELEASE)) << text;
}

}  // namespace
}  // namespace ovra

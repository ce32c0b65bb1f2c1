/*
 * Checks the token store kept per server and the version record behind the program's version text.
 * Each token test works on its own SessionState rather than the shared Instance, so no token
 * carries over from one test to the next. An empty token stands for no token: storing it erases
 * the entry, and reading a server without one returns it. The version tests unpack literal words
 * first and then compare the built-in record with the project macros.
 */
#include "foundation/edition.h"
#include "foundation/program_version.h"
#include "foundation/session_state.h"

#include "ovra_version.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace ovra {
namespace {

TEST(SessionState, StoresReplacesAndErasesTokensPerServer)
{
    SessionState session;
    EXPECT_FALSE(session.HasAnyToken());
    EXPECT_EQ(session.GetServerToken(0), "");

    session.SetServerToken(1, "abc");
    EXPECT_TRUE(session.HasAnyToken());
    EXPECT_EQ(session.GetServerToken(0), "");
    EXPECT_EQ(session.GetServerToken(1), "abc");

    session.SetServerToken(1, "def");
    EXPECT_EQ(session.GetServerToken(1), "def");

    session.SetServerToken(0, "");  // erasing what is not there changes nothing
    EXPECT_TRUE(session.HasAnyToken());
    session.SetServerToken(1, "");
    EXPECT_FALSE(session.HasAnyToken());
    EXPECT_EQ(session.GetServerToken(1), "");

    EXPECT_EQ(&SessionState::Instance(), &SessionState::Instance());
}

TEST(SessionState, OnlyEditionsTwoAndThreeKeepTokens)
{
    const struct {
        std::uint8_t edition;
        bool keeps;
    } cases[] = {{1, false}, {2, true}, {3, true}, {4, false}};
    for (const auto& c : cases) {
        SessionState session;
        // Set after the session is built, so the edition has to count when tokens are stored or
        // read, not at construction.
        const EditionOverride edition(c.edition);
        session.SetServerToken(0, "token");
        EXPECT_EQ(session.HasAnyToken(), c.keeps) << int(c.edition);
        EXPECT_EQ(session.GetServerToken(0), c.keeps ? "token" : "") << int(c.edition);
    }
}

TEST(SessionState, NetworkAndUiThreadsShareItSafely)
{
    SessionState session;
    std::vector<std::thread> threads;
    for (std::size_t server = 0; server < 4; ++server) {
        // server is captured by value, as the loop changes it while the threads run. Each thread
        // writes its own server, so it reads back its own token and the last one left is
        // token-199.
        threads.emplace_back([&session, server] {
            for (int i = 0; i < 200; ++i) {
                session.SetServerToken(server, "token-" + std::to_string(i));
                const std::string token = session.GetServerToken(server);
                EXPECT_EQ(token.rfind("token-", 0), 0u);
                session.HasAnyToken();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (std::size_t server = 0; server < 4; ++server)
        EXPECT_EQ(session.GetServerToken(server), "token-199");
}

TEST(ProgramVersion, UnpacksTheVersionWordsAndMasksTheFlags)
{
    // The flags are cut by the mask: 0x2 with 0x3D, whose bit 1 is clear, gives 0.
    const struct {
        std::uint32_t high, low, flags, mask;
        ProgramVersion expected;
    } cases[] = {
        {0x0003000C, 0x00070000, 0x2, 0x3F, {3, 12, 7, 0, 2}},
        {0x0003000C, 0x00070000, 0x2, 0x3D, {3, 12, 7, 0, 0}},  // set but not valid
        {0xFFFFFFFF, 0xFFFFFFFF, 0, 0, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0}},
        {0, 0, 0, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeProgramVersion(c.high, c.low, c.flags, c.mask), c.expected) << std::hex << c.high << ' ' << c.low;
}

TEST(ProgramVersion, ComesFromTheProjectVersion)
{
    const ProgramVersion version = ReadProgramVersion();
    // Adding 0 keeps the expression valid even when a macro expands to nothing.
    EXPECT_EQ(version.major, OVRA_VERSION_MAJOR + 0);
    EXPECT_EQ(version.minor, OVRA_VERSION_MINOR + 0);
    EXPECT_EQ(version.build, OVRA_VERSION_PATCH + 0);
    EXPECT_EQ(version.revision, OVRA_VERSION_TWEAK + 0);
    EXPECT_EQ(version.flags, OVRA_PRERELEASE ? ProgramVersion::kPreRelease : 0u);
    EXPECT_NE(version, ProgramVersion{});  // the About box must not show "<unknown version>"
}

}  // namespace
}  // namespace ovra

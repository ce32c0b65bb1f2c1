/*
 * Checks the password hash in three steps: the derivation against known vectors, the one-line text
 * form by writing and parsing it, and the comparison of a typed password with a stored record. A
 * line holds scheme, rounds, salt and hash, joined by dollar signs, with salt and hash in hex. On
 * parameters out of bounds HashPassword throws, ParseStoredPassword returns nothing and fills an
 * error text, and PasswordMatches answers false.
 */
#include "foundation/settings_password_hash.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ovra {
namespace {

// Few rounds: the tests check the form and the comparison, not the cost.
constexpr std::uint32_t kFastRounds = 1000;

std::vector<unsigned char> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

std::string Hex(const StoredPasswordHash& hash)
{
    const std::string line = FormatStoredPassword(hash);
    // The hash is the last field, so what follows the last dollar sign is its hex.
    return line.substr(line.rfind('$') + 1);
}

TEST(PasswordHash, IsPbkdf2HmacSha256)
{
    // Published PBKDF2-HMAC-SHA-256 vectors (password "password", salt "salt").
    EXPECT_EQ(Hex(HashPassword("password", Bytes("salt"), 1)),
              "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    // The second round is what shows that rounds are chained and combined rightly; one round alone
    // does not get that far. The four-byte salt is accepted here, though a stored line needs at
    // least 16 bytes.
    EXPECT_EQ(Hex(HashPassword("password", Bytes("salt"), 2)),
              "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
}

TEST(PasswordHash, StoredLineReadsBackAndMatchesOnlyTheSameBytes)
{
    const StoredPasswordHash made = HashPasswordWithNewSalt("Geheim-42 \xC3\xBC", kFastRounds);
    EXPECT_EQ(made.salt.size(), kPasswordSaltBytes);
    const std::string line = FormatStoredPassword(made);
    EXPECT_EQ(line.rfind("pbkdf2-sha256$1000$", 0), 0u) << line;
    // Sixteen salt bytes as 32 hex digits, a separator and 32 hash bytes as 64 digits, so 19 + 97
    // = 116 characters.
    EXPECT_EQ(line.size(), std::string("pbkdf2-sha256$1000$").size() + 32 + 1 + 64);

    const auto stored = ParseStoredPassword(line);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, made);

    const struct {
        std::string typed;
        bool matches;
    } cases[] = {
        {"Geheim-42 \xC3\xBC", true},
        {"geheim-42 \xC3\xBC", false},   // letter case counts
        {"Geheim-42 \xC3\x9C", false},   // and beyond ASCII too
        {"Geheim-42 ", false},           // a prefix
        {"Geheim-42 \xC3\xBC ", false},  // a longer text
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordMatches(*stored, c.typed), c.matches) << c.typed;
}

TEST(PasswordHash, TwoHashesOfOnePasswordDifferInTheirSalt)
{
    const StoredPasswordHash a = HashPasswordWithNewSalt("same", kFastRounds);
    const StoredPasswordHash b = HashPasswordWithNewSalt("same", kFastRounds);
    // Equal passwords must not be recognisable by equal stored lines.
    EXPECT_NE(a.salt, b.salt);
    EXPECT_NE(a.hash, b.hash);
}

TEST(PasswordHash, ParsingAcceptsTheStoredFormOnly)
{
    const std::string salt(32, 'a');
    const std::string hash(64, '0');
    const auto line = [&](std::string_view scheme, std::string_view rounds, std::string_view s, std::string_view h) {
        return std::string(scheme) + "$" + std::string(rounds) + "$" + std::string(s) + "$" + std::string(h);
    };
    // 4294967297 is 2^32 + 1 and would wrap to a valid count of 1 in 32 bits, so the range has to
    // be checked before narrowing. Scheme and hex digits are read in either case, and blanks are
    // allowed around the line but not inside a field.
    const struct {
        std::string line;
        bool valid;
    } cases[] = {
        {line("pbkdf2-sha256", "1000", salt, hash), true},
        {"  " + line("pbkdf2-sha256", "1000", salt, hash) + " \t", true},  // a hand-edited line
        {line("PBKDF2-SHA256", "1000", std::string(32, 'A'), std::string(64, 'F')), true},
        {line("pbkdf2-sha256", "10000000", salt, hash), true},
        {line("pbkdf2-sha256", "1", std::string(128, 'b'), hash), true},  // a 64-byte salt
        {line("pbkdf2-sha256", "0", salt, hash), false},
        {line("pbkdf2-sha256", "10000001", salt, hash), false},  // would hold the UI for minutes
        {line("pbkdf2-sha256", "4294967297", salt, hash), false},
        {line("pbkdf2-sha256", "+1000", salt, hash), false},
        {line("pbkdf2-sha256", "-1000", salt, hash), false},
        {line("pbkdf2-sha256", " 1000", salt, hash), false},
        {line("pbkdf2-sha256", "", salt, hash), false},
        {line("pbkdf2-sha1", "1000", salt, hash), false},
        {line("", "1000", salt, hash), false},
        {line("pbkdf2-sha256", "1000", std::string(30, 'a'), hash), false},   // a 15-byte salt
        {line("pbkdf2-sha256", "1000", std::string(130, 'a'), hash), false},  // a 65-byte salt
        {line("pbkdf2-sha256", "1000", std::string(31, 'a'), hash), false},   // half a byte
        {line("pbkdf2-sha256", "1000", salt, std::string(62, '0')), false},   // truncated
        {line("pbkdf2-sha256", "1000", salt, std::string(66, '0')), false},
        {line("pbkdf2-sha256", "1000", salt, std::string(63, '0') + "g"), false},
        {line("pbkdf2-sha256", "1000", salt, std::string(62, '0') + " 0"), false},
        {line("pbkdf2-sha256", "1000", salt, hash) + "$", false},
        {"pbkdf2-sha256$1000$" + salt, false},
        {"secret", false},  // a password in the clear is never taken as one
        {"$$$", false},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto parsed = ParseStoredPassword(c.line, &error);
        EXPECT_EQ(parsed.has_value(), c.valid) << c.line;
        EXPECT_EQ(error.empty(), c.valid) << c.line;
        // A password typed in the clear must not end up in a message. Each row needs a non-empty
        // line, since an empty one is found in any text.
        EXPECT_EQ(error.find(c.line), std::string::npos) << "the error quotes the line";
    }
}

TEST(PasswordHash, OutOfBoundsParametersAreRefused)
{
    EXPECT_THROW(HashPassword("x", Bytes("salt"), 0), std::invalid_argument);
    EXPECT_THROW(HashPassword("x", Bytes("salt"), kMaximumPasswordHashIterations + 1), std::invalid_argument);
    EXPECT_THROW(HashPassword("x", std::vector<unsigned char>(65), 1), std::invalid_argument);

    // A record built in code with such fields matches nothing, whatever its hash.
    StoredPasswordHash stored = HashPassword("x", Bytes("saltsaltsaltsalt"), 1);
    // The hash was made with one round and a salt of valid length, so the round count alone must
    // make the match fail, and it does so without the exception HashPassword throws for 0.
    stored.iterations = 0;
    EXPECT_FALSE(PasswordMatches(stored, "x"));
}

}  // namespace
}  // namespace ovra

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// The stored form of the settings password, one line of text:
//
//   pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>
//
// PBKDF2-HMAC-SHA-256 (OpenSSL's PKCS5_PBKDF2_HMAC) over the password's UTF-8
// bytes, with the salt's bytes and the iteration count given, 32 bytes of
// output. The password cannot be read back from the line; a typed password
// is checked by hashing it the same way and comparing in constant time.
//
// The station only reads this form, from the first line of this file in its
// program folder; the ovradnc_psw tool (tools/psw) writes it.
inline constexpr const char* kSettingsPasswordFileName = "psw.sys";
inline constexpr std::string_view kPasswordHashScheme = "pbkdf2-sha256";
inline constexpr std::size_t kPasswordHashBytes = 32;  // SHA-256's output
inline constexpr std::size_t kPasswordSaltBytes = 16;  // what the tool writes
// What a stored line may carry: a salt of 16 to 64 bytes, 1 to 10,000,000
// iterations. The upper bound keeps a damaged or hostile file from holding
// the UI thread for minutes at each OK.
inline constexpr std::size_t kMinimumPasswordSaltBytes = 16;
inline constexpr std::size_t kMaximumPasswordSaltBytes = 64;
inline constexpr std::uint32_t kMaximumPasswordHashIterations = 10'000'000;
// The tool's default and its floor. 600,000 rounds took 0.35 s on one core
// of the (loaded) build machine, paid once per OK in the dialog.
inline constexpr std::uint32_t kDefaultPasswordHashIterations = 600'000;
inline constexpr std::uint32_t kMinimumToolPasswordHashIterations = 200'000;

struct StoredPasswordHash {
    std::uint32_t iterations = 0;
    std::vector<unsigned char> salt;
    std::array<unsigned char, kPasswordHashBytes> hash{};

    friend bool operator==(const StoredPasswordHash&, const StoredPasswordHash&) = default;
};

// Reads a stored line. Blanks and tabs around it are ignored (a hand-edited
// file); the scheme and the hex digits are read in either letter case.
// nullopt when the line is not of the form; `error`, when given, then says
// which part is wrong (it never quotes the line).
std::optional<StoredPasswordHash> ParseStoredPassword(std::string_view line, std::string* error = nullptr);

// The line for `hash`, hex digits in lower case.
std::string FormatStoredPassword(const StoredPasswordHash& hash);

// Hashes `password` with the salt and iteration count given (1 to
// kMaximumPasswordHashIterations, a salt of at most 64 bytes). Throws
// std::invalid_argument outside those bounds and std::runtime_error when
// OpenSSL fails.
StoredPasswordHash HashPassword(std::string_view password, std::span<const unsigned char> salt,
                                std::uint32_t iterations);

// HashPassword with a fresh random salt of kPasswordSaltBytes from OpenSSL's
// generator. Throws std::runtime_error when no random bytes can be had.
StoredPasswordHash HashPasswordWithNewSalt(std::string_view password,
                                           std::uint32_t iterations = kDefaultPasswordHashIterations);

// True exactly when `password` hashes to the stored hash: byte for byte, so
// letter case and length count. The hashes are compared with CRYPTO_memcmp.
// A stored hash whose fields are out of bounds matches nothing.
bool PasswordMatches(const StoredPasswordHash& stored, std::string_view password);

// Overwrites the text's bytes before it is released (OPENSSL_cleanse, which
// the optimiser does not drop) and empties it.
void WipeSecret(std::string& text);
void WipeSecret(std::u16string& text);

}  // namespace ovra

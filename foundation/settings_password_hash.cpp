/*
 * Converts password hashes between a one-line text form and StoredPasswordHash, derives them with
 * PBKDF2 and checks typed passwords against them. PasswordMatches feeds the stored salt and
 * iteration count back into HashPassword and compares the two results. A line from
 * FormatStoredPassword parses back to an equal struct as long as its iteration count and salt size
 * are within the parser's limits. Parsing and hashing each check limits of their own, so a struct
 * that never went through the parser is bounded as well.
 */
#include "foundation/settings_password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace ovra {

namespace {

constexpr char kSeparator = '$';

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Gives 0 to 15, or -1 for any other character; DecodeHex relies on the negative value to reject
// the text.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whole bytes of hex digits only; nullopt for an odd count or another character.
std::optional<std::vector<unsigned char>> DecodeHex(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "3f" gives 3 * 16 + 15 = 63.
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return bytes;
}

void AppendHex(std::string& out, std::span<const unsigned char> bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    for (unsigned char byte : bytes) {
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 0x0F]);
    }
}

// Digits only (no sign, no blank), within 1 .. kMaximumPasswordHashIterations.
std::optional<std::uint32_t> ReadIterations(std::string_view text)
{
    // Ten digits reach at most 9,999,999,999, which fits the 64-bit value but not 32 bits, so the
    // range check below sees the true number. Leading zeros are accepted within that length.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not a digit and still reports success: "12x"
    // converts to 12, and only the comparison of `end` rejects it.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (value == 0 || value > kMaximumPasswordHashIterations)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// Lets each check in ParseStoredPassword report its reason and return nullopt in one statement;
// with a null `error` the reason is dropped.
std::optional<StoredPasswordHash> Fail(std::string* error, const char* what)
{
    if (error != nullptr)
        *error = what;
    return std::nullopt;
}

// Sets no minimum salt size, unlike ParseStoredPassword, so HashPassword also takes a short or
// empty salt.
bool InBounds(std::size_t salt_size, std::uint32_t iterations)
{
    return salt_size <= kMaximumPasswordSaltBytes && iterations >= 1 && iterations <= kMaximumPasswordHashIterations;
}

}  // namespace

std::optional<StoredPasswordHash> ParseStoredPassword(std::string_view line, std::string* error)
{
    line = TrimBlanks(line);
    std::string_view fields[4];
    // Cuts three fields off the front and leaves the fourth in `line`: "s$1$aa$bb" ends with "bb".
    // A separator still in that remainder means a fifth field.
    for (int i = 0; i < 3; ++i) {
        const std::size_t separator = line.find(kSeparator);
        if (separator == std::string_view::npos)
            return Fail(error, "not four fields separated by '$'");
        fields[i] = line.substr(0, separator);
        line.remove_prefix(separator + 1);
    }
    if (line.find(kSeparator) != std::string_view::npos)
        return Fail(error, "more than four fields separated by '$'");
    fields[3] = line;

    if (!EqualsNoCase(fields[0], kPasswordHashScheme))
        return Fail(error, "the scheme is not pbkdf2-sha256");
    StoredPasswordHash stored;
    const auto iterations = ReadIterations(fields[1]);
    if (!iterations)
        return Fail(error, "the iteration count is not a number from 1 to 10000000");
    stored.iterations = *iterations;
    auto salt = DecodeHex(fields[2]);
    if (!salt || salt->size() < kMinimumPasswordSaltBytes || salt->size() > kMaximumPasswordSaltBytes)
        return Fail(error, "the salt is not 16 to 64 bytes in hex");
    stored.salt = std::move(*salt);
    const auto hash = DecodeHex(fields[3]);
    // The exact size matters beyond the format: the copy below fills a fixed array and does no
    // bounds check of its own.
    if (!hash || hash->size() != kPasswordHashBytes)
        return Fail(error, "the hash is not 32 bytes in hex");
    std::copy(hash->begin(), hash->end(), stored.hash.begin());
    return stored;
}

std::string FormatStoredPassword(const StoredPasswordHash& hash)
{
    std::string line(kPasswordHashScheme);
    line.push_back(kSeparator);
    line += std::to_string(hash.iterations);
    line.push_back(kSeparator);
    AppendHex(line, hash.salt);
    line.push_back(kSeparator);
    AppendHex(line, hash.hash);
    return line;
}

StoredPasswordHash HashPassword(std::string_view password, std::span<const unsigned char> salt,
                                std::uint32_t iterations)
{
    if (!InBounds(salt.size(), iterations))
        throw std::invalid_argument("Password hash parameters out of bounds");
    // OpenSSL takes the password length as an int, so a larger size would be changed by the cast
    // below.
    if (password.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::invalid_argument("Password too long");
    StoredPasswordHash stored;
    stored.iterations = iterations;
    // The result owns its copy of the salt, so the caller's span need not outlive the call.
    stored.salt.assign(salt.begin(), salt.end());
    // OpenSSL reads a null salt pointer as no salt only with a zero length;
    // an empty vector's data() may be null, which is what it expects then.
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), stored.salt.data(),
                          static_cast<int>(stored.salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(stored.hash.size()), stored.hash.data()) != 1)
        throw std::runtime_error("Cannot hash the password");
    return stored;
}

StoredPasswordHash HashPasswordWithNewSalt(std::string_view password, std::uint32_t iterations)
{
    std::array<unsigned char, kPasswordSaltBytes> salt{};
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        throw std::runtime_error("Cannot make a random salt");
    return HashPassword(password, salt, iterations);
}

bool PasswordMatches(const StoredPasswordHash& stored, std::string_view password)
{
    // Out-of-range input is answered with false before any hashing. The catch below does the same
    // for a failure inside HashPassword, so a caller cannot tell such an error from a wrong
    // password.
    if (!InBounds(stored.salt.size(), stored.iterations) ||
        password.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    StoredPasswordHash typed;
    try {
        typed = HashPassword(password, stored.salt, stored.iterations);
    } catch (const std::exception&) {
        return false;
    }
    const bool equal = CRYPTO_memcmp(typed.hash.data(), stored.hash.data(), stored.hash.size()) == 0;
    // The comparison result is already held in `equal`, so the derived hash can be overwritten
    // before it goes out of scope.
    OPENSSL_cleanse(typed.hash.data(), typed.hash.size());
    return equal;
}

void WipeSecret(std::string& text)
{
    // The wipe has to come before clear(), which sets the length to zero without overwriting the
    // characters.
    if (!text.empty())
        OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

void WipeSecret(std::u16string& text)
{
    // size() counts 16-bit units while OPENSSL_cleanse takes bytes: 8 units are 16 bytes.
    if (!text.empty())
        OPENSSL_cleanse(text.data(), text.size() * sizeof(char16_t));
    text.clear();
}

}  // namespace ovra

#include "foundation/json_number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace ovra {

namespace {

constexpr int kDigits = 17;

char* FormatExactly(double value, char* out)
{
    return std::to_chars(out, out + 32, value, std::chars_format::general, kDigits).ptr;
}

using U128 = unsigned __int128;

constexpr U128 Pow(U128 base, int n)
{
    U128 r = 1;
    while (n-- > 0)
        r *= base;
    return r;
}

template <U128 Base>
struct Powers {
    U128 table[40];
    constexpr Powers() : table{}
    {
        for (int i = 0; i < 40; ++i)
            table[i] = Pow(Base, i);
    }
};

constexpr Powers<5> kPow5{};
constexpr Powers<10> kPow10{};
constexpr std::uint64_t kLow17 = 10000000000000000ull;   // 10^16
constexpr std::uint64_t kHigh17 = 100000000000000000ull; // 10^17

enum class Scaled { Ok, TooLarge, Unsure };

// round(m * 2^e2 * 10^k) exactly, for a 53-bit m. Unsure when the exact
// value is a tie (printf then follows the rounding mode) or out of reach.
Scaled ScaleExactly(std::uint64_t m, int e2, int k, std::uint64_t& digits)
{
    U128 q;
    U128 remainder = 0;
    U128 half = 0;
    bool has_fraction = false;
    if (k >= 0) {
        if (k > 32)
            return Scaled::Unsure;
        const U128 product = U128{m} * kPow5.table[k];  // below 2^128 for k <= 32
        const int shift = e2 + k;
        if (shift >= 0) {
            if (shift >= 64 || (product >> (127 - shift)) != 0)
                return Scaled::TooLarge;
            q = product << shift;
        } else {
            const int s = -shift;
            if (s >= 128)
                return Scaled::Unsure;
            q = product >> s;
            remainder = product & ((U128{1} << s) - 1);
            half = U128{1} << (s - 1);
            has_fraction = true;
        }
    } else {
        const int n = -k;
        if (n > 38 || e2 < 0 || e2 > 74)
            return Scaled::Unsure;
        const U128 value = U128{m} << e2;  // below 2^127
        q = value / kPow10.table[n];
        remainder = value % kPow10.table[n];
        half = kPow10.table[n] / 2;  // 10^n is even: an exact half exists
        has_fraction = true;
    }
    if (has_fraction) {
        if (remainder == half)
            return Scaled::Unsure;
        if (remainder > half)
            ++q;
    }
    if (q > kHigh17)  // the exponent estimate was one too low; exactly 10^17 is a carry the caller folds
        return Scaled::TooLarge;
    digits = static_cast<std::uint64_t>(q);
    return Scaled::Ok;
}

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes `count` digits (even) of v, which has at most that many, from the
// right in pairs.
void WritePairs(std::uint32_t v, char* out, int count)
{
    for (int i = count - 2; i >= 0; i -= 2) {
        const std::uint32_t pair = v % 100;
        v /= 100;
        out[i] = kPairs[2 * pair];
        out[i + 1] = kPairs[2 * pair + 1];
    }
}

// 10^16 <= v < 10^17: two independent 32-bit halves instead of one long
// chain of 64-bit divisions.
void WriteSeventeenDigits(std::uint64_t v, char* out)
{
    const auto high = static_cast<std::uint32_t>(v / 100000000);  // 9 digits
    const auto low = static_cast<std::uint32_t>(v % 100000000);   // 8 digits
    out[0] = static_cast<char>('0' + high / 100000000);
    WritePairs(high % 100000000, out + 1, 8);
    WritePairs(low, out + 9, 8);
}

char* WriteExponent(int exponent, char* out)
{
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    unsigned e = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    if (e >= 100) {
        *out++ = static_cast<char>('0' + e / 100);
        e %= 100;
    }
    *out++ = static_cast<char>('0' + e / 10);
    *out++ = static_cast<char>('0' + e % 10);
    return out;
}

}  // namespace

// The library's exact conversion (Ryu printf) is general and slow. For the
// doubles station texts hold (about 1e-16 to 1e38) the 17 digits follow from
// one 128-bit multiplication or division of the binary mantissa, exactly;
// ties and the far ranges take the library's conversion.
char* FormatDouble17(double value, char* out)
{
    if (value == 0 || !std::isfinite(value))
        return FormatExactly(value, out);
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0)
        return FormatExactly(value, out);  // subnormal
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int e2 = biased - 1075;  // value = m * 2^e2
    // floor(log10(|value|)) is this estimate or one more.
    int exponent = static_cast<int>(std::floor((biased - 1023) * 0.30102999566398119521));
    std::uint64_t digits_value = 0;
    Scaled scaled = ScaleExactly(m, e2, kDigits - 1 - exponent, digits_value);
    if (scaled == Scaled::TooLarge) {
        ++exponent;
        scaled = ScaleExactly(m, e2, kDigits - 1 - exponent, digits_value);
    }
    if (scaled != Scaled::Ok)
        return FormatExactly(value, out);
    if (digits_value == kHigh17) {  // rounding carried into an 18th digit
        digits_value = kLow17;
        ++exponent;
    }
    if (digits_value < kLow17)
        return FormatExactly(value, out);

    char digits[kDigits];
    WriteSeventeenDigits(digits_value, digits);
    int last = kDigits - 1;  // trailing zeros are dropped, as %g does
    while (last > 0 && digits[last] == '0')
        --last;

    if (value < 0)
        *out++ = '-';
    if (exponent < -4 || exponent >= kDigits) {
        *out++ = digits[0];
        if (last > 0) {
            *out++ = '.';
            for (int i = 1; i <= last; ++i)
                *out++ = digits[i];
        }
        return WriteExponent(exponent, out);
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i)
            *out++ = '0';
        for (int i = 0; i <= last; ++i)
            *out++ = digits[i];
        return out;
    }
    for (int i = 0; i <= exponent; ++i)
        *out++ = digits[i];
    if (last > exponent) {
        *out++ = '.';
        for (int i = exponent + 1; i <= last; ++i)
            *out++ = digits[i];
    }
    return out;
}

}  // namespace ovra

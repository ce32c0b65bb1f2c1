#include "foundation/json_reader.h"

#include <array>
#include <charconv>
#include <cstring>
#include <type_traits>

namespace ovra {

namespace {

constexpr bool IsJsonSpace(unsigned char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

constexpr bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Bytes that can stand in a number token; kNotInteger marks those that make
// it a floating-point token.
enum : unsigned char { kNumberByte = 1, kNotInteger = 2 };

constexpr std::array<unsigned char, 256> MakeNumberTable()
{
    std::array<unsigned char, 256> t{};
    for (int c = '0'; c <= '9'; ++c)
        t[c] = kNumberByte;
    t['+'] = kNumberByte;
    t['-'] = kNumberByte;
    t['.'] = kNumberByte | kNotInteger;
    t['e'] = kNumberByte | kNotInteger;
    t['E'] = kNumberByte | kNotInteger;
    return t;
}

constexpr std::array<unsigned char, 256> kNumberTable = MakeNumberTable();

int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Digits only, at most 2^64 - 1.
bool ParseUnsignedDigits(const char* b, const char* e, std::uint64_t& out)
{
    if (b == e)
        return false;
    std::uint64_t v = 0;
    if (e - b <= 19) {  // cannot overflow
        for (const char* p = b; p != e; ++p) {
            const unsigned d = static_cast<unsigned char>(*p) - '0';
            if (d > 9)
                return false;
            v = v * 10 + d;
        }
    } else {
        for (const char* p = b; p != e; ++p) {
            const unsigned d = static_cast<unsigned char>(*p) - '0';
            if (d > 9 || __builtin_mul_overflow(v, 10u, &v) || __builtin_add_overflow(v, d, &v))
                return false;
        }
    }
    out = v;
    return true;
}

// When the C library reports a decimal as out of range it leaves the value
// alone; the number is then beyond the double range one way or the other,
// and its decimal magnitude says which: infinity above, zero below.
double OutOfRangeValue(const char* b, const char* e)
{
    const bool negative = *b == '-';
    const char* p = negative ? b + 1 : b;
    long long magnitude = 0;
    bool seen_nonzero = false;
    for (; p != e && IsDigit(*p); ++p) {
        if (*p != '0')
            seen_nonzero = true;
        if (seen_nonzero)
            ++magnitude;
    }
    if (p != e && *p == '.') {
        for (++p; p != e && IsDigit(*p); ++p) {
            if (seen_nonzero)
                continue;
            if (*p != '0')
                seen_nonzero = true;
            else
                --magnitude;
        }
    }
    long long exponent = 0;
    if (p != e && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool exp_negative = p != e && *p == '-';
        if (p != e && (*p == '-' || *p == '+'))
            ++p;
        for (; p != e && IsDigit(*p); ++p)
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (*p - '0');
        if (exp_negative)
            exponent = -exponent;
    }
    const double value = magnitude + exponent > 0 ? __builtin_huge_val() : 0.0;
    return negative ? -value : value;
}

// Converts a floating-point token (or an integer token that did not fit).
// Returns where the conversion stopped inside [b, e) and its error.
JsonParseStep<const char*> ParseJsonDouble(const char* b, const char* e, double& out)
{
    const char* p = b;
    if (p == e)
        return {p, 1};
    if (*p == '-')
        ++p;
    if (p == e)
        return {p, 1};
    if (!IsDigit(*p) && *p != '.')
        return {p, 1};
    int mantissa_digits = 0;
    while (p != e && IsDigit(*p))
        ++p, ++mantissa_digits;
    const char* convert_end = nullptr;
    if (p != e && *p == '.') {
        if (p + 1 == e) {
            convert_end = p;  // "1." reads as 1: the trailing mark is taken but not converted
            p = e;
        } else {
            ++p;
            while (p != e && IsDigit(*p))
                ++p, ++mantissa_digits;
        }
    }
    if (convert_end == nullptr && p != e && (*p == 'e' || *p == 'E')) {
        if (p + 1 == e) {
            convert_end = p;
            p = e;
        } else {
            ++p;
            if (*p == '+' || *p == '-') {
                ++p;
                if (p == e)
                    return {p, 1};
            }
            if (!IsDigit(*p))
                return {p, 1};
            while (p != e && IsDigit(*p))
                ++p;
        }
    }
    if (convert_end == nullptr)
        convert_end = p;
    if (mantissa_digits == 0)
        return {b, 1};
    double value = 0;
    const auto converted = std::from_chars(b, convert_end, value);
    if (converted.ptr != convert_end)
        return {converted.ptr, 1};
    if (converted.ec == std::errc::result_out_of_range)
        value = OutOfRangeValue(b, convert_end);
    else if (converted.ec != std::errc())
        return {b, 1};
    out = value;
    return {p, 0};
}

// Converts a whole number token into the target.
int ConvertNumberToken(const char* b, const char* e, bool integer_token, JsonValue& target)
{
    if (integer_token) {
        std::uint64_t magnitude = 0;
        if (*b == '-') {
            if (ParseUnsignedDigits(b + 1, e, magnitude) && magnitude <= (std::uint64_t{1} << 63)) {
                target = JsonValue(static_cast<std::int64_t>(0 - magnitude));
                return 0;
            }
        } else if (ParseUnsignedDigits(b, e, magnitude)) {
            target = JsonValue(magnitude);
            return 0;
        }
    }
    double value = 0;
    const auto step = ParseJsonDouble(b, e, value);
    target = JsonValue(value);
    return step.position == e ? step.error : 1;
}

template <class It>
class Reader {
public:
    static constexpr bool kContiguous = std::is_pointer_v<It>;

    Reader(It pos, It end) : pos_(pos), end_(end) {}

    It Position() const { return pos_; }

    int ReadValue(JsonValue& target, std::uint32_t max_depth, std::uint32_t depth)
    {
        SkipSpace();
        if (pos_ == end_)
            return 1;
        switch (static_cast<unsigned char>(*pos_)) {
        case '"':
            return ReadString(target.MutableString());
        case '[':
            return ReadArray(target.AsArray(), max_depth, depth);
        case '{':
            return ReadObject(target.AsObject(), max_depth, depth);
        case 't':
            target = JsonValue(true);
            return ReadLiteral("true");
        case 'f':
            target = JsonValue(false);
            return ReadLiteral("false");
        case 'n':
            target.Reset();
            return ReadLiteral("null");
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return ReadNumber(target);
        default:
            return 1;
        }
    }

private:
    void SkipSpace()
    {
        while (pos_ != end_ && IsJsonSpace(static_cast<unsigned char>(*pos_)))
            ++pos_;
    }

    int ReadLiteral(const char* literal)
    {
        for (const char* l = literal; *l != '\0'; ++l) {
            if (pos_ == end_ || *pos_ != *l)
                return 1;
            ++pos_;
        }
        return 0;
    }

    int ReadNumber(JsonValue& target)
    {
        unsigned char seen = 0;
        if constexpr (kContiguous) {
            const char* b = pos_;
            while (pos_ != end_) {
                const unsigned char kind = kNumberTable[static_cast<unsigned char>(*pos_)];
                if (kind == 0)
                    break;
                seen |= kind;
                ++pos_;
            }
            return ConvertNumberToken(b, pos_, (seen & kNotInteger) == 0, target);
        } else {
            // A single-pass source: copy the token into the reused buffer.
            scratch_.clear();
            while (pos_ != end_) {
                const char c = *pos_;
                const unsigned char kind = kNumberTable[static_cast<unsigned char>(c)];
                if (kind == 0)
                    break;
                seen |= kind;
                scratch_.push_back(c);
                ++pos_;
            }
            return ConvertNumberToken(scratch_.data(), scratch_.data() + scratch_.size(),
                                      (seen & kNotInteger) == 0, target);
        }
    }

    // At the opening quote. The text is emptied first.
    int ReadString(std::string& out)
    {
        out.clear();
        ++pos_;
        return ReadStringRest(out);
    }

    // An object key: in the contiguous form a key without escapes is a view
    // into the text; otherwise it is decoded into key_buffer_.
    int ReadKey(std::string_view& key)
    {
        SkipSpace();
        if (pos_ == end_ || *pos_ != '"')
            return 1;
        ++pos_;
        key_buffer_.clear();
        if constexpr (kContiguous) {
            const char* run = pos_;
            if (ScanPlainRun() != 0)
                return 1;
            if (pos_ != end_ && *pos_ == '"') {
                key = std::string_view(run, static_cast<std::size_t>(pos_ - run));
                ++pos_;
                return 0;
            }
            key_buffer_.append(run, pos_);
        }
        if (ReadStringRest(key_buffer_) != 0)
            return 1;
        key = key_buffer_;
        return 0;
    }

    // Moves over bytes that go into the string unchanged: everything but the
    // quote, the backslash and invalid UTF-8. Checks eight bytes at a time
    // while they are plain ASCII. Fails on invalid UTF-8.
    int ScanPlainRun()
    {
        static_assert(kContiguous);
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        constexpr std::uint64_t highs = 0x8080808080808080ull;
        for (;;) {
            while (end_ - pos_ >= 8) {
                std::uint64_t w;
                std::memcpy(&w, pos_, 8);
                const std::uint64_t quote = w ^ (ones * '"');
                const std::uint64_t backslash = w ^ (ones * '\\');
                const std::uint64_t stop = (w | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash)) & highs;
                if (stop != 0)
                    break;
                pos_ += 8;
            }
            if (pos_ == end_)
                return 0;
            const auto c = static_cast<unsigned char>(*pos_);
            if (c == '"' || c == '\\')
                return 0;
            if (c < 0x80) {
                ++pos_;
                continue;
            }
            const auto decoded = DecodeUtf8(pos_, end_);
            if (decoded.code_point > kMaxCodePoint)
                return 1;
            pos_ = decoded.next;
        }
    }

    // Reads the rest of a string, code point by code point, through its
    // closing quote.
    int ReadStringRest(std::string& out)
    {
        for (;;) {
            if constexpr (kContiguous) {
                const char* run = pos_;
                if (ScanPlainRun() != 0)
                    return 1;
                out.append(run, pos_);
            }
            if (pos_ == end_)
                return 1;
            const auto c = static_cast<unsigned char>(*pos_);
            if (c == '"') {
                ++pos_;
                return 0;
            }
            if (c == '\\') {
                ++pos_;
                if (ReadEscape(out) != 0)
                    return 1;
                continue;
            }
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
                ++pos_;
                continue;
            }
            const auto decoded = DecodeUtf8(pos_, end_);
            pos_ = decoded.next;
            if (decoded.code_point > kMaxCodePoint)
                return 1;
            AppendUtf8(decoded.code_point, out);
        }
    }

    int ReadHex4(char32_t& value)
    {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (pos_ == end_)
                return 1;
            const int digit = HexValue(static_cast<unsigned char>(*pos_));
            if (digit < 0)
                return 1;
            value = (value << 4) | static_cast<char32_t>(digit);
            ++pos_;
        }
        return 0;
    }

    // After the backslash.
    int ReadEscape(std::string& out)
    {
        if (pos_ == end_)
            return 1;
        const char c = *pos_;
        char32_t cp;
        switch (c) {
        case '"':
        case '/':
        case '\\':
            cp = static_cast<unsigned char>(c);
            break;
        case 'b':
            cp = 8;
            break;
        case 'f':
            cp = 12;
            break;
        case 'n':
            cp = 10;
            break;
        case 'r':
            cp = 13;
            break;
        case 't':
            cp = 9;
            break;
        case 'u': {
            ++pos_;
            if (ReadHex4(cp) != 0)
                return 1;
            if (cp >= 0xDC00 && cp <= 0xDFFF)
                return 1;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (pos_ == end_ || *pos_ != '\\')
                    return 1;
                ++pos_;
                if (pos_ == end_ || *pos_ != 'u')
                    return 1;
                ++pos_;
                char32_t low;
                if (ReadHex4(low) != 0 || low < 0xDC00 || low > 0xDFFF)
                    return 1;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            return AppendUtf8(cp, out);
        }
        default:
            return 1;
        }
        ++pos_;
        out.push_back(static_cast<char>(cp));
        return 0;
    }

    // Elements gather on one stack shared by all levels, so each array is
    // allocated once at its final size instead of growing step by step.
    int ReadArray(JsonArray& array, std::uint32_t max_depth, std::uint32_t depth)
    {
        array.clear();
        if (depth >= max_depth)
            return 1;
        ++pos_;
        const std::size_t base = stack_.size();
        int error = 0;
        for (bool first = true;; first = false) {
            SkipSpace();
            if (pos_ == end_) {
                error = 1;
                break;
            }
            if (*pos_ == ']') {
                ++pos_;
                break;
            }
            if (!first) {
                if (*pos_ != ',') {
                    error = 1;
                    break;
                }
                ++pos_;
            }
            JsonValue element;
            if (ReadValue(element, max_depth, depth + 1) != 0) {
                error = 1;  // only complete members are kept
                break;
            }
            stack_.push_back(std::move(element));
        }
        array.reserve(stack_.size() - base);
        for (std::size_t i = base; i < stack_.size(); ++i)
            array.push_back(std::move(stack_[i]));
        stack_.resize(base);
        return error;
    }

    int ReadObject(JsonObject& object, std::uint32_t max_depth, std::uint32_t depth)
    {
        object.clear();
        if (depth >= max_depth)
            return 1;
        ++pos_;
        for (bool first = true;; first = false) {
            SkipSpace();
            if (pos_ == end_)
                return 1;
            if (*pos_ == '}') {
                ++pos_;
                return 0;
            }
            if (!first) {
                if (*pos_ != ',')
                    return 1;
                ++pos_;
            }
            std::string_view key;
            if (ReadKey(key) != 0)
                return 1;
            SkipSpace();
            if (pos_ == end_ || *pos_ != ':')
                return 1;
            ++pos_;
            // The member goes in before its value is read, so the value is
            // built in place; keys in a text are often already in order, so
            // the end is tried as the position first.
            JsonObject::iterator slot;
            if (object.empty() || std::string_view(std::prev(object.end())->first) < key) {
                slot = object.emplace_hint(object.end(), std::string(key), JsonValue());
            } else {
                slot = object.lower_bound(key);
                if (slot != object.end() && std::string_view(slot->first) == key) {
                    // A repeated key keeps its first value; the later one is
                    // read in full and dropped.
                    JsonValue dropped;
                    if (ReadValue(dropped, max_depth, depth + 1) != 0)
                        return 1;
                    continue;
                }
                slot = object.emplace_hint(slot, std::string(key), JsonValue());
            }
            if (ReadValue(slot->second, max_depth, depth + 1) != 0) {
                object.erase(slot);  // only complete members stay
                return 1;
            }
        }
    }

    It pos_;
    It end_;
    std::vector<JsonValue> stack_;  // elements of the arrays being read
    std::string scratch_;     // number tokens of a single-pass source
    std::string key_buffer_;  // keys that need decoding
};

}  // namespace

JsonParseResult ParseJson(std::string_view text, JsonDepthLimit limit)
{
    JsonParseResult result;
    Reader<const char*> reader(text.data(), text.data() + text.size());
    result.error = reader.ReadValue(result.value, limit.max_depth, limit.depth);
    return result;
}

JsonParseStep<JsonInputIterator> ParseJsonValue(JsonInputIterator first, JsonInputIterator last,
                                                JsonDepthLimit* limit, JsonValue& target)
{
    const JsonDepthLimit used = limit != nullptr ? *limit : JsonDepthLimit{};
    Reader<JsonInputIterator> reader(first, last);
    const int error = reader.ReadValue(target, used.max_depth, used.depth);
    return {reader.Position(), error};
}

std::istream& ReadJsonFromStream(std::istream& stream, JsonReadTarget target)
{
    std::streambuf* buffer = stream.rdbuf();
    if (buffer == nullptr) {
        stream.setstate(std::ios_base::failbit | std::ios_base::badbit);
        return stream;
    }
    JsonValue scratch;
    JsonValue& value = target.value != nullptr ? *target.value : scratch;
    const auto step = ParseJsonValue(JsonInputIterator(buffer), JsonInputIterator(), &target.limit, value);
    if (step.error != 0)
        stream.setstate(std::ios_base::failbit);
    return stream;
}

}  // namespace ovra

#include "foundation/json_reader.h"

#include "foundation/json_builder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace ovra {

namespace {

// The word-at-a-time scans below take the lowest byte of a word as the first.
static_assert(std::endian::native == std::endian::little);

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

// Values read but not yet placed in their array or object, for every level
// being read. Values are moved in and out as bytes (see JsonValue), so a
// finished container takes its values with one copy; whatever is still on
// the stack when the reader ends is destroyed.
class ValueStack {
public:
    ValueStack() = default;
    ValueStack(const ValueStack&) = delete;
    ValueStack& operator=(const ValueStack&) = delete;
    ~ValueStack()
    {
        DestroyFrom(0);
        std::free(values_);
    }

    std::size_t Size() const { return size_; }
    JsonValue* At(std::size_t index) { return values_ + index; }

    void Push(JsonValue&& value)
    {
        if (size_ == capacity_)
            Grow();
        new (values_ + size_) JsonValue(std::move(value));
        ++size_;
    }
    // After the values from `base` on were moved away as bytes.
    void Forget(std::size_t base) { size_ = base; }
    // Gives the memory back when empty and larger than `values`.
    void ShrinkAbove(std::size_t values)
    {
        if (size_ == 0 && capacity_ > values) {
            std::free(values_);
            values_ = nullptr;
            capacity_ = 0;
        }
    }
    void DestroyFrom(std::size_t base)
    {
        for (std::size_t i = base; i < size_; ++i)
            values_[i].~JsonValue();
        size_ = base;
    }

private:
    void Grow()
    {
        const std::size_t capacity = capacity_ == 0 ? 256 : capacity_ * 2;
        void* grown = std::realloc(static_cast<void*>(values_), capacity * sizeof(JsonValue));
        if (grown == nullptr)
            throw std::bad_alloc();
        values_ = static_cast<JsonValue*>(grown);
        capacity_ = capacity;
    }

    JsonValue* values_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

using json_detail::Builder;
using json_detail::PendingKey;

// How the members of an object whose keys came out of order are placed:
// the kept members in key order (of repeated keys the first one read),
// and the repeated ones dropped. Replies repeat the same few shapes of
// record thousands of times, so the last few shapes are kept and a
// match costs one comparison of the key bytes instead of a sort.
struct Shape {
    std::vector<std::uint32_t> sizes;  // of the keys in text order
    std::string bytes;                 // the keys in text order
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> dropped;
    std::size_t kept_bytes = 0;
};
constexpr std::size_t kShapes = 8;
constexpr std::size_t kLargestRememberedShape = 64;

// The reader's working memory: the stacks of every level being read, the
// remembered shapes and the decoding buffers. Each thread keeps one between
// reads, so a small reply allocates nothing but its tree; a reader that
// starts while another runs on the same thread makes its own.
struct ReaderScratch {
    ValueStack values;             // elements and members being read, all levels
    std::vector<PendingKey> keys;  // keys of the members on `values`
    std::string key_bytes;         // their bytes
    Shape shapes[kShapes];
    std::size_t next_shape = 0;
    Shape large_shape;        // an object too large to remember
    std::string scratch;      // number tokens of a single-pass source
    std::string key_buffer;   // keys that need decoding
    std::string text_buffer;  // strings that need decoding
    bool busy = false;

    // After a read, however it ended: nothing stays on the stacks, and what a
    // large text made grow is given back.
    void Clear()
    {
        values.DestroyFrom(0);
        values.ShrinkAbove(kKeptValues);
        keys.clear();
        key_bytes.clear();
        for (std::string* text : {&key_bytes, &scratch, &key_buffer, &text_buffer}) {
            if (text->capacity() > kKeptBytes)
                std::string().swap(*text);
        }
        if (keys.capacity() > kKeptValues)
            std::vector<PendingKey>().swap(keys);
        if (large_shape.sizes.size() > kLargestRememberedShape)
            large_shape = Shape();
    }

    static constexpr std::size_t kKeptValues = 4096;
    static constexpr std::size_t kKeptBytes = std::size_t{64} << 10;
};

// The thread's scratch when it is free, else `own`, made for the purpose.
ReaderScratch& AcquireScratch(std::unique_ptr<ReaderScratch>& own)
{
    thread_local ReaderScratch shared;
    if (!shared.busy) {
        shared.busy = true;
        return shared;
    }
    own = std::make_unique<ReaderScratch>();
    return *own;
}


template <class It>
class Reader {
public:
    static constexpr bool kContiguous = std::is_pointer_v<It>;

    Reader(It pos, It end) : pos_(pos), end_(end), state_(AcquireScratch(own_state_)) {}
    ~Reader()
    {
        state_.Clear();
        if (own_state_ == nullptr)
            state_.busy = false;
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    It Position() const { return pos_; }

    int ReadValue(JsonValue& target, std::uint32_t max_depth, std::uint32_t depth)
    {
        SkipSpace();
        if (pos_ == end_)
            return 1;
        switch (static_cast<unsigned char>(*pos_)) {
        case '"':
            return ReadString(target);
        case '[':
            return ReadArray(target, max_depth, depth);
        case '{':
            return ReadObject(target, max_depth, depth);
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

    // At the opening quote. On a failure the target holds the text decoded
    // before the fault (none of a plain run the fault ends).
    int ReadString(JsonValue& target)
    {
        ++pos_;
        if constexpr (kContiguous) {
            // Most strings are one plain run: the value takes it straight
            // from the text.
            const char* run = pos_;
            if (ScanPlainRun() != 0) {
                Builder::SetText(target, {});
                return 1;
            }
            if (pos_ != end_ && *pos_ == '"') {
                Builder::SetText(target, std::string_view(run, static_cast<std::size_t>(pos_ - run)));
                ++pos_;
                return 0;
            }
            text_buffer_.assign(run, pos_);
        } else {
            text_buffer_.clear();
        }
        const int error = ReadStringRest(text_buffer_);
        Builder::SetText(target, text_buffer_);
        return error;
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
                if (stop != 0) {
                    // A borrow only ever marks bytes above a marked byte, so
                    // the lowest mark is the first byte that stops the run.
                    pos_ += __builtin_ctzll(stop) / 8;
                    break;
                }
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
    // made once at its final size instead of growing step by step. On a
    // failure the array keeps the elements read in full before it.
    int ReadArray(JsonValue& target, std::uint32_t max_depth, std::uint32_t depth)
    {
        target.SetKind(JsonKind::Array);
        if (depth >= max_depth) {
            target.AsArray().clear();
            return 1;
        }
        ++pos_;
        const std::size_t base = values_.Size();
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
            values_.Push(std::move(element));
        }
        Builder::SetArray(target, values_.At(base), values_.Size() - base);
        values_.Forget(base);
        return error;
    }

    // Members gather on the same stack, their keys in key_bytes_. Texts
    // often list keys in order: while they come in order nothing is sorted,
    // and a repeated key is found at once (its value is read and dropped);
    // otherwise the members are sorted when the object ends and of repeated
    // keys the first one read stays. On a failure the object keeps the
    // members read in full before it.
    int ReadObject(JsonValue& target, std::uint32_t max_depth, std::uint32_t depth)
    {
        target.SetKind(JsonKind::Object);
        if (depth >= max_depth) {
            target.AsObject().clear();
            return 1;
        }
        ++pos_;
        const std::size_t base = values_.Size();
        const std::size_t key_base = keys_.size();
        const std::size_t key_byte_base = key_bytes_.size();
        bool in_order = true;
        int error = 0;
        for (bool first = true;; first = false) {
            SkipSpace();
            if (pos_ == end_) {
                error = 1;
                break;
            }
            if (*pos_ == '}') {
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
            std::string_view key;
            if (ReadKey(key) != 0) {
                error = 1;
                break;
            }
            SkipSpace();
            if (pos_ == end_ || *pos_ != ':') {
                error = 1;
                break;
            }
            ++pos_;
            bool repeated = false;
            if (keys_.size() > key_base) {
                const int order = json_detail::CompareKeys(key, KeyOf(keys_.back()));
                if (order <= 0) {
                    repeated = order == 0 || (in_order && ContainsKey(key_base, key));
                    in_order = in_order && repeated;
                }
            }
            // The key is kept before the value is read: reading the value
            // reuses key_buffer_, where the key may lie.
            const std::size_t key_offset = key_bytes_.size();
            if (!repeated) {
                if (key_offset + key.size() > UINT32_MAX) {
                    error = 1;  // 4 GiB of keys open at once: more than a PendingKey reaches
                    break;
                }
                key_bytes_.append(key);
            }
            JsonValue member;
            if (ReadValue(member, max_depth, depth + 1) != 0) {
                key_bytes_.resize(key_offset);
                error = 1;  // only complete members are kept
                break;
            }
            if (repeated)
                continue;  // a repeated key keeps its first value
            keys_.push_back({static_cast<std::uint32_t>(key_offset), static_cast<std::uint32_t>(key.size())});
            values_.Push(std::move(member));
        }
        FinishObject(target, base, key_base, key_byte_base, in_order);
        return error;
    }

    std::string_view KeyOf(const PendingKey& key) const
    {
        return std::string_view(key_bytes_.data() + key.offset, key.size);
    }

    // Whether a key equals one of the object's keys so far, which are in order.
    bool ContainsKey(std::size_t key_base, std::string_view key) const
    {
        const auto found = std::lower_bound(
            keys_.begin() + static_cast<std::ptrdiff_t>(key_base), keys_.end(), key,
            [this](const PendingKey& a, std::string_view b) { return json_detail::CompareKeys(KeyOf(a), b) < 0; });
        return found != keys_.end() && KeyOf(*found) == key;
    }

    void FinishObject(JsonValue& target, std::size_t base, std::size_t key_base, std::size_t key_byte_base,
                      bool in_order)
    {
        const std::size_t count = keys_.size() - key_base;
        const PendingKey* keys = keys_.data() + key_base;
        JsonValue* values = values_.At(base);
        if (in_order) {
            Builder::SetObject(target, values, keys, key_bytes_.data(), nullptr, count,
                               key_bytes_.size() - key_byte_base);
        } else {
            const Shape& shape = ShapeOf(keys, count);
            for (std::uint32_t at : shape.dropped)
                values[at].~JsonValue();
            Builder::SetObject(target, values, keys, key_bytes_.data(), shape.order.data(), shape.order.size(),
                               shape.kept_bytes);
        }
        values_.Forget(base);
        keys_.resize(key_base);
        key_bytes_.resize(key_byte_base);
    }

    const Shape& ShapeOf(const PendingKey* keys, std::size_t count)
    {
        const char* bytes = key_bytes_.data() + keys[0].offset;
        const std::size_t total = keys[count - 1].offset + keys[count - 1].size - keys[0].offset;
        for (const Shape& shape : shapes_) {
            if (shape.sizes.size() != count || shape.bytes.size() != total ||
                std::memcmp(shape.bytes.data(), bytes, total) != 0)
                continue;
            bool same = true;
            for (std::size_t i = 0; i < count && same; ++i)
                same = shape.sizes[i] == keys[i].size;
            if (same)
                return shape;
        }
        Shape& shape = count <= kLargestRememberedShape ? shapes_[next_shape_++ % kShapes] : large_shape_;
        shape.sizes.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            shape.sizes[i] = keys[i].size;
        shape.bytes.assign(bytes, total);
        // Sorted by key, then by place in the text: the first of equal keys
        // comes first and stays.
        std::vector<std::uint32_t>& order = shape.order;
        order.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            order[i] = static_cast<std::uint32_t>(i);
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            const int c = json_detail::CompareKeys(KeyOf(keys[a]), KeyOf(keys[b]));
            return c < 0 || (c == 0 && a < b);
        });
        shape.dropped.clear();
        shape.kept_bytes = 0;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t at = order[i];
            if (kept != 0 && KeyOf(keys[order[kept - 1]]) == KeyOf(keys[at])) {
                shape.dropped.push_back(at);
                continue;
            }
            order[kept++] = at;
            shape.kept_bytes += keys[at].size;
        }
        order.resize(kept);
        return shape;
    }

    It pos_;
    It end_;
    std::unique_ptr<ReaderScratch> own_state_;  // only while the thread's own is busy
    ReaderScratch& state_;
    ValueStack& values_ = state_.values;
    std::vector<PendingKey>& keys_ = state_.keys;
    std::string& key_bytes_ = state_.key_bytes;
    Shape (&shapes_)[kShapes] = state_.shapes;
    std::size_t& next_shape_ = state_.next_shape;
    Shape& large_shape_ = state_.large_shape;
    std::string& scratch_ = state_.scratch;
    std::string& key_buffer_ = state_.key_buffer;
    std::string& text_buffer_ = state_.text_buffer;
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

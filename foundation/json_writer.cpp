#include "foundation/json_writer.h"

#include "foundation/json_number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace ovra {

namespace {

// The word-at-a-time scans below take the lowest byte of a word as the first.
static_assert(std::endian::native == std::endian::little);

// Bytes of a string that are written as they are: printable ASCII except the
// quote and the backslash.
constexpr std::array<bool, 256> MakePlainTable()
{
    std::array<bool, 256> t{};
    for (int c = 32; c <= 126; ++c)
        t[c] = c != '"' && c != '\\';
    return t;
}

constexpr std::array<bool, 256> kPlain = MakePlainTable();

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Room for one scalar: "false", an integer or a double's 24 characters.
constexpr std::size_t kScalarRoom = 32;
// Strings are written in slices of this many input bytes, each after one
// reservation for its worst case (every byte a six-byte escape), so a huge
// string never asks for six times its size at once.
constexpr std::size_t kSlice = std::size_t{16} << 10;
constexpr std::size_t SliceRoom(std::size_t bytes)
{
    // A code point that starts in the slice may end past it: at most twelve
    // bytes for it, and the quotes.
    return bytes * 6 + 16;
}

// What a value's compact text takes, about: exact for everything but
// integers and doubles (counted at their longest) and strings that need
// escapes (counted as if they needed none). A walk over the tree, with no
// look at the bytes of any text.
std::size_t EstimateJson(const JsonValue& value);

std::size_t EstimateJson(const JsonObject& object)
{
    // Per member: quotes, colon and comma around the key.
    std::size_t bytes = 2 + object.size() * 4;
    for (std::size_t i = 0; i < object.size(); ++i)
        bytes += object.KeyAt(i).size() + EstimateJson(object.ValueAt(i));
    return bytes;
}

std::size_t EstimateJson(const JsonValue& value)
{
    switch (value.Kind()) {
    case JsonKind::String:
        return value.StringPayload().size() + 2;
    case JsonKind::Array: {
        std::size_t bytes = 2 + value.ArrayPayload().size();
        for (const JsonValue& element : value.ArrayPayload())
            bytes += EstimateJson(element);
        return bytes;
    }
    case JsonKind::Object:
        return EstimateJson(value.ObjectPayload());
    case JsonKind::Double:
        return 24;
    case JsonKind::Int64:
    case JsonKind::UInt64:
        return 20;
    default:
        return 5;
    }
}

// The text sink: the writer asks for room (Ensure) and writes into it
// through a plain pointer it keeps itself. A text starts in a buffer on the
// stack, so a short one costs one allocation of its own length and nothing
// else. A longer one moves into the result string, reserved once at the
// estimate of the whole text (EstimateJson), so that in the usual case the
// text is never copied on its way and no page of it is touched twice; its
// length, which must be zero-filled, grows in steps of 64 KiB, and past the
// estimate the capacity doubles. Finish cuts it to length.
template <class Root>
class TextSink {
public:
    TextSink(std::string& text, const Root& root)
        : text_(text), root_(root), begin_(first_), limit_(first_ + sizeof first_)
    {
    }

    char* Start() { return begin_; }

    // A position with room for n bytes, where the writing goes on.
    char* Ensure(char* out, std::size_t n)
    {
        if (static_cast<std::size_t>(limit_ - out) >= n)
            return out;
        return Grow(out, n);
    }

    // Appends what was written up to `out` to the text.
    void Finish(char* out)
    {
        if (begin_ == first_)
            text_.append(first_, out);
        else
            text_.resize(base_ + static_cast<std::size_t>(out - begin_));
    }

    // After a failure: the caller drops the text.
    void Fail(char*) {}

private:
    char* Grow(char* out, std::size_t n)
    {
        const std::size_t used = static_cast<std::size_t>(out - begin_);
        const std::size_t need = base_ + used + n;
        if (begin_ == first_) {
            base_ = text_.size();
            text_.reserve(base_ + std::max({used + n, kLengthStep, EstimateJson(root_) + 16}));
            text_.resize(std::min(text_.capacity(), std::max(need, base_ + kLengthStep)));
            std::memcpy(text_.data() + base_, first_, used);
        } else {
            if (need > text_.capacity()) {
                text_.resize(base_ + used);
                text_.reserve(std::max(text_.capacity() * 2, need + 4096));
            }
            text_.resize(std::min(text_.capacity(), std::max(need, base_ + used + kLengthStep)));
        }
        begin_ = text_.data() + base_;
        limit_ = text_.data() + text_.size();
        return begin_ + used;
    }

    static constexpr std::size_t kLengthStep = std::size_t{64} << 10;

    std::string& text_;
    const Root& root_;
    std::size_t base_ = 0;  // where the written text starts in text_, once it moved there
    char* begin_;
    char* limit_;
    char first_[2048];
};

// The stream sink: the same room, handed byte by byte to the stream buffer
// whenever the writer asks for more and at the end. A refused byte only sets
// the iterator's failed flag.
class StreamSink {
public:
    explicit StreamSink(JsonOutputIterator out) : out_(out), buffer_(4096) {}

    char* Start() { return buffer_.data(); }
    char* Ensure(char* out, std::size_t n)
    {
        if (static_cast<std::size_t>(buffer_.data() + buffer_.size() - out) >= n)
            return out;
        Flush(out);
        if (buffer_.size() < n)
            buffer_.resize(n);
        return buffer_.data();
    }
    void Finish(char* out) { Flush(out); }
    // The bytes written before a failure stay written.
    void Fail(char* out) { Flush(out); }

    JsonOutputIterator Position() const { return out_; }

private:
    void Flush(const char* out)
    {
        for (const char* p = buffer_.data(); p != out; ++p)
            *out_++ = *p;
    }

    JsonOutputIterator out_;
    std::vector<char> buffer_;
};

// After room for the escape (twelve bytes): one code point as JSON string
// content. Error (nullptr) above U+10FFFF.
char* PutEscaped(char* out, char32_t cp)
{
    auto two = [&](char c) {
        out[0] = '\\';
        out[1] = c;
        return out + 2;
    };
    auto hex4 = [&](std::uint32_t v) {
        out[0] = '\\';
        out[1] = 'u';
        out[2] = kHexDigits[(v >> 12) & 0xF];
        out[3] = kHexDigits[(v >> 8) & 0xF];
        out[4] = kHexDigits[(v >> 4) & 0xF];
        out[5] = kHexDigits[v & 0xF];
        out += 6;
    };
    switch (cp) {
    case 8:
        return two('b');
    case 9:
        return two('t');
    case 10:
        return two('n');
    case 12:
        return two('f');
    case 13:
        return two('r');
    case '"':
        return two('"');
    case '\\':
        return two('\\');
    default:
        break;
    }
    if (cp >= 32 && cp <= 126) {
        *out++ = static_cast<char>(cp);
        return out;
    }
    if (cp > kMaxCodePoint)
        return nullptr;
    if (cp >= 0x10000) {
        const char32_t v = cp - 0x10000;
        hex4(0xD800 + (v >> 10));
        hex4(0xDC00 + (v & 0x3FF));
        return out;
    }
    hex4(cp);
    return out;
}

// After room for end - p bytes: copies plain bytes (see kPlain) and returns
// the first byte that needs attention. Eight bytes at a time while all eight
// are plain.
[[gnu::always_inline]] inline const char* CopyPlainRun(char*& out_ref, const char* p, const char* end)
{
    char* out = out_ref;
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        const std::uint64_t quote = w ^ (ones * '"');
        const std::uint64_t backslash = w ^ (ones * '\\');
        const std::uint64_t control = (w - ones * 0x20) & ~w;  // bytes below 0x20
        const std::uint64_t high = w | (w + ones);              // bytes from 0x7F up
        const std::uint64_t stop =
            (control | high | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash)) & highs;
        if (stop != 0) {
            // The lowest mark is exact (a borrow or carry only marks bytes
            // above a marked one): the bytes below it are plain.
            const int plain = __builtin_ctzll(stop) / 8;
            std::memcpy(out, p, 8);
            out += plain;
            p += plain;
            out_ref = out;
            return p;
        }
        std::memcpy(out, p, 8);
        out += 8;
        p += 8;
    }
    while (p != end && kPlain[static_cast<unsigned char>(*p)])
        *out++ = *p++;
    out_ref = out;
    return p;
}

// Writes a text of at most 16 bytes whose 16 bytes from `p` may be read, as
// two words: with room for 16 bytes, when none of its bytes needs escaping.
// False, and nothing usable written, otherwise.
[[gnu::always_inline]] inline bool CopyShortPlain(char*& out, const char* p, std::size_t size)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    auto stops = [](std::uint64_t w) {
        const std::uint64_t quote = w ^ (ones * '"');
        const std::uint64_t backslash = w ^ (ones * '\\');
        const std::uint64_t control = (w - ones * 0x20) & ~w;
        const std::uint64_t high = w | (w + ones);
        // A borrow or carry only ever marks bytes above a byte that is
        // marked itself, so the marks of the text's own bytes are exact.
        return (control | high | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash)) & highs;
    };
    std::uint64_t low;
    std::uint64_t high;
    std::memcpy(&low, p, 8);
    std::memcpy(&high, p + 8, 8);
    const std::uint64_t low_mask = size >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (size * 8)) - 1;
    const std::uint64_t high_mask = size >= 16  ? ~std::uint64_t{0}
                                    : size <= 8 ? 0
                                                : (std::uint64_t{1} << ((size - 8) * 8)) - 1;
    if (((stops(low) & low_mask) | (stops(high) & high_mask)) != 0)
        return false;
    std::memcpy(out, &low, 8);
    std::memcpy(out + 8, &high, 8);
    out += size;
    return true;
}

// Writes through the sink's room with a position of its own (kept in a
// register: a position kept in an object would be reloaded after every byte
// stored, since a char store may alias it). Each step returns the position
// after what it wrote, or nullptr after a failure; the sink then holds what
// was written before the failing part.
template <class Sink>
class Writer {
public:
    explicit Writer(Sink& sink) : sink_(sink) {}

    char* WriteValue(char* out, const JsonValue& value, const JsonLayout& layout)
    {
        switch (value.Kind()) {
        case JsonKind::Array:
            return layout.step == 0 && layout.indent == 0 ? WriteArray<true>(out, value.ArrayPayload(), layout)
                                                          : WriteArray<false>(out, value.ArrayPayload(), layout);
        case JsonKind::Object:
            return WriteObject(out, value.ObjectPayload(), layout);
        default:
            return WriteScalar(out, value);
        }
    }

    char* WriteObject(char* out, const JsonObject& object, const JsonLayout& layout)
    {
        return layout.step == 0 && layout.indent == 0 ? WriteObject<true>(out, object, layout)
                                                      : WriteObject<false>(out, object, layout);
    }

private:
    // Compact: the layout {0, 0}, which writes no whitespace at all.
    template <bool Compact>
    char* WriteObject(char* out, const JsonObject& object, const JsonLayout& layout)
    {
        const JsonLayout inner{layout.indent + layout.step, layout.step};
        out = sink_.Ensure(out, 1);
        *out++ = '{';
        const std::size_t count = object.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i != 0) {
                out = sink_.Ensure(out, 1);
                *out++ = ',';
            }
            if constexpr (!Compact)
                out = Break(out, layout, inner.indent);
            const std::string_view key = object.KeyAt(i);
            out = key.size() <= 16 && object.KeyReadLimit() - key.data() >= 16
                      ? WriteShortString(out, key.data(), key.size())
                      : WriteString(out, key);
            if (out == nullptr)
                return nullptr;
            out = sink_.Ensure(out, 2);
            *out++ = ':';
            if constexpr (!Compact) {
                if (layout.step != 0)
                    *out++ = ' ';
            }
            const JsonValue& member = object.ValueAt(i);
            // Scalars inline; only containers recurse.
            if (member.Kind() == JsonKind::Object)
                out = WriteObject<Compact>(out, member.ObjectPayload(), inner);
            else if (member.Kind() == JsonKind::Array)
                out = WriteArray<Compact>(out, member.ArrayPayload(), inner);
            else
                out = WriteScalar(out, member);
            if (out == nullptr)
                return nullptr;
        }
        if constexpr (!Compact)
            out = Break(out, layout, layout.indent);
        out = sink_.Ensure(out, 1);
        *out++ = '}';
        return out;
    }

    template <bool Compact>
    char* WriteArray(char* out, const JsonArray& array, const JsonLayout& layout)
    {
        const JsonLayout inner{layout.indent + layout.step, layout.step};
        out = sink_.Ensure(out, 1);
        *out++ = '[';
        bool first = true;
        for (const JsonValue& element : array) {
            if (!first) {
                out = sink_.Ensure(out, 1);
                *out++ = ',';
            }
            first = false;
            if constexpr (!Compact)
                out = Break(out, layout, inner.indent);
            if (element.Kind() == JsonKind::Object)
                out = WriteObject<Compact>(out, element.ObjectPayload(), inner);
            else if (element.Kind() == JsonKind::Array)
                out = WriteArray<Compact>(out, element.ArrayPayload(), inner);
            else
                out = WriteScalar(out, element);
            if (out == nullptr)
                return nullptr;
        }
        if constexpr (!Compact)
            out = Break(out, layout, layout.indent);
        out = sink_.Ensure(out, 1);
        *out++ = ']';
        return out;
    }

    char* Break(char* out, const JsonLayout& layout, std::uint32_t spaces)
    {
        if (layout.step == 0 && spaces == 0)
            return out;
        out = sink_.Ensure(out, std::size_t{spaces} + 1);
        if (layout.step != 0)
            *out++ = '\n';
        std::memset(out, ' ', spaces);
        return out + spaces;
    }

    [[gnu::always_inline]] char* WriteScalar(char* out, const JsonValue& value)
    {
        switch (value.Kind()) {
        case JsonKind::Null:
            out = sink_.Ensure(out, kScalarRoom);
            std::memcpy(out, "null", 4);
            return out + 4;
        case JsonKind::Bool:
            out = sink_.Ensure(out, kScalarRoom);
            if (value.BoolPayload()) {
                std::memcpy(out, "true", 4);
                return out + 4;
            }
            std::memcpy(out, "false", 5);
            return out + 5;
        case JsonKind::Double: {
            const double d = value.DoublePayload();
            if (!std::isfinite(d)) {
                sink_.Fail(out);
                return nullptr;
            }
            // Same digits as printf's "%.17g" in the C locale, whatever the
            // process locale is.
            out = sink_.Ensure(out, kScalarRoom);
            return FormatDouble17(d, out);
        }
        case JsonKind::Int64:
            out = sink_.Ensure(out, kScalarRoom);
            return std::to_chars(out, out + kScalarRoom, value.Int64Payload()).ptr;
        case JsonKind::UInt64:
            out = sink_.Ensure(out, kScalarRoom);
            return std::to_chars(out, out + kScalarRoom, value.UInt64Payload()).ptr;
        case JsonKind::String: {
            const std::string_view text = value.StringPayload();
            return text.size() <= JsonValue::kShortText ? WriteShortString(out, text.data(), text.size())
                                                        : WriteString(out, text);
        }
        default:
            sink_.Fail(out);
            return nullptr;
        }
    }

    // A text of at most 16 bytes whose 16 bytes from `p` may be read: most
    // keys and texts are plain and go as two words.
    [[gnu::always_inline]] char* WriteShortString(char* out, const char* p, std::size_t size)
    {
        out = sink_.Ensure(out, 18);
        char* text = out + 1;
        if (CopyShortPlain(text, p, size)) {
            out[0] = '"';
            *text++ = '"';
            return text;
        }
        return WriteString(out, std::string_view(p, size));
    }

    // Runs of plain bytes are copied as they are; everything else is
    // decoded and escaped. Invalid UTF-8 fails the write.
    char* WriteString(char* out, std::string_view text)
    {
        const char* p = text.data();
        const char* const end = p + text.size();
        out = sink_.Ensure(out, SliceRoom(std::min(text.size(), kSlice)));
        *out++ = '"';
        while (p != end) {
            const char* const slice_end = static_cast<std::size_t>(end - p) > kSlice ? p + kSlice : end;
            out = sink_.Ensure(out, SliceRoom(static_cast<std::size_t>(slice_end - p)));
            while (p < slice_end) {
                p = CopyPlainRun(out, p, slice_end);
                if (p >= slice_end)
                    break;
                const auto decoded = DecodeUtf8(p, end);
                char* const escaped = PutEscaped(out, decoded.code_point);
                if (escaped == nullptr) {
                    sink_.Fail(out);
                    return nullptr;
                }
                out = escaped;
                p = decoded.next;
            }
        }
        out = sink_.Ensure(out, 1);
        *out++ = '"';
        return out;
    }

    Sink& sink_;
};

}  // namespace

int EscapeJsonCodePoint(char32_t cp, std::string& out)
{
    char escaped[16];
    char* const end = PutEscaped(escaped, cp);
    if (end == nullptr)
        return 1;
    out.append(escaped, end);
    return 0;
}

void WriteJsonHex4(std::uint32_t value, std::string& out)
{
    const char digits[] = {kHexDigits[(value >> 12) & 0xF], kHexDigits[(value >> 8) & 0xF],
                           kHexDigits[(value >> 4) & 0xF], kHexDigits[value & 0xF]};
    out.append(digits, 4);
}

StringResult DumpJson(const JsonValue& value, JsonLayout layout)
{
    StringResult result;
    TextSink<JsonValue> sink(result.text, value);
    char* const end = Writer<TextSink<JsonValue>>(sink).WriteValue(sink.Start(), value, layout);
    if (end == nullptr)
        return {std::string(), 1};
    sink.Finish(end);
    return result;
}

StringResult DumpJson(const JsonObject& object, JsonLayout layout)
{
    StringResult result;
    TextSink<JsonObject> sink(result.text, object);
    char* const end = Writer<TextSink<JsonObject>>(sink).WriteObject(sink.Start(), object, layout);
    if (end == nullptr)
        return {std::string(), 1};
    sink.Finish(end);
    return result;
}

JsonParseStep<JsonOutputIterator> WriteJsonValue(JsonOutputIterator out, JsonLayout* layout, const JsonValue& value)
{
    const JsonLayout used = layout != nullptr ? *layout : JsonLayout{};
    StreamSink sink{out};
    char* const end = Writer<StreamSink>(sink).WriteValue(sink.Start(), value, used);
    if (end == nullptr)
        return {sink.Position(), 1};
    sink.Finish(end);
    return {sink.Position(), 0};
}

std::ostream& WriteJsonToStream(std::ostream& stream, const JsonValue& value)
{
    std::streambuf* buffer = stream.rdbuf();
    if (buffer == nullptr) {
        stream.setstate(std::ios_base::failbit | std::ios_base::badbit);
        return stream;
    }
    JsonLayout compact{};
    const auto step = WriteJsonValue(JsonOutputIterator(buffer), &compact, value);
    if (step.error != 0 || step.position.failed())
        stream.setstate(std::ios_base::failbit);
    return stream;
}

}  // namespace ovra

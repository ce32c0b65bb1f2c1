#include "foundation/json_writer.h"

#include "foundation/json_number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace ovra {

namespace {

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

// Writes straight into the result's storage: the string is grown in large
// steps (the new part zero-filled once) and cut to length at the end, so
// each byte costs a store and no per-call bookkeeping.
class StringSink {
public:
    explicit StringSink(std::string& text) : text_(text)
    {
        cur_ = end_ = text_.data() + text_.size();
    }

    // Ensures room for n more bytes.
    void Reserve(std::size_t n)
    {
        if (static_cast<std::size_t>(end_ - cur_) < n)
            Grow(n);
    }
    void Put(char c)
    {
        Reserve(1);
        *cur_++ = c;
    }
    void Write(const char* data, std::size_t size)
    {
        Reserve(size);
        PutUnchecked(data, size);
    }
    // After Reserve.
    void PutUnchecked(char c) { *cur_++ = c; }
    void PutUnchecked(const char* data, std::size_t size)
    {
        std::memcpy(cur_, data, size);
        cur_ += size;
    }
    void Finish() { text_.resize(static_cast<std::size_t>(cur_ - text_.data())); }

    // Lets `format(char* out) -> char*` write at most `max` bytes in place.
    template <class Format>
    void Emit(std::size_t max, Format format)
    {
        Reserve(max);
        cur_ = format(cur_);
    }

    // After Reserve(end - p): copies plain bytes (see kPlain) and returns the
    // first byte that needs attention. Eight bytes at a time while all eight
    // are plain.
    const char* CopyPlainRun(const char* p, const char* end)
    {
        // A local cursor: stores through char* could alias cur_ itself, which
        // would force it through memory on every byte.
        char* out = cur_;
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
            if (stop != 0)
                break;
            std::memcpy(out, p, 8);
            out += 8;
            p += 8;
        }
        while (p != end && kPlain[static_cast<unsigned char>(*p)])
            *out++ = *p++;
        cur_ = out;
        return p;
    }

private:
    // Capacity doubles (a reallocation copies only what was written), while
    // the length, which must be zero-filled, grows in steps of 64 KiB.
    void Grow(std::size_t n)
    {
        const std::size_t used = static_cast<std::size_t>(cur_ - text_.data());
        const std::size_t need = used + n;
        if (need > text_.capacity()) {
            text_.resize(used);
            text_.reserve(std::max(text_.capacity() * 2, need + 4096));
        }
        text_.resize(std::min(text_.capacity(), std::max(need, used + (std::size_t{64} << 10))));
        cur_ = text_.data() + used;
        end_ = text_.data() + text_.size();
    }

    std::string& text_;
    char* cur_;
    char* end_;
};

struct StreamSink {
    JsonOutputIterator out;

    void Reserve(std::size_t) {}
    void Put(char c) { *out++ = c; }
    void Write(const char* data, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
            *out++ = data[i];
    }
    void PutUnchecked(char c) { Put(c); }
    void PutUnchecked(const char* data, std::size_t size) { Write(data, size); }
    void Finish() {}

    template <class Format>
    void Emit(std::size_t max, Format format)
    {
        char buffer[64];
        const char* end = format(buffer);
        (void)max;
        Write(buffer, static_cast<std::size_t>(end - buffer));
    }

    const char* CopyPlainRun(const char* p, const char* end)
    {
        while (p != end && kPlain[static_cast<unsigned char>(*p)])
            Put(*p++);
        return p;
    }
};

template <class Sink>
void PutHex4(Sink& sink, std::uint32_t value)
{
    const char digits[] = {kHexDigits[(value >> 12) & 0xF], kHexDigits[(value >> 8) & 0xF],
                           kHexDigits[(value >> 4) & 0xF], kHexDigits[value & 0xF]};
    sink.Write(digits, 4);
}

template <class Sink>
int PutEscaped(Sink& sink, char32_t cp)
{
    switch (cp) {
    case 8:
        sink.Write("\\b", 2);
        return 0;
    case 9:
        sink.Write("\\t", 2);
        return 0;
    case 10:
        sink.Write("\\n", 2);
        return 0;
    case 12:
        sink.Write("\\f", 2);
        return 0;
    case 13:
        sink.Write("\\r", 2);
        return 0;
    case '"':
        sink.Write("\\\"", 2);
        return 0;
    case '\\':
        sink.Write("\\\\", 2);
        return 0;
    default:
        break;
    }
    if (cp >= 32 && cp <= 126) {
        sink.Put(static_cast<char>(cp));
        return 0;
    }
    if (cp > kMaxCodePoint)
        return 1;
    if (cp >= 0x10000) {
        const char32_t v = cp - 0x10000;
        sink.Write("\\u", 2);
        PutHex4(sink, 0xD800 + (v >> 10));
        sink.Write("\\u", 2);
        PutHex4(sink, 0xDC00 + (v & 0x3FF));
        return 0;
    }
    sink.Write("\\u", 2);
    PutHex4(sink, cp);
    return 0;
}

template <class Sink>
class Writer {
public:
    explicit Writer(Sink& sink) : sink_(sink) {}

    int WriteValue(const JsonValue& value, const JsonLayout& layout)
    {
        switch (value.Kind()) {
        case JsonKind::Array:
            return WriteArray(value.ArrayPayload(), layout);
        case JsonKind::Object:
            return WriteObject(value.ObjectPayload(), layout);
        default:
            return WriteScalar(value);
        }
    }

    int WriteObject(const JsonObject& object, const JsonLayout& layout)
    {
        const JsonLayout inner{layout.indent + layout.step, layout.step};
        sink_.Put('{');
        bool first = true;
        for (const auto& [key, member] : object) {
            if (!first)
                sink_.Put(',');
            first = false;
            Break(layout, inner.indent);
            if (WriteString(key) != 0)
                return 1;
            sink_.Put(':');
            if (layout.step != 0)
                sink_.Put(' ');
            // Scalars inline; only containers recurse.
            if ((member.Kind() == JsonKind::Array || member.Kind() == JsonKind::Object ? WriteValue(member, inner)
                                                                                       : WriteScalar(member)) != 0)
                return 1;
        }
        Break(layout, layout.indent);
        sink_.Put('}');
        return 0;
    }

private:
    [[gnu::always_inline]] int WriteScalar(const JsonValue& value)
    {
        switch (value.Kind()) {
        case JsonKind::Null:
            sink_.Write("null", 4);
            return 0;
        case JsonKind::Bool:
            if (value.BoolPayload())
                sink_.Write("true", 4);
            else
                sink_.Write("false", 5);
            return 0;
        case JsonKind::Double:
            return WriteDouble(value.DoublePayload());
        case JsonKind::Int64:
            return WriteInteger(value.Int64Payload());
        case JsonKind::UInt64:
            return WriteInteger(value.UInt64Payload());
        case JsonKind::String:
            return WriteString(value.StringPayload());
        default:
            return 1;
        }
    }

    int WriteArray(const JsonArray& array, const JsonLayout& layout)
    {
        const JsonLayout inner{layout.indent + layout.step, layout.step};
        sink_.Put('[');
        bool first = true;
        for (const JsonValue& element : array) {
            if (!first)
                sink_.Put(',');
            first = false;
            Break(layout, inner.indent);
            if (WriteValue(element, inner) != 0)
                return 1;
        }
        Break(layout, layout.indent);
        sink_.Put(']');
        return 0;
    }

    void Break(const JsonLayout& layout, std::uint32_t spaces)
    {
        if (layout.step == 0 && spaces == 0)
            return;
        if (layout.step != 0)
            sink_.Put('\n');
        for (std::uint32_t i = 0; i < spaces; ++i)
            sink_.Put(' ');
    }

    template <class Integer>
    int WriteInteger(Integer v)
    {
        sink_.Emit(24, [v](char* out) { return std::to_chars(out, out + 24, v).ptr; });
        return 0;
    }

    int WriteDouble(double d)
    {
        if (!std::isfinite(d))
            return 1;
        // Same digits as printf's "%.17g" in the C locale, whatever the
        // process locale is.
        sink_.Emit(32, [d](char* out) { return FormatDouble17(d, out); });
        return 0;
    }

    int WriteString(const std::string& text)
    {
        // Room for the worst case, every byte a six-byte escape, so plain
        // runs are stored without further checks.
        sink_.Reserve(text.size() * 6 + 2);
        sink_.PutUnchecked('"');
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p != end) {
            p = sink_.CopyPlainRun(p, end);
            if (p == end)
                break;
            const auto decoded = DecodeUtf8(p, end);
            if (decoded.code_point > kMaxCodePoint)
                return 1;
            PutEscaped(sink_, decoded.code_point);
            p = decoded.next;
        }
        sink_.Put('"');
        return 0;
    }

    Sink& sink_;
};

}  // namespace

int EscapeJsonCodePoint(char32_t cp, std::string& out)
{
    StringSink sink(out);
    const int error = PutEscaped(sink, cp);
    sink.Finish();
    return error;
}

void WriteJsonHex4(std::uint32_t value, std::string& out)
{
    StringSink sink(out);
    PutHex4(sink, value);
    sink.Finish();
}

StringResult DumpJson(const JsonValue& value, JsonLayout layout)
{
    StringResult result;
    StringSink sink(result.text);
    if (Writer<StringSink>(sink).WriteValue(value, layout) != 0)
        return {std::string(), 1};
    sink.Finish();
    return result;
}

StringResult DumpJson(const JsonObject& object, JsonLayout layout)
{
    StringResult result;
    StringSink sink(result.text);
    if (Writer<StringSink>(sink).WriteObject(object, layout) != 0)
        return {std::string(), 1};
    sink.Finish();
    return result;
}

JsonParseStep<JsonOutputIterator> WriteJsonValue(JsonOutputIterator out, JsonLayout* layout, const JsonValue& value)
{
    const JsonLayout used = layout != nullptr ? *layout : JsonLayout{};
    StreamSink sink{out};
    const int error = Writer<StreamSink>(sink).WriteValue(value, used);
    return {sink.out, error};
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

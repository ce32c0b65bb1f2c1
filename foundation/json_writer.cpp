#include "foundation/json_writer.h"

#include <array>
#include <charconv>
#include <cmath>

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

struct StringSink {
    std::string& text;

    void Put(char c) { text.push_back(c); }
    void Write(const char* data, std::size_t size) { text.append(data, size); }
};

struct StreamSink {
    JsonOutputIterator out;

    void Put(char c) { *out++ = c; }
    void Write(const char* data, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
            *out++ = data[i];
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
            return WriteString(value.GetString());
        case JsonKind::Array:
            return WriteArray(value.GetArray(), layout);
        case JsonKind::Object:
            return WriteObject(value.GetObject(), layout);
        }
        return 1;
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
            if (WriteValue(member, inner) != 0)
                return 1;
        }
        Break(layout, layout.indent);
        sink_.Put('}');
        return 0;
    }

private:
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
        if (layout.step != 0)
            sink_.Put('\n');
        for (std::uint32_t i = 0; i < spaces; ++i)
            sink_.Put(' ');
    }

    template <class Integer>
    int WriteInteger(Integer v)
    {
        char buffer[24];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
        sink_.Write(buffer, static_cast<std::size_t>(r.ptr - buffer));
        return 0;
    }

    int WriteDouble(double d)
    {
        if (!std::isfinite(d))
            return 1;
        // Same digits as printf's "%.17g" in the C locale, whatever the
        // process locale is.
        char buffer[32];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 17);
        if (r.ec != std::errc())
            return 1;
        sink_.Write(buffer, static_cast<std::size_t>(r.ptr - buffer));
        return 0;
    }

    int WriteString(const std::string& text)
    {
        sink_.Put('"');
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p != end) {
            const char* run = p;
            while (p != end && kPlain[static_cast<unsigned char>(*p)])
                ++p;
            if (p != run)
                sink_.Write(run, static_cast<std::size_t>(p - run));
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
    StringSink sink{out};
    return PutEscaped(sink, cp);
}

void WriteJsonHex4(std::uint32_t value, std::string& out)
{
    StringSink sink{out};
    PutHex4(sink, value);
}

StringResult DumpJson(const JsonValue& value, JsonLayout layout)
{
    StringResult result;
    StringSink sink{result.text};
    if (Writer<StringSink>(sink).WriteValue(value, layout) != 0)
        return {std::string(), 1};
    return result;
}

StringResult DumpJson(const JsonObject& object, JsonLayout layout)
{
    StringResult result;
    StringSink sink{result.text};
    if (Writer<StringSink>(sink).WriteObject(object, layout) != 0)
        return {std::string(), 1};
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

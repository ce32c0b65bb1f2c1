#pragma once

// A deterministic corpus of JSON texts and of edits through the value's own
// interface, with one digest per block of cases over everything the reader,
// the writer and the value produce for them: errors, the trees they build
// (partial trees of failed texts too), written text in both layouts, the
// stream form's stop position, member look-ups and the results of inserts
// and erases. Any change of behaviour changes a digest. Only the public
// interface is used, so the same source measures any implementation.

#include "foundation/json_reader.h"
#include "foundation/json_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace ovra::test {

class CorpusRandom {
public:
    explicit CorpusRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}

    std::uint32_t Next()
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }
    bool Percent(std::uint32_t p) { return Below(100) < p; }

private:
    std::uint64_t state_;
};

// Keys chosen so that objects meet repeated keys, keys that differ only in
// case or length, keys past the ASCII range (raw and escaped, the same key
// both ways), an empty key, a NUL inside a key and keys longer than a
// short-text buffer.
inline const std::vector<std::string>& CorpusKeys()
{
    static const std::vector<std::string> keys = {
        "a", "b", "B", "ab", "abc", "~", "", "time", "status", "cycle", "\xC3\xA9", "zz", "A", "a b",
        "a_key_longer_than_fifteen", "another key that is longer still, with spaces", "k\x7F", "\xF0\x9F\x98\x80",
    };
    return keys;
}

// The text of a key in JSON, sometimes with an escape for one of its bytes.
inline std::string CorpusKeyText(const std::string& key, CorpusRandom& rng)
{
    if (key == "\xC3\xA9" && rng.Percent(50))
        return "\"\\u00e9\"";
    if (key == "\xF0\x9F\x98\x80" && rng.Percent(50))
        return "\"\\ud83d\\ude00\"";
    if (key == "a b" && rng.Percent(30))
        return "\"a\\u0020b\"";
    if (key == "ab" && rng.Percent(20))
        return "\"a\\u0000b\"";  // a different key: a NUL between a and b
    return "\"" + key + "\"";
}

inline void CorpusSpace(std::string& out, CorpusRandom& rng)
{
    static const char spaces[] = {' ', '\t', '\n', '\r'};
    while (rng.Percent(15))
        out.push_back(spaces[rng.Below(4)]);
}

inline void CorpusNumber(std::string& out, CorpusRandom& rng)
{
    static const char* const fixed[] = {
        "0", "-0", "-0.0", "0.0", "1e308", "1e400", "-1e400", "1e-400", "-1e-400", "007", "-.5", "1.", "1e", "1.e5",
        "18446744073709551615", "18446744073709551616", "9223372036854775807", "9223372036854775808",
        "-9223372036854775808", "-9223372036854775809", "123456789012345678901234567890", "4.9e-324",
        "2.2250738585072014e-308", "0.1", "1E+2", "5.0", "-5", "1e-7", "123.456e-2",
    };
    char buffer[64];
    switch (rng.Below(6)) {
    case 0:
        out += fixed[rng.Below(sizeof fixed / sizeof fixed[0])];
        return;
    case 1:
        out += std::to_string(rng.Below(1000));
        return;
    case 2: {
        const std::int64_t a = rng.Next();
        const std::int64_t b = rng.Next();
        out += std::to_string(-a * b);
        return;
    }
    case 3: {
        const double numerator = rng.Next();
        const double denominator = 1 + rng.Below(100000);
        const double sign = rng.Percent(50) ? -1 : 1;
        const bool all_digits = rng.Percent(50);
        std::snprintf(buffer, sizeof buffer, all_digits ? "%.17g" : "%.3f", numerator / denominator * sign);
        out += buffer;
        return;
    }
    case 4: {
        const unsigned mantissa = rng.Below(100000);
        const int exponent = static_cast<int>(rng.Below(700)) - 350;
        std::snprintf(buffer, sizeof buffer, "%ue%d", mantissa, exponent);
        out += buffer;
        return;
    }
    default: {
        const std::uint64_t high = rng.Next();
        const std::uint64_t low = rng.Next();
        out += std::to_string(high << 32 | low);
        return;
    }
    }
}

inline void CorpusString(std::string& out, CorpusRandom& rng)
{
    static const char* const pieces[] = {
        "a", "Z", " ", "x y", "\\n", "\\t", "\\\"", "\\\\", "\\/", "\\b", "\\f", "\\r", "\\u0041", "\\u00e9",
        "\\u20AC", "\\ud83d\\ude00", "\\u0000", "\\u001f", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\t",
        "\x01", "\x7F", "production", "ON", "tool change", "<>&'", "0123456789",
    };
    out.push_back('"');
    const std::uint32_t length = rng.Percent(10) ? 10 + rng.Below(60) : rng.Below(6);
    for (std::uint32_t i = 0; i < length; ++i)
        out += pieces[rng.Below(sizeof pieces / sizeof pieces[0])];
    out.push_back('"');
}

inline void CorpusValue(std::string& out, CorpusRandom& rng, int depth)
{
    CorpusSpace(out, rng);
    // Containers: most top-level values, a fifth of those below, none past
    // depth 4, so that a text stays small on average; large ones near the top.
    const std::uint32_t container_percent = depth == 0 ? 70 : depth < 5 ? 20 : 0;
    const bool large = depth <= 1 && rng.Percent(5);
    const std::uint32_t pick = rng.Percent(container_percent) ? 6 + rng.Below(3) : rng.Below(6);
    switch (pick) {
    case 0:
        out += "null";
        break;
    case 1:
        out += rng.Percent(50) ? "true" : "false";
        break;
    case 2:
    case 3:
        CorpusNumber(out, rng);
        break;
    case 4:
    case 5:
        CorpusString(out, rng);
        break;
    case 6: {
        out.push_back('[');
        const std::uint32_t n = large ? rng.Below(200) : rng.Below(6);
        for (std::uint32_t i = 0; i < n; ++i) {
            if (i != 0)
                out.push_back(',');
            CorpusValue(out, rng, depth + 1);
        }
        CorpusSpace(out, rng);
        out.push_back(']');
        break;
    }
    default: {
        out.push_back('{');
        const std::uint32_t n = large ? rng.Below(300) : rng.Below(8);
        const auto& keys = CorpusKeys();
        for (std::uint32_t i = 0; i < n; ++i) {
            if (i != 0)
                out.push_back(',');
            CorpusSpace(out, rng);
            if (rng.Percent(70)) {
                out += CorpusKeyText(keys[rng.Below(static_cast<std::uint32_t>(keys.size()))], rng);
            } else {
                out += "\"k" + std::to_string(rng.Below(n * 2 + 1)) + "\"";
            }
            CorpusSpace(out, rng);
            out.push_back(':');
            CorpusValue(out, rng, depth + 1);
        }
        CorpusSpace(out, rng);
        out.push_back('}');
        break;
    }
    }
    CorpusSpace(out, rng);
}

// One text: mostly JSON, a part of it damaged (cut, a byte changed, added or
// taken away) so that the reader fails at every kind of place, and a few
// nested right at and past the depth limit.
inline std::string CorpusText(CorpusRandom& rng)
{
    std::string text;
    if (rng.Percent(1)) {
        const std::uint32_t depth = 510 + rng.Below(5);
        const bool objects = rng.Percent(50);
        for (std::uint32_t i = 0; i < depth; ++i)
            text += objects ? "{\"a\":" : "[";
        text += "1";
        for (std::uint32_t i = 0; i < depth; ++i)
            text += objects ? "}" : "]";
        return text;
    }
    CorpusValue(text, rng, 0);
    if (rng.Percent(30) && !text.empty()) {
        static const char bytes[] = {'"', '\\', '}', ']', ',', ':', '\xFF', '\xC3', 'x', '0', ' ', '{', '[', '-'};
        const std::size_t at = rng.Below(static_cast<std::uint32_t>(text.size()));
        switch (rng.Below(4)) {
        case 0:
            text.resize(at);
            break;
        case 1:
            text[at] = bytes[rng.Below(sizeof bytes)];
            break;
        case 2:
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), bytes[rng.Below(sizeof bytes)]);
            break;
        default:
            text.erase(at, 1);
            break;
        }
    }
    return text;
}

// FNV-1a over everything a case produced.
class CorpusDigest {
public:
    void Add(std::string_view bytes)
    {
        for (char c : bytes) {
            hash_ ^= static_cast<unsigned char>(c);
            hash_ *= 0x100000001B3ull;
        }
        hash_ ^= 0xFF;  // ends the field, so fields cannot shift into each other
        hash_ *= 0x100000001B3ull;
    }
    void Add(std::uint64_t number) { Add(std::to_string(number)); }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

inline void DigestValue(const JsonValue& value, CorpusDigest& digest)
{
    const StringResult compact = DumpJson(value);
    digest.Add(compact.text);
    digest.Add(static_cast<std::uint64_t>(compact.error));
    const StringResult laid_out = DumpJson(value, {2, 3});
    digest.Add(laid_out.text);
    digest.Add(static_cast<std::uint64_t>(value.Kind()));
    digest.Add(value.Size());
}

// Look-ups of every corpus key, by each form of name.
inline void DigestLookups(const JsonValue& value, CorpusDigest& digest)
{
    const JsonValue& scope = FirstIfArray(value);
    for (const std::string& key : CorpusKeys()) {
        const JsonValue& by_text = scope.Member(key.c_str());
        const JsonValue& by_string = scope.Member(key);
        digest.Add(static_cast<std::uint64_t>(by_text.Kind()));
        digest.Add(static_cast<std::uint64_t>(by_string.Kind()));
        digest.Add(static_cast<std::uint64_t>(by_string.AsInt64(-7)));
        digest.Add(by_string.AsString("-"));
    }
}

inline void DigestTextCase(const std::string& text, CorpusDigest& digest)
{
    const JsonParseResult parsed = ParseJson(text);
    digest.Add(static_cast<std::uint64_t>(parsed.error));
    DigestValue(parsed.value, digest);
    DigestLookups(parsed.value, digest);

    const JsonValue copy = JsonValue::Copy(parsed.value);
    digest.Add(DumpJson(copy).text == DumpJson(parsed.value).text ? "same" : "differs");

    std::istringstream stream(text);
    JsonValue streamed(5);  // replaced by whatever the reader makes
    ReadJsonFromStream(stream, JsonReadTarget{&streamed, JsonDepthLimit{}});
    digest.Add(stream.fail() ? "fail" : "ok");
    stream.clear();
    digest.Add(static_cast<std::uint64_t>(stream.tellg()));
    DigestValue(streamed, digest);

    std::ostringstream written;
    written << parsed.value;
    digest.Add(written.str());
    digest.Add(written.fail() ? "fail" : "ok");
}

// A random series of edits through the value's interface.
inline void DigestEditCase(CorpusRandom& rng, CorpusDigest& digest)
{
    const auto& keys = CorpusKeys();
    auto key = [&]() -> std::string {
        return rng.Percent(80) ? keys[rng.Below(static_cast<std::uint32_t>(keys.size()))]
                               : "n" + std::to_string(rng.Below(400));
    };
    auto scalar = [&]() -> JsonValue {
        switch (rng.Below(7)) {
        case 0:
            return JsonValue();
        case 1:
            return JsonValue(rng.Percent(50));
        case 2:
            return JsonValue(static_cast<int>(rng.Next()));
        case 3: {
            const double numerator = rng.Next();
            const double denominator = 1 + rng.Below(1000);
            return JsonValue::FromDouble(numerator / denominator);
        }
        case 4: {
            const std::uint32_t length = rng.Below(40);
            const char letter = static_cast<char>('a' + rng.Below(26));
            return JsonValue(std::string(length, letter));
        }
        case 5:
            return JsonValue::FromText("caf\xC3\xA9\xFF tail");
        default:
            return JsonValue(18446744073709551615ull);
        }
    };

    JsonValue root;
    JsonValue other;
    const std::uint32_t steps = 1 + rng.Below(rng.Percent(10) ? 600 : 40);
    for (std::uint32_t i = 0; i < steps; ++i) {
        // Every random draw is made in a statement of its own, so that the
        // order of the draws never depends on the order of evaluation.
        const bool at_root = rng.Percent(70);
        const std::string first = key();
        JsonValue& target = at_root ? root : root[first];
        const std::uint32_t action = rng.Below(14);
        const std::string name = key();
        const std::string second = key();
        JsonValue value = scalar();
        switch (action) {
        case 0:
            target[name] = std::move(value);
            break;
        case 1:
            target[name.c_str()] = std::move(value);
            break;
        case 2: {
            const bool inserted = target.AsObject().Insert(std::string(name), std::move(value));
            digest.Add(inserted ? "inserted" : "kept");
            break;
        }
        case 3:
            target.AsObject().GetOrInsert(std::string(name));
            break;
        case 4:
            digest.Add(static_cast<std::uint64_t>(target.AsObject().erase(name)));
            break;
        case 5:
            target.PushBack(std::move(value));
            break;
        case 6:
            target.ElementAt(name.size() % 5) = std::move(value);
            break;
        case 7:
            other = JsonValue::Copy(target);
            break;
        case 8:
            target[name] = JsonValue::Copy(other);
            break;
        case 9: {
            JsonValue taken = std::move(target[name]);
            target[second] = std::move(taken);
            break;
        }
        case 10:
            target.SetKind(static_cast<JsonKind>(name.size() % 8));
            break;
        case 11:
            digest.Add(static_cast<std::uint64_t>(target.Member(name).Kind()));
            digest.Add(target.Member(second.c_str()).AsString("none"));
            break;
        case 12:
            target["x"]["y"].PushBack(JsonValue(static_cast<int>(i)));
            break;
        default:
            target.MoveAssign(std::move(target[name]));
            break;
        }
    }
    DigestValue(root, digest);
    DigestValue(other, digest);
    DigestLookups(root, digest);
}

// The digest of block `block` (its cases are numbered from block * size).
inline std::uint64_t CorpusBlockDigest(std::uint64_t block, std::uint32_t size)
{
    CorpusDigest digest;
    for (std::uint32_t i = 0; i < size; ++i) {
        CorpusRandom rng(block * size + i);
        if (rng.Percent(80)) {
            DigestTextCase(CorpusText(rng), digest);
        } else {
            DigestEditCase(rng, digest);
        }
    }
    return digest.Value();
}

}  // namespace ovra::test

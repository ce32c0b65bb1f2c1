/*
 * Checks the JSON writer from three sides: against literal texts, against a second way of
 * producing the same text, and by reading its output back. DumpJson returns text and error
 * together, and a refused value gives error 1 with empty text, while the stream operator sets
 * failbit and leaves what was already written. Large inputs come from generators with fixed seeds,
 * so a failure repeats on the next run of the same build. The reference escaper leans on
 * EscapeJsonCodePoint, which the last test pins to literal text.
 */
#include "foundation/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/json_number_format.h"
#include "foundation/json_reader.h"

namespace ovra {
namespace {

TEST(JsonWriter, Scalars)
{
    // Doubles come out with up to 17 significant digits, enough to read back the same value, so
    // 0.1 becomes 0.10000000000000001 while 2.0 needs no decimal point. Characters above ASCII
    // become UTF-16 escapes: U+1F600 minus 0x10000 is 0xF600, its upper ten bits 0x3D give D83D
    // and its lower ten bits 0x200 give DE00.
    const struct {
        JsonValue value;
        std::string text;
    } cases[] = {
        {JsonValue(), "null"},
        {JsonValue(true), "true"},
        {JsonValue(false), "false"},
        {JsonValue(0), "0"},
        {JsonValue(0u), "0"},
        {JsonValue(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {JsonValue(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {JsonValue(0.1), "0.10000000000000001"},
        {JsonValue(2.0), "2"},
        {JsonValue(-0.0), "-0"},
        {JsonValue(1e20), "1e+20"},
        {JsonValue(1e300), "1.0000000000000001e+300"},
        {JsonValue(std::numeric_limits<double>::max()), "1.7976931348623157e+308"},
        {JsonValue(5e-324), "4.9406564584124654e-324"},
        {JsonValue(-123.45), "-123.45"},
        {JsonValue(""), "\"\""},
        {JsonValue("\x09\x0B\x1F\x7F/"), "\"\\t\\u000B\\u001F\\u007F/\""},
        {JsonValue("\b\f\n\r\"\\"), "\"\\b\\f\\n\\r\\\"\\\\\""},
        {JsonValue(std::string("a\0b", 3)), "\"a\\u0000b\""},
        {JsonValue("\xC3\xA9"), "\"\\u00E9\""},
        {JsonValue("\xF0\x9F\x98\x80"), "\"\\uD83D\\uDE00\""},
        {JsonValue("\xF4\x8F\xBF\xBF"), "\"\\uDBFF\\uDFFF\""},
        {JsonValue(JsonArray()), "[]"},
        {JsonValue(JsonObject()), "{}"},
    };
    for (const auto& c : cases) {
        const StringResult r = DumpJson(c.value);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.error, 0) << c.text;
    }
}

TEST(JsonWriter, FailuresFailTheWholeWrite)
{
    const double inf = std::numeric_limits<double>::infinity();
    JsonValue deep;
    deep["a"]["b"].PushBack(JsonValue(1));
    deep["a"]["b"].PushBack(JsonValue(std::nan("")));
    JsonValue bad_key;
    bad_key.AsObject().GetOrInsert(std::string("k\xFF")) = JsonValue(1);
    // The bad strings are a lone continuation byte, an overlong zero after valid text, an encoded
    // surrogate and a three-byte sequence cut short.
    const JsonValue cases[] = {
        JsonValue(inf), JsonValue(-inf), JsonValue(std::nan("")), deep,
        JsonValue("\x80"), JsonValue("ok\xC0\x80"), JsonValue("\xED\xA0\x80"), JsonValue("\xE2\x82"),
        bad_key,
    };
    for (const JsonValue& value : cases) {
        const StringResult r = DumpJson(value);
        EXPECT_EQ(r.error, 1);
        EXPECT_EQ(r.text, "");
    }
}

TEST(JsonWriter, CompactContainersInKeyOrder)
{
    JsonValue inner = MakeJsonArray({JsonValue(true), JsonValue()});
    JsonValue outer = MakeJsonArray({JsonValue(1), inner, JsonValue(JsonObject())});
    EXPECT_EQ(DumpJson(outer).text, "[1,[true,null],{}]");

    JsonObject object;
    object["port"] = JsonValue(80u);
    object["address"] = JsonValue("10.0.0.1");
    object["path"] = JsonValue("/srv");
    EXPECT_EQ(DumpJson(object).text, R"({"address":"10.0.0.1","path":"/srv","port":80})");
}

TEST(JsonWriter, IndentedLayout)
{
    JsonValue doc;
    doc["b"] = MakeJsonArray({JsonValue(1), JsonValue(JsonArray())});
    doc["a"] = JsonValue("x");
    // The second layout number is the spaces per level. An empty container still breaks the line
    // before its closing bracket, unlike the compact form, which gives [] and {}.
    EXPECT_EQ(DumpJson(doc, {0, 2}).text, "{\n  \"a\": \"x\",\n  \"b\": [\n    1,\n    [\n    ]\n  ]\n}");
    EXPECT_EQ(DumpJson(JsonValue(JsonArray()), {0, 4}).text, "[\n]");
    EXPECT_EQ(DumpJson(JsonValue(JsonObject()), {0, 1}).text, "{\n}");
}

TEST(JsonWriter, TextRoundTrips)
{
    const char* const texts[] = {
        R"({"a":[1,-2,3.5,"x\u00E9\uD83D\uDE00",[],{}],"b":{"n":null,"t":true,"f":false}})",
        R"([0.10000000000000001,1e+300,-0,18446744073709551615,-9223372036854775808])",
        R"(["\u0000\u001F\u007F\\\"/"])",
    };
    for (const char* text : texts) {
        const JsonParseResult first = ParseJson(text);
        ASSERT_EQ(first.error, 0) << text;
        const StringResult dumped = DumpJson(first.value);
        ASSERT_EQ(dumped.error, 0);
        const JsonParseResult second = ParseJson(dumped.text);
        ASSERT_EQ(second.error, 0);
        EXPECT_TRUE(JsonEqualByValue(first.value, second.value)) << text;
        // The dump is compared with the second dump, not with the input, as that may differ:
        // 1e+300 is written as 1.0000000000000001e+300, and the members n, t, f come back as f, n,
        // t.
        EXPECT_EQ(DumpJson(second.value).text, dumped.text);
    }
}

// The escaping written the plainest way, code point by code point.
std::string ReferenceJsonString(const std::string& text)
{
    std::string out = "\"";
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        const auto decoded = DecodeUtf8(p, end);
        EXPECT_EQ(EscapeJsonCodePoint(decoded.code_point, out), 0);
        p = decoded.next;
    }
    return out + "\"";
}

// Texts of every length around the ones the writer treats apart (short texts
// kept in the value, keys read in whole words, the 16 KiB slices of long
// texts), with a byte that needs escaping or a multi-byte sequence at every
// place, as values and as keys, through both forms of the writer.
TEST(JsonWriter, TextsMatchAPlainEscaper)
{
    const std::string pieces[] = {"a", "~", "\"", "\\", "\n", std::string(1, '\0'), "\x7F", "\xC3\xA9", "\xE2\x82\xAC",
                                  "\xF0\x9F\x98\x80"};
    std::mt19937 random(7);
    std::vector<std::string> texts;
    for (std::size_t length = 0; length <= 40; ++length) {
        for (int variant = 0; variant < 12; ++variant) {
            std::string text(length, 'p');
            // Variant 0 stays plain, and length 0 must be left out as the modulus would be zero. A
            // piece replaces one byte, so a four-byte one turns length 40 into 43 bytes.
            if (length != 0 && variant != 0)
                text.replace(random() % length, 1, pieces[random() % std::size(pieces)]);
            texts.push_back(text);
        }
    }
    constexpr std::size_t kSlice = std::size_t{16} << 10;
    for (const std::size_t length : {kSlice - 2, kSlice, kSlice + 1, std::size_t{40000}}) {
        // The four bytes appended next sit at offsets 16382 to 16385, two on each side of the
        // 16384-byte boundary, so a slice cut without regard to sequences would split the
        // character.
        std::string text(kSlice - 2, 'q');
        text += "\xF0\x9F\x98\x80";  // across the end of the first slice
        while (text.size() < length)
            text += random() % 50 == 0 ? pieces[random() % std::size(pieces)] : std::string("q");
        texts.push_back(text);
    }
    JsonObject keyed;
    // Sorted by the raw key bytes, not the escaped text: p (0x70) comes before 0x7F, although the
    // escape of 0x7F starts with a backslash (0x5C) and would sort first. Repeated texts collapse
    // to one member here and in keyed alike.
    std::map<std::string, std::string> expected_members;
    for (const std::string& text : texts) {
        const std::string expected = ReferenceJsonString(text);
        const JsonValue value(text);
        EXPECT_EQ(DumpJson(value).text, expected) << expected;
        std::ostringstream streamed;
        streamed << value;
        EXPECT_EQ(streamed.str(), expected);
        keyed.GetOrInsert(text) = JsonValue(1);
        expected_members[text] = expected;
    }
    std::string expected = "{";
    for (const auto& [key, written] : expected_members)
        expected += (expected.size() > 1 ? "," : "") + written + ":1";
    EXPECT_EQ(DumpJson(keyed).text, expected + "}");
}

TEST(JsonWriter, StreamFormWritesTheSameBytes)
{
    JsonValue doc;
    doc["list"] = MakeJsonArray({JsonValue(1.5), JsonValue("\xC3\xA9")});
    std::ostringstream out;
    out << doc;
    EXPECT_TRUE(out);
    EXPECT_EQ(out.str(), DumpJson(doc).text);

    JsonLayout layout{0, 2};
    std::ostringstream indented;
    const auto step = WriteJsonValue(JsonOutputIterator(indented), &layout, doc);
    EXPECT_EQ(step.error, 0);
    EXPECT_EQ(indented.str(), DumpJson(doc, layout).text);
}

TEST(JsonWriter, StreamFailuresSetFailbitAndKeepThePartialText)
{
    JsonValue doc = MakeJsonArray({JsonValue(1), JsonValue(std::nan(""))});
    std::ostringstream out;
    out << doc;
    EXPECT_TRUE(out.fail());
    // The number and the comma were out before the NaN was met; a stream cannot take them back,
    // unlike DumpJson, which drops the text.
    EXPECT_EQ(out.str(), "[1,");

    // The standard keeps badbit set while a stream has no buffer, also through clear(), so the
    // insertion works on a bad stream and must leave it bad.
    std::ostream no_buffer(nullptr);
    no_buffer.clear();
    no_buffer << JsonValue(1);
    EXPECT_TRUE(no_buffer.bad());

    // A buffer that refuses bytes: the writer itself does not fail, the
    // stream reports it.
    struct Refusing : std::streambuf {
        int_type overflow(int_type) override { return traits_type::eof(); }
    } refusing;
    std::ostream refused(&refusing);
    refused << JsonValue("text");
    EXPECT_TRUE(refused.fail());
}

// The writer's fast path for doubles must give printf's digits everywhere:
// random bit patterns cover every exponent, random decimals the values texts
// hold, and the neighbours of powers of ten the digit-count edges.
TEST(JsonWriter, DoublesMatchPrintfSeventeenDigits)
{
    std::mt19937_64 random(20261217);
    // Some of these sit where %.17g changes form: 1e16 has 17 digits and is written out, 1e17
    // turns to exponent form, as does 1e-5 while 1e-4 does not. The smallest subnormal, the
    // smallest normal and the largest double close the list.
    std::vector<double> values = {0.1, 0.5, 1.0 / 3, 123.45, 1e16, 9999999999999998.0, 1e17, 1e-5, 1e-4,
                                  0.000123, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308};
    for (int i = 0; i < 20000; ++i) {
        double bits_value;
        const std::uint64_t bits = random();
        std::memcpy(&bits_value, &bits, sizeof bits_value);
        if (std::isfinite(bits_value))
            values.push_back(bits_value);
        values.push_back(static_cast<double>(random() % 100000000) / 100.0);
        // The cast to int comes before the subtraction, as the unsigned remainder minus 30 could
        // wrap; the exponent runs from -30 to 29.
        values.push_back(static_cast<double>(random() % 1000000) / 7.0 * std::pow(10.0, int(random() % 60) - 30));
    }
    for (int e = -30; e <= 40; ++e) {
        const double p = std::pow(10.0, e);
        values.push_back(p);
        values.push_back(std::nextafter(p, 0.0));
        values.push_back(std::nextafter(p, 1e308));
    }
    for (int e = -70; e <= 140; ++e) {
        const double p = std::ldexp(1.0, e);
        values.push_back(p);
        values.push_back(std::nextafter(p, 0.0));
        values.push_back(std::nextafter(p, 1e308));
    }
    // The inner loop walks a copy because push_back can move the storage of values. The second
    // pass adds the negative of every value.
    for (const double v : {1.0, -1.0})
        for (double x : std::vector<double>(values))
            values.push_back(x * v);
    for (const double v : values) {
        char expected[40];
        std::snprintf(expected, sizeof expected, "%.17g", v);
        char actual[40];
        *FormatDouble17(v, actual) = '\0';
        ASSERT_STREQ(actual, expected) << std::hexfloat << v;
    }
}

TEST(JsonWriter, EscapeHelpers)
{
    std::string out;
    EXPECT_EQ(EscapeJsonCodePoint(0x0B, out), 0);
    EXPECT_EQ(EscapeJsonCodePoint('A', out), 0);
    EXPECT_EQ(EscapeJsonCodePoint(0x1F600, out), 0);
    // One past the last code point: refused, and the text below shows that nothing was appended.
    EXPECT_EQ(EscapeJsonCodePoint(0x110000, out), 1);
    EXPECT_EQ(out, "\\u000BA\\uD83D\\uDE00");
    out.clear();
    WriteJsonHex4(0xabcd, out);
    EXPECT_EQ(out, "ABCD");
}

}  // namespace
}  // namespace ovra

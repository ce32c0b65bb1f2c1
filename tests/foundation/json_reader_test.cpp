/*
 * Checks which texts the JSON parser accepts, which it rejects, and what value it builds in each
 * case. Most tests hand a literal to ParseJson and look at two results: the error, 0 or 1, and the
 * value, which on failure still holds what was complete. Container results are often compared
 * through DumpJson, so those tests rely on the writer as well. The stream tests run the same
 * parser over an istream and look at the stream's state bits and position. The last test parses
 * and dumps under a process-wide decimal-comma locale, which a scoped helper sets and restores.
 */
#include "foundation/json_reader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include "foundation/json_writer.h"
#include "tests/support/temp_dir.h"

namespace ovra {
namespace {

const double kInf = std::numeric_limits<double>::infinity();

// Same kind and same value; doubles bit-exact in sign (so -0.0 is not 0.0).
void ExpectSame(const JsonValue& actual, const JsonValue& expected, const std::string& input)
{
    // ASSERT_EQ leaves only this helper on a mismatch, so the payload reads below run only when
    // both kinds agree; the calling test carries on with its next case.
    ASSERT_EQ(actual.Kind(), expected.Kind()) << input;
    if (expected.IsDouble()) {
        EXPECT_EQ(actual.DoublePayload(), expected.DoublePayload()) << input;
        // -0.0 == 0.0 is true in C++, so the comparison above cannot tell them apart and the sign
        // bit needs its own check.
        EXPECT_EQ(std::signbit(actual.DoublePayload()), std::signbit(expected.DoublePayload())) << input;
    } else {
        // JsonEqualByValue also calls 5 and 5.0 equal; the kind check at the top is what makes
        // this branch strict.
        EXPECT_TRUE(JsonEqualByValue(actual, expected)) << input << " gave " << DumpJson(actual).text;
    }
}

TEST(JsonReader, ScalarsAndLeniencies)
{
    // The text decides the number kind: digits alone give an integer, a dot or an exponent gives a
    // double, even for 5.0. 18446744073709551615 is 2^64-1 and still an integer, one more becomes
    // a double; below zero the same step lies at -2^63. At the top level only the first value is
    // read, so 123abc gives 123 and truex gives true.
    const struct {
        std::string input;
        JsonValue expected;
    } cases[] = {
        {"5", JsonValue(5u)},
        {"-5", JsonValue(-5)},
        {"5.0", JsonValue(5.0)},
        {"1e2", JsonValue(100.0)},
        {"1E+2", JsonValue(100.0)},
        {"-0", JsonValue(0)},
        {"-0.0", JsonValue(-0.0)},
        {"18446744073709551615", JsonValue(18446744073709551615ull)},
        {"18446744073709551616", JsonValue(1.8446744073709552e19)},
        {"-9223372036854775808", JsonValue(std::numeric_limits<std::int64_t>::min())},
        {"-9223372036854775809", JsonValue(-9223372036854775809.0)},
        {"123456789012345678901234567890", JsonValue(1.2345678901234568e29)},
        {"007", JsonValue(7u)},
        {"00000000000000000000000000042", JsonValue(42u)},
        {"-.5", JsonValue(-0.5)},
        {"1.", JsonValue(1.0)},
        {"1e", JsonValue(1.0)},
        {"1.e5", JsonValue(100000.0)},
        {"1e400", JsonValue(kInf)},
        {"-1e400", JsonValue(-kInf)},
        {"1e-400", JsonValue(0.0)},
        {"-1e-400", JsonValue(-0.0)},
        {"0.00000000000000000000000000000000000000000000000000001e-300", JsonValue(0.0)},
        {"100000000000000000000000000000000000000000000000000e300", JsonValue(kInf)},
        {"1e99999999999999999999999", JsonValue(kInf)},
        {"4.9e-324", JsonValue(4.9406564584124654e-324)},
        {"0.1", JsonValue(0.1)},
        {"123abc", JsonValue(123u)},
        {"{} x", JsonValue(JsonObject())},
        {"truex", JsonValue(true)},
        {"false", JsonValue(false)},
        {" \t\r\nnull", JsonValue()},
        {"\"a\\u00e9\"", JsonValue("a\xC3\xA9")},
        {"\"\\ud83d\\ude00\"", JsonValue("\xF0\x9F\x98\x80")},
        {"\"\\uD83D\\uDE00\"", JsonValue("\xF0\x9F\x98\x80")},
        {"\"\\/\\\\\\\"\\b\\f\\n\\r\\t\"", JsonValue("/\\\"\b\f\n\r\t")},
        {"\"a\\u0000b\"", JsonValue(std::string("a\0b", 3))},
        {"\"tab\there\nLF\"", JsonValue("tab\there\nLF")},
        {"\"\xE2\x82\xAC and \xF4\x8F\xBF\xBF\"", JsonValue("\xE2\x82\xAC and \xF4\x8F\xBF\xBF")},
        {"[]", JsonValue(JsonArray())},
        {"{}", JsonValue(JsonObject())},
    };
    for (const auto& c : cases) {
        const JsonParseResult r = ParseJson(c.input);
        EXPECT_EQ(r.error, 0) << c.input;
        ExpectSame(r.value, c.expected, c.input);
    }
}

TEST(JsonReader, Failures)
{
    // Some rejected texts sit close to accepted ones. 1e passes as 1.0 while 1e+ fails, and 1+2 or
    // 1.2.3 fails where 123abc passes, so signs and dots after a number are not treated as
    // ignorable trailing text. Inside a container nothing may trail a value: truex is fine alone,
    // [truex] is not. A byte order mark, form feed and vertical tab do not count as white space.
    const char* const cases[] = {
        "", " \t\r\n", "\xEF\xBB\xBF{}", "\f1", "\v1",
        "+1", ".5", "1+2", "1.2.3", "--1", "-", "-.", "-.e5", "1e+", "1e-", "[1ex]", "1-",
        "NaN", "Infinity", "-Infinity",
        "tru", "fals", "nul", "nulL", "TRUE",
        "\"abc", "\"\\u12\"", "\"\\u12G4\"", "\"\\v\"", "\"\\x41\"", "\"\\",
        "\"\\ud83d\"", "\"\\ude00\"", "\"\\ud83d\\u0041\"", "\"\\ud83dx\"", "\"\\ud83d\\",
        "\"\x80\"", "\"\xC0\x80\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xE2\x82\"",
        "[1,]", "[,1]", "[1 2]", "[1", "[", "{\"a\":1,}", "{\"a\" 1}", "{a:1}", "{\"a\":}", "{\"a\":1",
        "{\"a\":1 \"b\":2}", "{", "{\"a", "[truex]",
    };
    for (const char* input : cases)
        EXPECT_EQ(ParseJson(input).error, 1) << input;
    // The explicit length makes this a one-byte input; as a plain C string it would end at once
    // and only repeat the empty case.
    EXPECT_EQ(ParseJson(std::string_view("\0", 1)).error, 1);
}

TEST(JsonReader, ContainersAndKeyOrder)
{
    const JsonParseResult r = ParseJson(R"( { "b" : [1, -2, 3.5, "x", [], {}], "a" : {"n": null, "t": true}, "B": false } )");
    ASSERT_EQ(r.error, 0);
    // Members come out in byte order, B (0x42) before a (0x61), while array elements keep the
    // order of the text.
    EXPECT_EQ(DumpJson(r.value).text, R"({"B":false,"a":{"n":null,"t":true},"b":[1,-2,3.5,"x",[],{}]})");
}

TEST(JsonReader, RepeatedKeyKeepsTheFirstValue)
{
    const JsonParseResult r = ParseJson(R"({"a":1,"b":2,"a":[2,{"deep":3}]})");
    ASSERT_EQ(r.error, 0);
    // The later "a" holds an array, so this also shows that the first value is neither replaced
    // nor merged when the kinds differ.
    EXPECT_EQ(r.value.Member("a").AsInt(0), 1);
    EXPECT_EQ(r.value.Size(), 2u);
    // A bad value under a repeated key still fails the whole text.
    EXPECT_EQ(ParseJson(R"({"a":1,"a":[1,}])").error, 1);
}

// Members are kept in key order whatever order the text lists them in, and of
// repeated keys the first one read stays: keys in order, out of order, the
// same shape of record many times, and shapes whose keys share their bytes.
TEST(JsonReader, KeysInAnyOrderAndRepeatedKeys)
{
    // In the sixth case the keys c, ab and ca, b both join to the bytes cab, so records must be
    // told apart by where each key ends and not by their joined bytes. In the seventh, the escaped
    // and the raw é are one key, and it sorts after U+00C3 because C3 83 comes before C3 A9. In
    // the eighth, a followed by NUL is a key of its own, sorted after its prefix a.
    const struct {
        const char* text;
        const char* dump;
    } cases[] = {
        {R"({"b":1,"a":2,"b":3})", R"({"a":2,"b":1})"},
        {R"({"c":1,"a":2,"b":3,"a":4})", R"({"a":2,"b":3,"c":1})"},
        {R"({"a":1,"b":2,"a":3})", R"({"a":1,"b":2})"},
        {R"({"a":1,"a":2,"a":3})", R"({"a":1})"},
        {R"([{"b":1,"a":2},{"b":3,"a":4},{"b":5,"a":6,"b":7},{"b":8,"a":9}])",
         R"([{"a":2,"b":1},{"a":4,"b":3},{"a":6,"b":5},{"a":9,"b":8}])"},
        {R"([{"c":0,"ab":1},{"ca":0,"b":1},{"c":2,"ab":3}])", R"([{"ab":1,"c":0},{"b":1,"ca":0},{"ab":3,"c":2}])"},
        {R"({"\u00e9":1,"\u00c3":0,")" "\xC3\xA9" R"(":2})", R"({"\u00C3":0,"\u00E9":1})"},
        {R"({"a\u0000":1,"a":2,"":3})", R"({"":3,"a":2,"a\u0000":1})"},
        {R"({"b":{"y":1,"x":2},"a":[{"y":3,"x":4}]})", R"({"a":[{"x":4,"y":3}],"b":{"x":2,"y":1}})"},
    };
    for (const auto& c : cases) {
        const JsonParseResult r = ParseJson(c.text);
        EXPECT_EQ(r.error, 0) << c.text;
        EXPECT_EQ(DumpJson(r.value).text, c.dump) << c.text;
    }
    // A failure inside an object that came out of order keeps its complete
    // members, in order.
    const JsonParseResult cut = ParseJson(R"({"b":1,"a":2,"b":3,"c":[)");
    EXPECT_EQ(cut.error, 1);
    // The second b is dropped as a repeat and c is dropped because its array never closed, which
    // leaves two members to sort.
    EXPECT_EQ(DumpJson(cut.value).text, R"({"a":2,"b":1})");
}

TEST(JsonReader, EscapedKeysAreDecoded)
{
    const JsonParseResult r = ParseJson(R"({"caf\u00e9":1,"tab\tkey":2})");
    ASSERT_EQ(r.error, 0);
    // The std::string overload looks the key up byte for byte, so a hit proves that the stored key
    // holds the decoded bytes and not the escape.
    EXPECT_EQ(r.value.Member(std::string("caf\xC3\xA9")).AsInt(0), 1);
    EXPECT_EQ(r.value.Member(std::string("tab\tkey")).AsInt(0), 2);
}

TEST(JsonReader, FailureKeepsWhatWasBuilt)
{
    const JsonParseResult r = ParseJson("[1,2,x]");
    EXPECT_EQ(r.error, 1);
    // The elements 1 and 2 were complete before the x, so they stay readable although the parse
    // failed.
    EXPECT_EQ(r.value.Size(), 2u);
    const JsonParseResult o = ParseJson(R"({"a":1,"b":[1,)");
    EXPECT_EQ(o.error, 1);
    EXPECT_EQ(o.value.Size(), 1u);  // the unfinished member is not kept
}

TEST(JsonReader, NestingLimit)
{
    const auto nested = [](int levels, char open, char close) {
        return std::string(levels, open) + std::string(levels, close);
    };
    // 512 open containers are the most that the default limit admits; the 513th fails even though
    // its brackets balance.
    EXPECT_EQ(ParseJson(nested(512, '[', ']')).error, 0);
    EXPECT_EQ(ParseJson(nested(513, '[', ']')).error, 1);
    std::string objects;
    for (int i = 0; i < 512; ++i)
        objects += "{\"k\":";
    EXPECT_EQ(ParseJson(objects + "1" + std::string(512, '}')).error, 0);
    // The extra wrapper makes 513 objects, closed by 513 braces, so depth is the only thing wrong
    // with this text.
    EXPECT_EQ(ParseJson("{\"k\":" + objects + "1" + std::string(513, '}')).error, 1);
    // Far too deep: rejected at the limit, not by running out of stack.
    EXPECT_EQ(ParseJson(std::string(100000, '[')).error, 1);
    // This text is balanced, unlike the one above, so only the limit can make it fail and not a
    // missing bracket.
    EXPECT_EQ(ParseJson(nested(100000, '[', ']')).error, 1);
    // A smaller limit, and a limit that starts inside a container.
    EXPECT_EQ(ParseJson("[[1]]", {2, 0}).error, 0);
    // The second number is the depth already in use: one level plus the two of [[1]] makes three,
    // over the limit of two.
    EXPECT_EQ(ParseJson("[[1]]", {2, 1}).error, 1);
    EXPECT_EQ(ParseJson("1", {0, 0}).error, 0);  // scalars are not counted
}

TEST(JsonReader, LargeStringsAndManyMembers)
{
    std::string big(8 << 20, 'x');
    // A raw tab inside the 8 MiB string must come through unchanged, and so must the long runs on
    // both sides of it.
    big[1000] = '\t';
    const JsonParseResult r = ParseJson("\"" + big + "\"");
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(r.value.GetString(), big);
    EXPECT_EQ(ParseJson("\"" + big).error, 1);

    // The keys run from k999 down to k0, so the members arrive far from key order and the look-up
    // of k500 works only if they were sorted.
    std::string members = "{";
    for (int i = 999; i >= 0; --i)
        members += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + (i ? "," : "}");
    const JsonParseResult m = ParseJson(members);
    ASSERT_EQ(m.error, 0);
    EXPECT_EQ(m.value.Size(), 1000u);
    EXPECT_EQ(m.value.Member("k500").AsInt(-1), 500);
}

TEST(JsonReader, TruncatedAtEveryPositionFails)
{
    // The text has to be a container: each proper prefix of it lacks at least the closing brace. A
    // number such as 12 would not do, since its prefix 1 is a valid text. The cuts also fall
    // inside escapes, a surrogate pair, an exponent and the literals.
    const std::string text =
        R"({"a":[1,-2.5e3,true,false,null,"s\u00e9\n"],"b":{"c":"\ud83d\ude00","d":[]},"e":"x"})";
    ASSERT_EQ(ParseJson(text).error, 0);
    for (std::size_t n = 0; n < text.size(); ++n)
        EXPECT_EQ(ParseJson(std::string_view(text).substr(0, n)).error, 1) << n;
}

TEST(JsonReader, StreamReadsOneValueAndLeavesTheRest)
{
    std::istringstream in("12 34");
    JsonValue value;
    ReadJsonFromStream(in, {&value, {}});
    ASSERT_TRUE(in);
    EXPECT_EQ(value.AsInt(0), 12);
    // The blank that ends the number is only looked at, not taken, so a caller can go on reading
    // right behind the value.
    EXPECT_EQ(in.peek(), ' ');
    in >> JsonReadTarget{&value, {}};
    ASSERT_TRUE(in);
    EXPECT_EQ(value.AsInt(0), 34);
    in >> JsonReadTarget{&value, {}};
    // After 34 nothing is left; the end of input is a failed read here, not a Null value.
    EXPECT_TRUE(in.fail());
}

TEST(JsonReader, StreamAgreesWithText)
{
    // The same texts go through a pointer range and a stream iterator, which can neither step back
    // nor look far ahead. Valid, malformed and cut-off inputs are mixed so that both paths must
    // agree on the error too.
    const char* const texts[] = {
        R"({"b":[1,-2,3.5e-3,"x\u00e9\ud83d\ude00",[],{}],"a":{"n":null,"t":true},"a":2})",
        "\"raw \xC3\xA9 text\"", "-0.0", "1e400", "[1,]", "\"\xC0\x80\"", "\"\\ud83d\"", "[1,2",
    };
    for (const char* text : texts) {
        const JsonParseResult expected = ParseJson(text);
        std::istringstream in(text);
        JsonValue value;
        JsonDepthLimit limit{};
        // The default-constructed iterator marks the end of the stream, and each text starts with
        // a fresh limit.
        const auto step = ParseJsonValue(JsonInputIterator(in), JsonInputIterator(), &limit, value);
        EXPECT_EQ(step.error, expected.error) << text;
        if (expected.error == 0)
            ExpectSame(value, expected.value, text);
    }
    // The nesting limit holds on streams as well.
    std::istringstream deep(std::string(513, '[') + std::string(513, ']'));
    JsonValue value;
    deep >> JsonReadTarget{&value, {}};
    EXPECT_TRUE(deep.fail());
}

TEST(JsonReader, StreamFailureStates)
{
    std::istringstream bad("[1,");
    JsonValue value;
    bad >> JsonReadTarget{&value, {}};
    EXPECT_TRUE(bad.fail());
    // Malformed or cut-off JSON sets failbit only; badbit is left for trouble with the stream
    // itself.
    EXPECT_FALSE(bad.bad());

    std::istream no_buffer(nullptr);
    // With a null buffer, clear() sets badbit again by the rules of the standard library, so the
    // read starts on a stream that is already bad.
    no_buffer.clear();
    no_buffer >> JsonReadTarget{&value, {}};
    EXPECT_TRUE(no_buffer.fail());
    EXPECT_TRUE(no_buffer.bad());

    std::istringstream throwing("nope");
    throwing.exceptions(std::ios_base::failbit);
    // With failbit in the exception mask, setting that bit throws. The extra parentheses are
    // needed because the preprocessor would split the macro argument at the comma inside the
    // braces.
    EXPECT_THROW(throwing >> (JsonReadTarget{&value, JsonDepthLimit{}}), std::ios_base::failure);
}

// Sets a decimal-comma locale for the whole process (C and C++) for its
// lifetime. The C part needs a locale with ',' as decimal point: an installed
// one, or else one compiled on the spot with localedef from a tiny source.
class DecimalCommaLocale {
public:
    // Passing nullptr only asks for the current locale name. It is copied into a string because a
    // later setlocale call may overwrite the returned text.
    DecimalCommaLocale() : old_c_(std::setlocale(LC_ALL, nullptr)), old_cpp_(std::locale::classic())
    {
        struct CommaPunct : std::numpunct<char> {
            char do_decimal_point() const override { return ','; }
            char do_thousands_sep() const override { return '.'; }
            std::string do_grouping() const override { return "\3"; }
        };
        // The new std::locale owns the facet and deletes it with its last copy. global() returns
        // the locale it replaces, which the destructor puts back.
        old_cpp_ = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
            if (TrySetC(name))
                return;
        // Reached only if no installed locale printed a comma. If this fails as well, only the C++
        // half is switched and CLocaleSwitched() stays false.
        if (CompileCommaLocale())
            TrySetC("ovra_COMMA");
    }
    ~DecimalCommaLocale()
    {
        std::setlocale(LC_ALL, old_c_.c_str());
        std::locale::global(old_cpp_);
        // locpath_ is filled in only after LOCPATH was found unset, so a non-empty value means
        // this object set the variable and may remove it.
        if (!locpath_.empty())
            unsetenv("LOCPATH");
    }
    bool CLocaleSwitched() const { return c_switched_; }

private:
    // A locale that loads is not enough: 1.5 is printed and must read 1,5, since a name may exist
    // without a decimal comma.
    bool TrySetC(const char* name)
    {
        if (std::setlocale(LC_ALL, name) == nullptr)
            return false;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
        c_switched_ = std::string(buffer) == "1,5";
        return c_switched_;
    }

    bool CompileCommaLocale()
    {
        // A LOCPATH that is already set belongs to the surroundings and is left alone, at the
        // price of not compiling a locale.
        if (std::getenv("LOCPATH") != nullptr)
            return false;
        locpath_ = dir_.Path().string();
        const std::string source = dir_.WriteFile("comma.src",
                                                  "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                                                  "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                                  "grouping 3;3\nEND LC_NUMERIC\n")
                                       .string();
        const std::string command = "localedef -i '" + source + "' -f ANSI_X3.4-1968 '" + locpath_ +
                                    "/ovra_COMMA' >/dev/null 2>&1";
        // The exit status proves nothing either way, so the function returns true and leaves it to
        // TrySetC to find out whether the locale can be used.
        [[maybe_unused]] const int status = std::system(command.c_str());  // warnings about absent categories give a non-zero status
        setenv("LOCPATH", locpath_.c_str(), 1);
        return true;
    }

    std::string old_c_;
    std::locale old_cpp_;
    // Members are destroyed after the destructor body, so the compiled locale's directory outlives
    // the switch back to the old locale.
    test::TempDir dir_;
    std::string locpath_;
    bool c_switched_ = false;
};

// Numbers go through std::from_chars/to_chars, so a decimal-comma locale set
// for the whole process changes nothing.
TEST(JsonReader, DecimalCommaLocaleChangesNothing)
{
    const std::string text = R"({"d":[0.5,-1.25e-3,123456.789,0.1,1e300,12345678]})";
    const JsonParseResult before = ParseJson(text);
    const std::string dumped = DumpJson(before.value).text;
    JsonParseResult after;
    std::string dumped_after;
    bool c_switched = false;
    {
        // The scope keeps the comma locale to the parse and the dump; the expectations run once
        // the old locales are back.
        DecimalCommaLocale comma;
        c_switched = comma.CLocaleSwitched();
        after = ParseJson(text);
        dumped_after = DumpJson(after.value).text;
    }
    EXPECT_EQ(after.error, 0);
    EXPECT_TRUE(JsonEqualByValue(before.value, after.value));
    EXPECT_EQ(dumped_after, dumped);
    // The skip comes last so that the expectations above count even where only the C++ locale
    // could be changed.
    if (!c_switched)
        GTEST_SKIP() << "no decimal-comma C locale could be set; checked the C++ global locale only";
}

}  // namespace
}  // namespace ovra

/*
 * Checks the JSON value model and the UTF-8 and UTF-16 helpers beneath it. The first tests cover
 * text: what counts as valid, where decoding stops, and that a failed conversion keeps the good
 * prefix. The others build values, arrays and objects by hand, without the parser, and check
 * number kinds, moves and copies, look-ups that miss, key order and equality. One test drives an
 * object with random edits beside a std::map and compares the two after each step. Several tests
 * pass a container a value or key that lives inside that same container, which works only if it is
 * taken out before anything moves.
 */
#include "foundation/json_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace ovra {
namespace {

// Takes ints because a byte such as 0xC3 does not fit a signed char without a narrowing error
// inside braces. NUL bytes are kept, which a C string literal would lose.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

TEST(JsonUtf8, MakeJsonStringKeepsTheValidPrefix)
{
    // On an error the text ends before the whole broken sequence: x E2 82 y gives just x, without
    // the two bytes that began a character. The error is 1 for each kind of fault, and the last
    // case shows that NUL is an ordinary character.
    const struct {
        std::string input;
        std::string text;
        int error;
    } cases[] = {
        {"plain ascii", "plain ascii", 0},
        {Bytes({0xC3, 0xA9, 0xE2, 0x82, 0xAC}), Bytes({0xC3, 0xA9, 0xE2, 0x82, 0xAC}), 0},
        {Bytes({0x61, 0xFF, 0x62}), "a", 1},
        {Bytes({0xC0, 0x80}), "", 1},                                       // overlong NUL
        {Bytes({0xE0, 0x80, 0xAF}), "", 1},                                 // overlong '/'
        {Bytes({0xED, 0xA0, 0x80}), "", 1},                                 // encoded surrogate
        {Bytes({0xF4, 0x8F, 0xBF, 0xBF}), Bytes({0xF4, 0x8F, 0xBF, 0xBF}), 0},  // U+10FFFF
        {Bytes({0xF4, 0x90, 0x80, 0x80}), "", 1},                           // above U+10FFFF
        {Bytes({0xE2, 0x82}), "", 1},                                       // cut off
        {Bytes({'x', 0xE2, 0x82, 'y'}), "x", 1},                            // bad continuation
        {Bytes({'x', 0xF8, 0x88, 0x80, 0x80, 0x80}), "x", 1},               // five-byte form
        {std::string("a\0b", 3), std::string("a\0b", 3), 0},
    };
    for (const auto& c : cases) {
        // The range is given by two pointers, so an embedded NUL does not end it.
        const StringResult r = MakeJsonString(c.input.data(), c.input.data() + c.input.size());
        EXPECT_EQ(r.text, c.text) << c.input;
        EXPECT_EQ(r.error, c.error) << c.input;
    }
    EXPECT_EQ(MakeJsonString("abc").text, "abc");
    // A null pointer is accepted and gives the same text as an empty string.
    EXPECT_EQ(MakeJsonString(nullptr).text, "");
}

TEST(JsonUtf8, DecodePositions)
{
    const std::string lone = Bytes({0x80, 'a'});
    auto d = DecodeUtf8(lone.data(), lone.data() + lone.size());
    EXPECT_EQ(d.code_point, kUtf8Invalid);
    EXPECT_EQ(d.next, lone.data());  // the bad byte is not taken

    const std::string bad_continuation = Bytes({0xE2, 0x82, 'z'});
    d = DecodeUtf8(bad_continuation.data(), bad_continuation.data() + 3);
    EXPECT_EQ(d.code_point, kUtf8Invalid);
    // Decoding stops at the z that broke the sequence without taking it, so the z can still be
    // decoded as a character of its own.
    EXPECT_EQ(d.next, bad_continuation.data() + 2);

    const std::string surrogate = Bytes({0xED, 0xA0, 0x80, 'z'});
    d = DecodeUtf8(surrogate.data(), surrogate.data() + 4);
    EXPECT_EQ(d.code_point, kUtf8Invalid);
    EXPECT_EQ(d.next, surrogate.data() + 3);  // the whole sequence is taken

    const char* empty = "";
    d = DecodeUtf8(empty, empty);
    EXPECT_EQ(d.code_point, kUtf8Invalid);
    // An empty range is reported as invalid and next does not move. A loop over a text must
    // therefore test for the end itself, and cannot count on progress after an invalid result.
    EXPECT_EQ(d.next, empty);

    const std::string euro = Bytes({0xE2, 0x82, 0xAC});
    d = DecodeUtf8(euro.data(), euro.data() + 3);
    EXPECT_EQ(d.code_point, 0x20ACu);
    EXPECT_EQ(d.next, euro.data() + 3);
}

TEST(JsonUtf8, AppendEncodesEachLengthAndRefusesAboveTheRange)
{
    // The four code points take 1, 2, 3 and 4 bytes, ten in all. The size check at the end shows
    // that a refused code point adds nothing to the output.
    std::string out;
    EXPECT_EQ(AppendUtf8(0x41, out), 0);
    EXPECT_EQ(AppendUtf8(0xE9, out), 0);
    EXPECT_EQ(AppendUtf8(0x20AC, out), 0);
    EXPECT_EQ(AppendUtf8(0x1F600, out), 0);
    EXPECT_EQ(out, Bytes({0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}));
    EXPECT_EQ(AppendUtf8(0x110000, out), 1);
    EXPECT_EQ(out.size(), 10u);
}

TEST(JsonUtf8, Utf16ToUtf8CheckedStopsAtUnpairedSurrogates)
{
    // The pair D83D DE00 stands for 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes in UTF-8.
    const std::u16string pair = u"\u0041\xD83D\xDE00";
    auto r = Utf16ToUtf8Checked(pair.data(), pair.data() + pair.size());
    EXPECT_EQ(r.text, Bytes({0x41, 0xF0, 0x9F, 0x98, 0x80}));
    EXPECT_EQ(r.error, 0);

    // Conversion ends at the first surrogate without a partner and does not pick up again later:
    // in the last case D83D is followed by a valid pair, yet the text stays empty.
    const struct {
        std::u16string units;
        std::string text;
    } unpaired[] = {
        {std::u16string{0x41, 0xDC00, 0x42}, "A"},
        {std::u16string{0x41, 0xD83D}, "A"},
        {std::u16string{0xD83D, 0x42}, ""},
        {std::u16string{0xD83D, 0xD83D, 0xDE00}, ""},
    };
    for (const auto& c : unpaired) {
        r = Utf16ToUtf8Checked(c.units.data(), c.units.data() + c.units.size());
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.error, 1);
    }
    // Two null pointers form an empty range, which is a success and not an error.
    r = Utf16ToUtf8Checked(nullptr, nullptr);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.error, 0);
}

TEST(JsonValueModel, FromDoublePicksTheKind)
{
    // Both powers of two are exact as doubles, so they test the very edges. 2^63 is one too many
    // for Int64 and becomes UInt64, 2^64 is one too many for that and stays a Double, while -2^63
    // is the smallest Int64. Being whole is not enough: 1e20 stays a Double because no integer
    // kind can hold it.
    const double two63 = 9223372036854775808.0;
    const double two64 = 18446744073709551616.0;
    const struct {
        double x;
        JsonKind kind;
    } cases[] = {
        {3.0, JsonKind::Int64},
        {-0.0, JsonKind::Int64},
        {1.5, JsonKind::Double},
        {std::nan(""), JsonKind::Double},
        {std::numeric_limits<double>::infinity(), JsonKind::Double},
        {-std::numeric_limits<double>::infinity(), JsonKind::Double},
        {two63, JsonKind::UInt64},
        {two64, JsonKind::Double},
        {1e20, JsonKind::Double},
        {-two63, JsonKind::Int64},
        {-two63 * 2, JsonKind::Double},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonValue::FromDouble(c.x).Kind(), c.kind) << c.x;
    EXPECT_EQ(JsonValue::FromDouble(3.0).Int64Payload(), 3);
    // Turning -0.0 into an integer drops the sign of the zero.
    EXPECT_EQ(JsonValue::FromDouble(-0.0).Int64Payload(), 0);
    EXPECT_EQ(JsonValue::FromDouble(two63).UInt64Payload(), 9223372036854775808ull);
    EXPECT_EQ(JsonValue::FromDouble(-two63).Int64Payload(), std::numeric_limits<std::int64_t>::min());
}

TEST(JsonValueModel, MovesLeaveTheSourceNull)
{
    JsonValue text = JsonValue::FromString(std::string(100, 'x'));
    JsonValue moved(std::move(text));
    EXPECT_TRUE(text.IsNull());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(moved.Size(), 100u);

    JsonArray array;
    JsonValue element(5);
    array.push_back(std::move(element));
    EXPECT_TRUE(element.IsNull());  // NOLINT(bugprone-use-after-move)

    std::string source = "taken";
    JsonValue from = JsonValue::FromString(std::move(source));
    // The string is taken over, not copied, so the caller's variable is left empty.
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(from.GetString(), "taken");

    JsonValue target = JsonValue::FromString("old");
    // The target already holds a string, which must give way to the moved one.
    target.MoveAssign(std::move(moved));
    EXPECT_EQ(target.Size(), 100u);
    EXPECT_TRUE(moved.IsNull());  // NOLINT(bugprone-use-after-move)

    JsonValue null;
    null.Reset();
    EXPECT_TRUE(null.IsNull());
}

TEST(JsonValueModel, AssigningAMemberToItsParentKeepsTheMember)
{
    JsonValue doc;
    doc["inner"]["x"] = JsonValue(1);
    // The source lives inside the target. The member has to be taken out before the old object is
    // dropped, or the assignment would read freed storage.
    doc = std::move(doc["inner"]);
    EXPECT_EQ(doc.Member("x").AsInt(0), 1);

    JsonValue copy_doc;
    copy_doc["inner"]["y"] = JsonValue(2);
    // The same hazard with a copy: the member must be copied in full before the parent that holds
    // it goes away.
    copy_doc = copy_doc.Member("inner");
    EXPECT_EQ(copy_doc.Member("y").AsInt(0), 2);
}

TEST(JsonValueModel, CopyIsDeep)
{
    JsonValue source;
    // No kind is set beforehand: indexing a Null value by key makes it an object, and PushBack on
    // the new Null member makes that an array.
    source["list"].PushBack(JsonValue(1));
    source["list"].PushBack(JsonValue("two"));
    JsonValue copy = JsonValue::Copy(source);
    // Changes one element and adds another, so a list shared between the two values would show up
    // in the source in its size or in its second element.
    copy["list"].ElementAt(1) = JsonValue("changed");
    copy["list"].PushBack(JsonValue(3));
    EXPECT_EQ(source.Member("list").Size(), 2u);
    EXPECT_EQ(source.Member("list").At(1).GetString(), "two");
    EXPECT_EQ(copy.Member("list").At(1).GetString(), "changed");
}

TEST(JsonValueModel, LookupsNeverInsertAndReturnTheSharedNulls)
{
    JsonValue object;
    object["a"] = JsonValue(1);
    const JsonValue& const_object = object;
    // Comparing addresses tells which shared null came back: an object without the key returns
    // JsonObject::Missing(), a value that is no object returns JsonValue::Null().
    EXPECT_EQ(&const_object.Member("missing"), &JsonObject::Missing());
    EXPECT_EQ(const_object.Size(), 1u);

    for (const JsonValue& not_object : {JsonValue(JsonArray()), JsonValue("text"), JsonValue()}) {
        EXPECT_EQ(&not_object.Member("a"), &JsonValue::Null());
        // The literal and std::string overloads are separate ways in, so both are tried.
        EXPECT_EQ(&not_object.Member(std::string("a")), &JsonValue::Null());
    }
    EXPECT_NE(&JsonValue::Null(), &JsonObject::Missing());
    // Chains through a miss stay Null.
    EXPECT_TRUE(const_object.Member("missing").Member("deeper").Member("x").IsNull());
}

TEST(JsonValueModel, ObjectInsertAndGetOrInsert)
{
    JsonObject object;
    EXPECT_TRUE(object.Insert("a", JsonValue(1)));
    JsonValue offered(2);
    // Insert does not overwrite: it returns false and the first value stays. Use operator[] with
    // an assignment, as further down, to replace a value.
    EXPECT_FALSE(object.Insert("a", std::move(offered)));
    EXPECT_EQ(object.Member("a").AsInt(0), 1);

    // A key that is new gets a Null value and counts towards the size at once, even if nothing is
    // ever assigned to it.
    object.GetOrInsert("b");
    EXPECT_EQ(object.size(), 2u);
    EXPECT_TRUE(object.Member("b").IsNull());
    object.GetOrInsert("a");
    EXPECT_EQ(object.size(), 2u);
    EXPECT_EQ(object.Member("a").AsInt(0), 1);

    object["a"] = JsonValue(7);
    object["a"] = JsonValue(8);
    EXPECT_EQ(object.Member("a").AsInt(0), 8);
}

TEST(JsonValueModel, ObjectsIterateInKeyByteOrder)
{
    JsonObject object;
    // The bytes compare as unsigned: C3 comes after ~ (0x7E), where a signed char would put it
    // first. A prefix sorts before the longer key, as in a, ab, abc.
    for (const char* key : {"b", "a", "B", "ab", "\xC3\xA9", "abc", "~"})
        object[key] = JsonValue(0);
    std::vector<std::string> keys;
    for (const auto& member : object)
        keys.emplace_back(member.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "ab", "abc", "b", "~", "\xC3\xA9"}));
}

// Objects edited at random through every writing operation against an
// ordered map of the same keys: the order of iteration, every look-up and
// every result of an insert or erase must agree. The keys include the empty
// key, a NUL byte, bytes from 0x80 up, prefixes of each other and keys longer
// than the short texts a value holds itself.
TEST(JsonValueModel, ObjectEditsMatchAnOrderedMap)
{
    // The two long keys differ only in their last byte, so comparing just a leading part of a key
    // would mix them up.
    const std::vector<std::string> keys = {"", "a", "ab", "abc", "b", "B", std::string("a\0b", 3), "\xC3\xA9",
                                           "a key longer than sixteen bytes", "a key longer than sixteen bytez", "~"};
    // The fixed seed makes each run repeat the same edits, so a failure can be reproduced.
    std::mt19937 random(31);
    JsonObject object;
    std::map<std::string, int> model;
    for (int step = 0; step < 3000; ++step) {
        const std::string& key = keys[random() % keys.size()];
        const int value = static_cast<int>(random() % 1000);
        switch (random() % 4) {
        case 0:
            object.GetOrInsert(key) = JsonValue(value);
            model[key] = value;
            break;
        case 1:
            EXPECT_EQ(object.Insert(key, JsonValue(value)), model.emplace(key, value).second);
            break;
        case 2:
            EXPECT_EQ(object.erase(key), model.erase(key));
            break;
        default:
            // Clearing happens in about one step of 200, so the objects have time to fill up in
            // between; the other steps that land here change nothing and only repeat the checks.
            if (random() % 50 == 0) {
                object.clear();
                model.clear();
            }
            break;
        }
        // The sizes must match before the loop below, which advances the map iterator without
        // testing it for the end.
        ASSERT_EQ(object.size(), model.size());
        auto expected = model.begin();
        for (const auto& [name, member] : object) {
            ASSERT_EQ(name, expected->first);
            ASSERT_EQ(member.AsInt(-1), expected->second);
            ++expected;
        }
        for (const std::string& probe : keys) {
            const auto found = model.find(probe);
            // Stored values lie between 0 and 999, so -1 can only mean that the key is absent.
            EXPECT_EQ(object.Member(std::string_view(probe)).AsInt(-1), found == model.end() ? -1 : found->second);
            EXPECT_EQ(object.contains(probe), found != model.end());
        }
    }
    // zz is not among the random keys, so adding it to the original must leave the copy with the
    // model's size and no such member.
    const JsonObject copy = object;
    object.GetOrInsert("zz") = JsonValue(1);
    EXPECT_EQ(copy.size(), model.size());
    EXPECT_TRUE(copy.Member("zz").IsNull());
}

// Values taken from the very container they go into: the container moves
// its members when it grows or makes room, so the value (or key) must be
// taken before.
TEST(JsonValueModel, ValuesAndKeysTakenFromTheirOwnContainer)
{
    JsonArray array;
    array.push_back(JsonValue(std::string(40, 'x')));
    for (int i = 0; i < 6; ++i)
        array.push_back(std::move(array.back()));  // the fourth push grows the array
    EXPECT_EQ(array.size(), 7u);
    EXPECT_EQ(array.back().GetString(), std::string(40, 'x'));
    // Each push moves the string on to the new last element and leaves a Null behind, so only the
    // seventh element still holds it.
    EXPECT_TRUE(array[0].IsNull());

    JsonObject object;
    for (const char* key : {"b", "d", "f", "h"})
        object[key] = JsonValue(std::string(30, key[0]));
    // The new key a sorts first and shifts all the others. Were room made before the value was
    // taken, slot 3 would by then hold f's string and not h's.
    EXPECT_TRUE(object.Insert("a", std::move(object.ValueAt(3))));
    EXPECT_EQ(object.Member("a").GetString(), std::string(30, 'h'));
    // A key that is part of one of the object's own keys.
    JsonObject named;
    named["long key of the object itself"] = JsonValue(1);
    // The key long sorts before the key it was cut from, so that key has to move while its bytes
    // are still needed.
    named[named.KeyAt(0).substr(0, 4)] = JsonValue(2);
    EXPECT_EQ(named.Member("long").AsInt(0), 2);
    EXPECT_EQ(named.Member("long key of the object itself").AsInt(0), 1);
}

TEST(JsonValueModel, LiteralKeysAreMadeValidUtf8)
{
    JsonValue object;
    // The literal is split because \xFF followed directly by b would be read as one longer hex
    // escape. The invalid byte ends the key, so it is stored as a.
    object["a\xFF" "b"] = JsonValue(1);
    EXPECT_EQ(object.GetObject().begin()->first, "a");
    // The look-up cuts a literal key in the same way as the insertion did, which is why the two
    // still meet at a.
    EXPECT_EQ(object.Member("a\xFF").AsInt(0), 1);
    EXPECT_TRUE(object.Member(std::string("a\xFF")).IsNull());  // std::string keys are used unchanged
}

TEST(JsonValueModel, FromTextStopsAtTheFirstInvalidSequence)
{
    EXPECT_EQ(JsonValue::FromText("caf\xC3\xA9").GetString(), "caf\xC3\xA9");
    // ED A0 80 is an encoded surrogate, so the text ends before it; cd is dropped too, although it
    // is valid by itself.
    const JsonValue cut = JsonValue::FromText("ab\xED\xA0\x80" "cd");
    EXPECT_TRUE(cut.IsString());
    EXPECT_EQ(cut.GetString(), "ab");
}

TEST(JsonValueModel, EqualByValueAcrossNumberKinds)
{
    EXPECT_TRUE(JsonEqualByValue(JsonValue(5.0), JsonValue(5ull)));
    EXPECT_TRUE(JsonEqualByValue(JsonValue(-0.0), JsonValue(0)));
    EXPECT_TRUE(JsonEqualByValue(JsonValue(5), JsonValue(5u)));
    EXPECT_TRUE(JsonEqualByValue(JsonValue(9223372036854775808.0), JsonValue(9223372036854775808ull)));
    // 2^63-1 rounds up to 2^63 when converted to a double, so comparing both sides as doubles
    // would wrongly call them equal.
    EXPECT_FALSE(JsonEqualByValue(JsonValue(9223372036854775808.0), JsonValue(9223372036854775807ull)));
    // Converted to unsigned, -1 would become 2^64-1, exactly the other operand, so the sign has to
    // be looked at first.
    EXPECT_FALSE(JsonEqualByValue(JsonValue(-1), JsonValue(18446744073709551615ull)));
    EXPECT_FALSE(JsonEqualByValue(JsonValue(5.5), JsonValue(5)));
    // NaN follows the floating-point rule and equals nothing, not even another NaN.
    EXPECT_FALSE(JsonEqualByValue(JsonValue(std::nan("")), JsonValue(std::nan(""))));
    EXPECT_FALSE(JsonEqualByValue(JsonValue("5"), JsonValue(5)));
    // Elements are compared by the same rule as single values, so 1 and 1.0 match inside an array
    // too.
    EXPECT_TRUE(JsonEqualByValue(MakeJsonArray({JsonValue(1), JsonValue("x")}),
                                 MakeJsonArray({JsonValue(1.0), JsonValue("x")})));
}

}  // namespace
}  // namespace ovra

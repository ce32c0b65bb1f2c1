/*
 * Checks how a JsonValue is read as a C++ type and how it changes when written to. A typed read
 * gives the stored value if its kind and range fit, and otherwise the caller's default, without
 * reporting an error. Writing works the other way: the value becomes the container that the
 * operation needs and loses what it held. Several checks compare addresses, because some reads
 * must return a reference to an existing object.
 */
#include "foundation/json_value.h"
#include "foundation/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovra {
namespace {

// Both powers of two are exact as doubles, while the integer maxima one below them are not, so
// these are the first doubles out of range.
const double kTwo63 = 9223372036854775808.0;
const double kTwo64 = 18446744073709551616.0;

TEST(JsonAccess, AsIntTakesWhatFitsElseTheDefault)
{
    // The default 7 matches no valid result here, so a rejected value cannot pass for a converted
    // one. Fractions are cut toward zero: 3.9 gives 3 and -3.9 gives -3. Text and booleans are not
    // converted.
    const struct {
        JsonValue value;
        int expected;
    } cases[] = {
        {JsonValue(2147483647), 2147483647},
        {JsonValue(std::int64_t{2147483648}), 7},
        {JsonValue(std::uint64_t{2147483648}), 7},
        {JsonValue(std::uint64_t{2147483647}), 2147483647},
        {JsonValue(std::int64_t{-2147483648}), -2147483647 - 1},
        {JsonValue(std::int64_t{-2147483649}), 7},
        {JsonValue(std::uint64_t{1} << 63), 7},
        {JsonValue(3.9), 3},
        {JsonValue(-3.9), -3},
        {JsonValue(1e300), 7},
        {JsonValue(std::nan("")), 7},
        {JsonValue("12"), 7},
        {JsonValue(true), 7},
        {JsonValue(), 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.AsInt(7), c.expected) << DumpJson(c.value).text;
}

TEST(JsonAccess, SixtyFourBitReads)
{
    // The lower limit is itself a power of two, so -2^63 still fits while +2^63 does not.
    EXPECT_EQ(JsonValue(-kTwo63).AsInt64(0), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(JsonValue(kTwo63).AsInt64(0), 0);
    EXPECT_EQ(JsonValue(std::uint64_t{1} << 63).AsInt64(0), 0);
    EXPECT_EQ(JsonValue(-2.5).AsInt64(0), -2);

    EXPECT_EQ(JsonValue(-1).AsUInt64(0), 0u);
    EXPECT_EQ(JsonValue(1.5).AsUInt64(0), 1u);
    // Cutting -0.5 gives 0, which is in range, so the default 9 is not used; -1 above is out of
    // range.
    EXPECT_EQ(JsonValue(-0.5).AsUInt64(9), 0u);
    EXPECT_EQ(JsonValue(std::numeric_limits<std::uint64_t>::max()).AsUInt64(0),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(JsonValue(kTwo64).AsUInt64(0), 0u);
    // 1.5 times 2^63 lies above the signed maximum but below 2^64, so the conversion must not pass
    // through a signed integer.
    EXPECT_EQ(JsonValue(kTwo63 * 1.5).AsUInt64(0), 13835058055282163712ull);
    EXPECT_EQ(JsonValue(std::nan("")).AsUInt64(4), 4u);

    EXPECT_EQ(JsonValue(std::uint64_t{4294967296}).AsUInt32(), 0u);
    EXPECT_EQ(JsonValue(std::uint64_t{4294967295}).AsUInt32(), 4294967295u);
    // The default is 0; wrapping would have given 4294967291.
    EXPECT_EQ(JsonValue(-5).AsUInt32(), 0u);
}

TEST(JsonAccess, OtherTypedReads)
{
    EXPECT_TRUE(JsonValue(true).AsBool());
    EXPECT_FALSE(JsonValue(1).AsBool());
    EXPECT_TRUE(JsonValue().AsBool(true));
    EXPECT_EQ(JsonValue("abc").AsString("d"), "abc");
    EXPECT_EQ(JsonValue(5).AsString("d"), "d");
    EXPECT_EQ(JsonValue(5).AsDouble(1.0), 5.0);
    EXPECT_EQ(JsonValue("5").AsDouble(1.0), 1.0);

    const JsonValue array = MakeJsonArray({JsonValue(1), JsonValue(2)});
    EXPECT_EQ(array.ArrayOr(JsonArray()).size(), 2u);
    JsonArray fallback;
    fallback.emplace_back(9);
    // The value 3 is no array, so the fallback with its single 9 comes back.
    EXPECT_EQ(JsonValue(3).ArrayOr(std::move(fallback)).at(0).AsInt(0), 9);
}

TEST(JsonAccess, PathAndPort)
{
    EXPECT_EQ(JsonValue("/srv/ovra/\xC3\xA9").AsPathOr({}), std::filesystem::path("/srv/ovra/\xC3\xA9"));
    EXPECT_EQ(JsonValue(5).AsPathOr("/default"), std::filesystem::path("/default"));

    // The range 0 to 65535 applies after the fraction is cut: 65535.5 becomes 65535 and is
    // accepted, while 65536.0 gives the default 80.
    const struct {
        JsonValue value;
        std::uint16_t expected;
    } ports[] = {
        {JsonValue(8080u), 8080},  {JsonValue(65535u), 65535}, {JsonValue(70000u), 80},
        {JsonValue(0), 0},         {JsonValue(-1), 80},        {JsonValue(65536), 80},
        {JsonValue(443.9), 443},   {JsonValue(-0.5), 0},       {JsonValue(65535.5), 65535},
        {JsonValue(65536.0), 80},  {JsonValue(std::nan("")), 80}, {JsonValue("8080"), 80},
        {JsonValue(), 80},
    };
    for (const auto& c : ports)
        EXPECT_EQ(c.value.AsPortOr(80), c.expected) << DumpJson(c.value).text;
}

TEST(JsonAccess, WritingTurnsTheValueIntoTheContainer)
{
    JsonValue value = MakeJsonArray({JsonValue(1), JsonValue(2)});
    // The look-up alone has an effect: it drops both array elements and inserts a null member "a".
    value["a"];
    EXPECT_TRUE(value.IsObject());
    EXPECT_EQ(value.Size(), 1u);
    EXPECT_TRUE(value.Member("a").IsNull());

    JsonValue null;
    // Element 2 of a null value makes an array of three, with nulls at 0 and 1, and returns a
    // reference to the last.
    JsonValue& last = null.ElementAt(2);
    last = JsonValue(5);
    EXPECT_EQ(null.Size(), 3u);
    EXPECT_TRUE(null.At(0).IsNull());
    EXPECT_EQ(null.At(2).AsInt(0), 5);

    JsonValue scalar(4);
    JsonValue item("x");
    // The scalar 4 is discarded rather than kept as a first element, and the moved-from item must
    // end up null.
    scalar.PushBack(std::move(item));
    EXPECT_TRUE(item.IsNull());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(scalar.Size(), 1u);
}

TEST(JsonAccess, ElementAccessAndSize)
{
    const JsonValue empty_array{JsonArray()};
    JsonValue object;
    object["a"] = JsonValue(1);
    // A missing element is the one shared null, so the reference stays valid even when the value
    // asked was a temporary, as in the third check.
    EXPECT_EQ(&empty_array.At(0), &JsonValue::Null());
    EXPECT_EQ(&object.At(0), &JsonValue::Null());
    EXPECT_EQ(&JsonValue(true).At(0), &JsonValue::Null());

    EXPECT_EQ(JsonValue(true).Size(), 0u);
    EXPECT_EQ(JsonValue(12).Size(), 0u);
    EXPECT_EQ(JsonValue("abc").Size(), 3u);
    EXPECT_EQ(object.Size(), 1u);

    EXPECT_TRUE(FirstIfArray(empty_array).IsNull());
    const JsonValue pair = MakeJsonArray({JsonValue(5), JsonValue(6)});
    EXPECT_EQ(FirstIfArray(pair).AsInt(0), 5);
    const JsonValue five(5);
    // A value that is not an array comes back as itself, not as a copy.
    EXPECT_EQ(&FirstIfArray(five), &five);
}

TEST(JsonAccess, SetKindKeepsTheSameKindAndEmptiesOthers)
{
    JsonValue text("keep");
    text.SetKind(JsonKind::String);
    EXPECT_EQ(text.GetString(), "keep");
    JsonValue number(12);
    number.SetKind(JsonKind::String);
    EXPECT_EQ(number.GetString(), "");
    number.SetKind(JsonKind::Bool);
    EXPECT_TRUE(number.IsBool());
    // The default passed is true, so false proves that a real boolean is stored.
    EXPECT_FALSE(number.AsBool(true));
    number.SetKind(JsonKind::Null);
    EXPECT_TRUE(number.IsNull());
}

TEST(JsonAccess, ValuesFromNumbersKeepSignedness)
{
    EXPECT_EQ(JsonValue(-3).Kind(), JsonKind::Int64);
    EXPECT_EQ(JsonValue(std::int64_t{-3}).Kind(), JsonKind::Int64);
    // A uint16_t would promote to int in arithmetic, yet it must be stored as unsigned.
    EXPECT_EQ(JsonValue(std::uint16_t{3}).Kind(), JsonKind::UInt64);
    EXPECT_EQ(JsonValue(3u).Kind(), JsonKind::UInt64);
    EXPECT_EQ(JsonValue(std::uint64_t{3}).Kind(), JsonKind::UInt64);
    EXPECT_EQ(JsonValue(3.0).Kind(), JsonKind::Double);
    EXPECT_EQ(JsonValue(false).Kind(), JsonKind::Bool);
    EXPECT_EQ(JsonValue(std::string("s")).Kind(), JsonKind::String);
}

}  // namespace
}  // namespace ovra

// Feeds arbitrary bytes to the JSON reader (text and stream forms) and checks
// the writer's promises on whatever parses:
// - the text written for a parsed value parses again, writes byte-identical
//   text (from the second round on when a -0.0 is inside), and holds the
//   same tree (numbers compared by value: Double 5.0 is UInt64 5, -0.0 is
//   Int64 0);
// - writing fails only when the tree holds a non-finite double;
// - the stream form agrees with the text form.
// Any crash, sanitizer report or broken promise is a fault.
#include "foundation/json_reader.h"
#include "foundation/json_writer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace {

template <class Test>
bool AnyDouble(const ovra::JsonValue& value, Test test)
{
    switch (value.Kind()) {
    case ovra::JsonKind::Double:
        return test(value.DoublePayload());
    case ovra::JsonKind::Array:
        for (const ovra::JsonValue& element : value.GetArray())
            if (AnyDouble(element, test))
                return true;
        return false;
    case ovra::JsonKind::Object:
        for (const auto& member : value.GetObject())
            if (AnyDouble(member.second, test))
                return true;
        return false;
    default:
        return false;
    }
}

bool HasNonFinite(const ovra::JsonValue& value)
{
    return AnyDouble(value, [](double d) { return !std::isfinite(d); });
}

// -0.0 is written "-0" (as printf does), which reads back as the integer 0
// and is then written "0": the only value whose text changes on the second
// round. The tree is equal by value, and the third round is identical.
bool HasNegativeZero(const ovra::JsonValue& value)
{
    return AnyDouble(value, [](double d) { return d == 0 && std::signbit(d); });
}

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Typed reads never fail, whatever they meet.
void ReadAround(const ovra::JsonValue& value)
{
    (void)value.AsInt(7);
    (void)value.AsInt64(7);
    (void)value.AsUInt64(7);
    (void)value.AsUInt32();
    (void)value.AsPortOr(80);
    (void)value.AsString("x");
    (void)ovra::FirstIfArray(value).Member("a").At(3).Member("b").AsBool();
    if (value.IsObject() && value.Size() > 0)
        (void)value.Member(value.GetObject().begin()->first).AsDouble(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const ovra::JsonParseResult first = ovra::ParseJson(text);
    ReadAround(first.value);
    const ovra::StringResult dumped = ovra::DumpJson(first.value);  // partial trees too
    Require(dumped.error == 0 || (dumped.text.empty() && HasNonFinite(first.value)));
    Require(dumped.error != 0 || !HasNonFinite(first.value));

    if (first.error == 0 && dumped.error == 0) {
        const ovra::JsonParseResult second = ovra::ParseJson(dumped.text);
        Require(second.error == 0);
        const ovra::StringResult redumped = ovra::DumpJson(second.value);
        Require(redumped.error == 0);
        Require(redumped.text == dumped.text || HasNegativeZero(first.value));
        Require(ovra::DumpJson(ovra::ParseJson(redumped.text).value).text == redumped.text);
        Require(ovra::JsonEqualByValue(first.value, second.value));
        for (const char c : dumped.text)
            Require(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F);
    }

    std::istringstream stream{std::string(text)};
    ovra::JsonValue streamed;
    ovra::JsonDepthLimit limit{};
    const auto step = ovra::ParseJsonValue(ovra::JsonInputIterator(stream), ovra::JsonInputIterator(), &limit,
                                           streamed);
    Require(step.error == first.error);
    if (first.error == 0)
        Require(ovra::JsonEqualByValue(first.value, streamed) || HasNonFinite(first.value));

    // Keys built from raw bytes are always valid UTF-8, so they always write.
    const ovra::StringResult key = ovra::MakeJsonString(text.data(), text.data() + text.size());
    Require(ovra::DumpJson(ovra::JsonValue(key.text)).error == 0);
    return 0;
}

#include "foundation/json_value.h"

#include <cmath>

namespace ovra {

JsonValue::JsonValue(const JsonValue& other) : kind_(other.kind_), payload_(other.payload_)
{
    switch (kind_) {
    case JsonKind::String:
        payload_.s = NewJsonBlock<std::string>(*other.payload_.s);
        break;
    case JsonKind::Array:
        payload_.a = NewJsonBlock<JsonArray>(*other.payload_.a);
        break;
    case JsonKind::Object:
        payload_.o = NewJsonBlock<JsonObject>(*other.payload_.o);
        break;
    default:
        break;
    }
}

JsonValue& JsonValue::operator=(const JsonValue& other)
{
    // Copy first: `other` may live inside this value.
    JsonValue copy(other);
    MoveAssign(std::move(copy));
    return *this;
}

JsonValue::JsonValue(std::string text) : kind_(JsonKind::String), payload_{}
{
    payload_.s = NewJsonBlock<std::string>(std::move(text));
}

JsonValue::JsonValue(const char* text) : kind_(JsonKind::String), payload_{}
{
    payload_.s = NewJsonBlock<std::string>(text != nullptr ? text : "");
}

JsonValue::JsonValue(JsonArray array) : kind_(JsonKind::Array), payload_{}
{
    payload_.a = NewJsonBlock<JsonArray>(std::move(array));
}

JsonValue::JsonValue(JsonObject object) : kind_(JsonKind::Object), payload_{}
{
    payload_.o = NewJsonBlock<JsonObject>(std::move(object));
}

void JsonValue::FreePayload() noexcept
{
    switch (kind_) {
    case JsonKind::String:
        DeleteJsonBlock(payload_.s);
        break;
    case JsonKind::Array:
        DeleteJsonBlock(payload_.a);
        break;
    case JsonKind::Object:
        DeleteJsonBlock(payload_.o);
        break;
    default:
        break;
    }
}

JsonValue JsonValue::FromDouble(double x)
{
    constexpr double two63 = 9223372036854775808.0;
    constexpr double two64 = 18446744073709551616.0;
    if (std::trunc(x) == x) {  // false for NaN; true for infinities, caught by the ranges
        if (x >= -two63 && x < two63)
            return JsonValue(static_cast<std::int64_t>(x));  // -0.0 becomes 0
        if (x >= 0 && x < two64)
            return JsonValue(static_cast<std::uint64_t>(x));
    }
    return JsonValue(x);
}

JsonValue JsonValue::FromString(std::string&& text)
{
    JsonValue value(std::move(text));
    text.clear();
    return value;
}

JsonValue JsonValue::FromString(const char* text)
{
    return JsonValue(text);
}

JsonValue JsonValue::FromArray(JsonArray array)
{
    return JsonValue(std::move(array));
}

JsonValue JsonValue::FromObject(JsonObject object)
{
    return JsonValue(std::move(object));
}

JsonValue JsonValue::FromText(std::string_view utf8)
{
    return JsonValue(MakeJsonString(utf8.data(), utf8.data() + utf8.size()).text);
}

const JsonValue& JsonValue::Null()
{
    static const JsonValue null;
    return null;
}

const JsonValue& JsonObject::Missing()
{
    static const JsonValue missing;
    return missing;
}

const std::string& JsonValue::GetString() const noexcept
{
    static const std::string empty;
    return kind_ == JsonKind::String ? *payload_.s : empty;
}

const JsonArray& JsonValue::GetArray() const noexcept
{
    static const JsonArray empty;
    return kind_ == JsonKind::Array ? *payload_.a : empty;
}

const JsonObject& JsonValue::GetObject() const noexcept
{
    static const JsonObject empty;
    return kind_ == JsonKind::Object ? *payload_.o : empty;
}

// Member lookups ------------------------------------------------------------

namespace {

// Literal keys are nearly always ASCII, which MakeJsonString would return
// unchanged; only other texts pay for the conversion.
template <class Lookup>
const JsonValue& WithJsonKey(const char* name, Lookup lookup)
{
    const std::string_view raw = name != nullptr ? std::string_view(name) : std::string_view();
    if (IsAscii(raw))
        return lookup(raw);
    const StringResult key = MakeJsonString(raw.data(), raw.data() + raw.size());
    return lookup(std::string_view(key.text));
}

}  // namespace

const JsonValue& JsonObject::Member(std::string_view name) const
{
    const auto it = find(name);
    return it != end() ? it->second : Missing();
}

const JsonValue& JsonObject::Member(const char* name) const
{
    return WithJsonKey(name, [this](std::string_view key) -> const JsonValue& { return Member(key); });
}

const JsonValue& JsonValue::Member(std::string_view name) const
{
    if (kind_ != JsonKind::Object)
        return Null();
    return payload_.o->Member(name);
}

const JsonValue& JsonValue::Member(const char* name) const
{
    if (kind_ != JsonKind::Object)
        return Null();
    return payload_.o->Member(name);
}

JsonValue& JsonObject::GetOrInsert(std::string&& key)
{
    auto it = lower_bound(key);
    if (it != end() && it->first == key)
        return it->second;
    return emplace_hint(it, std::move(key), JsonValue())->second;
}

JsonValue& JsonObject::operator[](const char* name)
{
    return GetOrInsert(MakeJsonString(name).text);
}

bool JsonObject::Insert(std::string&& key, JsonValue&& value)
{
    auto it = lower_bound(key);
    if (it != end() && it->first == key) {
        JsonValue dropped(std::move(value));
        return false;
    }
    emplace_hint(it, std::move(key), std::move(value));
    return true;
}

}  // namespace ovra

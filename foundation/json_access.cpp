// Typed reading and writing access on JsonValue.
#include <cmath>
#include <limits>

#include "foundation/json_value.h"

namespace ovra {

namespace {

// Reads, edits and compares the content of a JsonValue according to its current kind. Typed reads
// leave the value unchanged and return a fallback when the kind or range does not fit. Mutable
// access goes the other way: AsArray and AsObject use SetKind to turn the value into the container
// asked for, discarding content of another kind. Comparison at the end matches numbers across
// their three kinds by value and walks containers recursively.
constexpr double kTwo63 = 9223372036854775808.0;
// Both limits are exact as doubles, while 2^63 - 1 and 2^64 - 1 would round up to them, so range
// checks use a strict less-than against these.
constexpr double kTwo64 = 18446744073709551616.0;

// A Double truncated toward zero when it lies in [-2^63, 2^63); NaN fails.
bool TruncatedInt64(double d, std::int64_t& out) noexcept
{
    const double t = std::trunc(d);
    // Negated so that NaN, for which both comparisons are false, also fails; the cast below is
    // undefined outside this range.
    if (!(t >= -kTwo63 && t < kTwo63))
        return false;
    out = static_cast<std::int64_t>(t);
    return true;
}

}  // namespace

// Element and member access ------------------------------------------------

const JsonValue& JsonValue::At(std::size_t index) const noexcept
{
    if (!IsArray() || index >= array_.size())
        return Null();
    return array_[index];
}

std::size_t JsonValue::Size() const noexcept
{
    switch (Kind()) {
    case JsonKind::String:
        // Counts bytes, not characters: a two-byte UTF-8 letter counts as 2.
        return StringPayload().size();
    case JsonKind::Array:
        return array_.size();
    case JsonKind::Object:
        return object_.size();
    default:
        return 0;
    }
}

JsonValue& JsonValue::operator[](const char* name)
{
    // A value of another kind loses its content here and becomes an empty object first.
    return AsObject()[name];
}

JsonValue& JsonValue::operator[](const std::string& name)
{
    return AsObject().GetOrInsert(name);
}

JsonValue& JsonValue::ElementAt(std::size_t index)
{
    JsonArray& array = AsArray();
    // Only grows: index 3 on an empty array leaves four elements, and a smaller index never
    // shortens it.
    if (array.size() <= index)
        array.resize(index + 1);
    return array[index];
}

void JsonValue::PushBack(JsonValue&& value)
{
    // Take the value first: it may be a member of this one.
    JsonValue taken(std::move(value));
    // AsArray discards the old content if this was not an array, and push_back may move the
    // elements; `taken` is unaffected by either.
    AsArray().push_back(std::move(taken));
}

void JsonValue::SetKind(JsonKind kind)
{
    // Keeps the content when the kind already matches, which lets AsArray and AsObject be called
    // repeatedly on a filled container.
    if (Kind() == kind)
        return;
    Reset();
    switch (kind) {
    case JsonKind::Bool:
        b_ = false;
        break;
    case JsonKind::Double:
        d_ = 0.0;
        break;
    case JsonKind::Int64:
        i_ = 0;
        break;
    case JsonKind::UInt64:
        u_ = 0;
        break;
    case JsonKind::String:
        SetText({});
        // Skips the shared tag assignment below, as SetText takes care of the whole string state.
        return;
    case JsonKind::Array:
        // After Reset there is no live array in this storage, so it must be constructed in place
        // rather than assigned.
        new (&array_) JsonArray();
        break;
    case JsonKind::Object:
        new (&object_) JsonObject();
        break;
    default:
        return;  // Null, or a number that is no kind: stays Null
    }
    // Set last, so that the tag names a container only once that container has been constructed.
    kind_ = Tag(kind);
}

JsonArray& JsonValue::AsArray()
{
    SetKind(JsonKind::Array);
    return array_;
}

JsonObject& JsonValue::AsObject()
{
    SetKind(JsonKind::Object);
    return object_;
}

const JsonValue& FirstIfArray(const JsonValue& value) noexcept
{
    // An empty array yields Null() through At, not the array itself.
    return value.IsArray() ? value.At(0) : value;
}

JsonValue MakeJsonArray(std::initializer_list<JsonValue> values)
{
    JsonArray array;
    array.reserve(values.size());
    // Elements of an initializer_list are const and cannot be moved out, hence the explicit
    // copies.
    for (const JsonValue& v : values)
        array.push_back(JsonValue::Copy(v));
    return JsonValue(std::move(array));
}

// Typed reads ---------------------------------------------------------------

bool JsonValue::AsBool(bool default_value) const noexcept
{
    return IsBool() ? b_ : default_value;
}

int JsonValue::AsInt(int default_value) const noexcept
{
    std::int64_t v = 0;
    switch (Kind()) {
    case JsonKind::Int64:
        v = i_;
        break;
    case JsonKind::UInt64:
        // A set top bit means at least 2^63, which the signed intermediate cannot hold.
        if (u_ >> 63)
            return default_value;
        v = static_cast<std::int64_t>(u_);
        break;
    case JsonKind::Double:
        if (!TruncatedInt64(d_, v))
            return default_value;
        break;
    default:
        return default_value;
    }
    // One range check serves all three kinds: 2.9 arrives as 2 and passes, while 3000000000 gives
    // the default with a 32-bit int.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return default_value;
    return static_cast<int>(v);
}

std::int64_t JsonValue::AsInt64(std::int64_t default_value) const noexcept
{
    std::int64_t v = 0;
    switch (Kind()) {
    case JsonKind::Int64:
        return i_;
    case JsonKind::UInt64:
        return (u_ >> 63) ? default_value : static_cast<std::int64_t>(u_);
    case JsonKind::Double:
        return TruncatedInt64(d_, v) ? v : default_value;
    default:
        return default_value;
    }
}

std::uint64_t JsonValue::AsUInt64(std::uint64_t default_value) const noexcept
{
    switch (Kind()) {
    case JsonKind::UInt64:
        return u_;
    case JsonKind::Int64:
        return i_ >= 0 ? static_cast<std::uint64_t>(i_) : default_value;
    case JsonKind::Double: {
        const double t = std::trunc(d_);
        // Tested after truncation, so -0.5 becomes negative zero, passes and reads as 0, whereas
        // -1.0 and NaN give the default.
        if (!(t >= 0 && t < kTwo64))
            return default_value;
        // The upper half is cast within the signed range: 2^63 + 2048 becomes 2048, then 2^63 is
        // added back. Nothing is lost, as doubles this large are multiples of 2048.
        if (t >= kTwo63)
            return static_cast<std::uint64_t>(t - kTwo63) + (std::uint64_t{1} << 63);
        return static_cast<std::uint64_t>(t);
    }
    default:
        return default_value;
    }
}

std::uint32_t JsonValue::AsUInt32() const noexcept
{
    const std::uint64_t v = AsUInt64(0);
    // Too large a number gives 0 instead of wrapping, so callers cannot tell it from a stored 0 or
    // a non-number.
    return v > std::numeric_limits<std::uint32_t>::max() ? 0 : static_cast<std::uint32_t>(v);
}

double JsonValue::AsDouble(double default_value) const noexcept
{
    switch (Kind()) {
    case JsonKind::Double:
        return d_;
    case JsonKind::Int64:
        // Integers beyond 2^53 may round: 9007199254740993 reads as 9007199254740992.
        return static_cast<double>(i_);
    case JsonKind::UInt64:
        return static_cast<double>(u_);
    default:
        return default_value;
    }
}

std::string JsonValue::AsString(std::string default_value) const
{
    // Numbers and booleans are not turned into text; they give the default.
    if (IsString())
        return std::string(StringPayload());
    return default_value;
}

JsonArray JsonValue::ArrayOr(JsonArray default_value) const
{
    if (IsArray())
        return array_;
    return default_value;
}

std::filesystem::path JsonValue::AsPathOr(std::filesystem::path default_value) const
{
    // Paths are byte strings here and the settings files keep them as UTF-8.
    if (IsString())
        return std::filesystem::path(StringPayload());
    return default_value;
}

std::uint16_t JsonValue::AsPortOr(std::uint16_t default_value) const noexcept
{
    constexpr std::uint64_t kMaxPort = 65535;
    switch (Kind()) {
    case JsonKind::UInt64:
        return u_ <= kMaxPort ? static_cast<std::uint16_t>(u_) : default_value;
    case JsonKind::Int64:
        return i_ >= 0 && i_ <= static_cast<std::int64_t>(kMaxPort)
                   ? static_cast<std::uint16_t>(i_)
                   : default_value;
    case JsonKind::Double: {
        const double t = std::trunc(d_);
        // The fraction is dropped before the check, so 65535.9 gives 65535 but 65536.0 gives the
        // default; 0 is accepted.
        return t >= 0 && t <= double(kMaxPort) ? static_cast<std::uint16_t>(t) : default_value;
    }
    default:
        return default_value;
    }
}

// Comparison ----------------------------------------------------------------

namespace {

// Numbers of any kind compared by value; exact for all three integer/double
// pairings (no rounding through double for 64-bit integers).
bool NumbersEqual(const JsonValue& a, const JsonValue& b)
{
    // Ordinary floating-point equality: NaN differs from itself, and 0.0 equals -0.0.
    if (a.Kind() == JsonKind::Double && b.Kind() == JsonKind::Double)
        return a.DoublePayload() == b.DoublePayload();
    if (a.Kind() == JsonKind::Double || b.Kind() == JsonKind::Double) {
        const JsonValue& d = a.Kind() == JsonKind::Double ? a : b;
        const JsonValue& n = a.Kind() == JsonKind::Double ? b : a;
        const double x = d.DoublePayload();
        // Rejects fractions and NaN; infinity passes here but fails the range checks below.
        if (std::trunc(x) != x)
            return false;
        if (n.Kind() == JsonKind::Int64) {
            std::int64_t v = 0;
            return TruncatedInt64(x, v) && v == n.Int64Payload();
        }
        // The range check must come first: AsUInt64(0) turns -1.0 into 0, which would then match a
        // stored 0.
        return x >= 0 && x < kTwo64 && n.UInt64Payload() == d.AsUInt64(0);
    }
    if (a.Kind() == b.Kind())
        return a.Kind() == JsonKind::Int64 ? a.Int64Payload() == b.Int64Payload()
                                           : a.UInt64Payload() == b.UInt64Payload();
    const JsonValue& i = a.Kind() == JsonKind::Int64 ? a : b;
    const JsonValue& u = a.Kind() == JsonKind::Int64 ? b : a;
    // The sign is tested before the cast, as -1 would otherwise become 2^64 - 1 and match that
    // unsigned value.
    return i.Int64Payload() >= 0 && static_cast<std::uint64_t>(i.Int64Payload()) == u.UInt64Payload();
}

}  // namespace

bool JsonEqualByValue(const JsonValue& a, const JsonValue& b)
{
    // Must precede the kind check: the reader stores 5 as UInt64, which has to equal an Int64 or
    // Double 5.
    if (a.IsNumber() && b.IsNumber())
        return NumbersEqual(a, b);
    if (a.Kind() != b.Kind())
        return false;
    switch (a.Kind()) {
    case JsonKind::Null:
        return true;
    case JsonKind::Bool:
        return a.BoolPayload() == b.BoolPayload();
    case JsonKind::String:
        return a.GetString() == b.GetString();
    case JsonKind::Array: {
        const JsonArray& x = a.GetArray();
        const JsonArray& y = b.GetArray();
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!JsonEqualByValue(x[i], y[i]))
                return false;
        return true;
    }
    case JsonKind::Object: {
        const JsonObject& x = a.GetObject();
        const JsonObject& y = b.GetObject();
        if (x.size() != y.size())
            return false;
        // Members are kept in key order, so walking both in step ignores their order in the text.
        // The equal sizes checked above keep j in range.
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
            if (i->first != j->first || !JsonEqualByValue(i->second, j->second))
                return false;
        return true;
    }
    default:
        return false;
    }
}

}  // namespace ovra

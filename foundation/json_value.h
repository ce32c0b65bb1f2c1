#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_memory.h"
#include "foundation/json_utf8.h"

namespace ovra {

enum class JsonKind : std::int32_t {
    Null = 0,
    Bool = 1,
    Double = 2,
    Int64 = 3,
    UInt64 = 4,
    String = 5,
    Array = 6,
    Object = 7,
};

class JsonArray;
class JsonObject;

// One JSON value: a kind and one payload word. Strings, arrays and objects
// live on the heap behind the word, so moving a value costs two words and
// leaves the source Null. Copies are deep.
//
// Reading never fails: lookups on the wrong kind or of absent members return
// the shared Null values, typed reads return the caller's default. Writing
// never fails: writing a member or element first turns the value into an
// Object or Array.
class JsonValue {
public:
    JsonValue() noexcept : kind_(JsonKind::Null), payload_{} {}
    JsonValue(JsonValue&& other) noexcept : kind_(other.kind_), payload_(other.payload_)
    {
        other.kind_ = JsonKind::Null;
    }
    JsonValue(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept
    {
        MoveAssign(std::move(other));
        return *this;
    }
    JsonValue& operator=(const JsonValue& other);
    ~JsonValue() { Reset(); }

    // Values from numbers and texts: signed integers become Int64, unsigned
    // ones UInt64, a double Double (use FromDouble to pick the integer kinds),
    // a text String (unchecked; see FromText).
    JsonValue(bool b) noexcept : kind_(JsonKind::Bool), payload_{} { payload_.b = b; }
    JsonValue(int i) noexcept : kind_(JsonKind::Int64), payload_{} { payload_.i = i; }
    JsonValue(long i) noexcept : kind_(JsonKind::Int64), payload_{} { payload_.i = i; }
    JsonValue(long long i) noexcept : kind_(JsonKind::Int64), payload_{} { payload_.i = i; }
    JsonValue(unsigned short u) noexcept : kind_(JsonKind::UInt64), payload_{} { payload_.u = u; }
    JsonValue(unsigned u) noexcept : kind_(JsonKind::UInt64), payload_{} { payload_.u = u; }
    JsonValue(unsigned long u) noexcept : kind_(JsonKind::UInt64), payload_{} { payload_.u = u; }
    JsonValue(unsigned long long u) noexcept : kind_(JsonKind::UInt64), payload_{} { payload_.u = u; }
    JsonValue(double d) noexcept : kind_(JsonKind::Double), payload_{} { payload_.d = d; }
    JsonValue(std::string text);
    JsonValue(const char* text);
    JsonValue(JsonArray array);
    JsonValue(JsonObject object);

    static JsonValue FromBool(bool b) { return JsonValue(b); }
    // Int64 when x is integral and in [-2^63, 2^63), UInt64 when integral and
    // in [2^63, 2^64), else Double. -0.0 becomes Int64 0.
    static JsonValue FromDouble(double x);
    static JsonValue FromString(std::string&& text);  // the argument is left empty
    static JsonValue FromString(const char* text);
    static JsonValue FromArray(JsonArray array);
    static JsonValue FromObject(JsonObject object);
    // A String of the input's valid UTF-8 prefix (stops at the first invalid
    // sequence); the value is made in every case.
    static JsonValue FromText(std::string_view utf8);
    static JsonValue Copy(const JsonValue& other) { return JsonValue(other); }

    // The shared Null returned by lookups on a value of the wrong kind.
    static const JsonValue& Null();

    JsonKind Kind() const noexcept { return kind_; }
    bool IsNull() const noexcept { return kind_ == JsonKind::Null; }
    bool IsBool() const noexcept { return kind_ == JsonKind::Bool; }
    bool IsNumber() const noexcept
    {
        return kind_ == JsonKind::Double || kind_ == JsonKind::Int64 || kind_ == JsonKind::UInt64;
    }
    bool IsDouble() const noexcept { return kind_ == JsonKind::Double; }
    bool IsInt64() const noexcept { return kind_ == JsonKind::Int64; }
    bool IsUInt64() const noexcept { return kind_ == JsonKind::UInt64; }
    bool IsString() const noexcept { return kind_ == JsonKind::String; }
    bool IsArray() const noexcept { return kind_ == JsonKind::Array; }
    bool IsObject() const noexcept { return kind_ == JsonKind::Object; }

    // Raw payloads; only meaningful for the matching kind (test Kind() first).
    bool BoolPayload() const noexcept { return payload_.b; }
    double DoublePayload() const noexcept { return payload_.d; }
    std::int64_t Int64Payload() const noexcept { return payload_.i; }
    std::uint64_t UInt64Payload() const noexcept { return payload_.u; }
    const std::string& StringPayload() const noexcept { return *payload_.s; }
    const JsonArray& ArrayPayload() const noexcept { return *payload_.a; }
    const JsonObject& ObjectPayload() const noexcept { return *payload_.o; }
    // The held text / array / object, or an empty one for any other kind.
    const std::string& GetString() const noexcept;
    const JsonArray& GetArray() const noexcept;
    const JsonObject& GetObject() const noexcept;

    // Takes the source's payload before releasing the old one, so a value may
    // be assigned one of its own members.
    void MoveAssign(JsonValue&& other) noexcept
    {
        if (this == &other)
            return;
        const JsonKind kind = other.kind_;
        const Payload payload = other.payload_;
        other.kind_ = JsonKind::Null;
        Reset();
        kind_ = kind;
        payload_ = payload;
    }
    void Reset() noexcept
    {
        if (kind_ >= JsonKind::String)
            FreePayload();
        kind_ = JsonKind::Null;
    }

    // Const lookups. A name given as C text goes through MakeJsonString; a
    // std::string or string_view is used unchanged.
    const JsonValue& Member(const char* name) const;
    const JsonValue& Member(const std::string& name) const { return Member(std::string_view(name)); }
    const JsonValue& Member(std::string_view name) const;
    const JsonValue& operator[](const char* name) const { return Member(name); }
    const JsonValue& operator[](const std::string& name) const { return Member(name); }
    const JsonValue& At(std::size_t index) const noexcept;
    std::size_t Size() const noexcept;

    // Writing access: makes the value an Object (or Array) first.
    JsonValue& operator[](const char* name);
    JsonValue& operator[](std::string name);
    JsonValue& operator[](int) = delete;  // element access is ElementAt, not a key
    JsonValue& ElementAt(std::size_t index);
    void PushBack(JsonValue&& value);
    void SetKind(JsonKind kind);
    JsonArray& AsArray();
    JsonObject& AsObject();
    std::string& MutableString();  // makes the value a String first

    // Typed reads: never fail; a value of another kind or out of range gives
    // the default.
    bool AsBool(bool default_value = false) const noexcept;
    int AsInt(int default_value) const noexcept;
    std::int64_t AsInt64(std::int64_t default_value) const noexcept;
    std::uint64_t AsUInt64(std::uint64_t default_value) const noexcept;
    std::uint32_t AsUInt32() const noexcept;
    double AsDouble(double default_value) const noexcept;  // any number kind
    std::string AsString(std::string default_value) const;
    JsonArray ArrayOr(JsonArray default_value) const;
    // A String read as a UTF-8 path, else the default.
    std::filesystem::path AsPathOr(std::filesystem::path default_value) const;
    // A number in 0..65535 (a Double by truncation), else the default.
    std::uint16_t AsPortOr(std::uint16_t default_value) const noexcept;

private:
    void FreePayload() noexcept;

    union Payload {
        bool b;
        double d;
        std::int64_t i;
        std::uint64_t u;
        std::string* s;
        JsonArray* a;
        JsonObject* o;
    };

    JsonKind kind_;
    Payload payload_;

};

// An ordered sequence of values; values enter by move.
class JsonArray : public std::vector<JsonValue> {
public:
    using std::vector<JsonValue>::vector;
    JsonArray() = default;
};

// Keys compare as unsigned bytes, shorter first on a common prefix (which is
// exactly std::string_view's ordering). Transparent: any text form looks up.
struct JsonKeyLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a < b; }
};

// Members ordered by key bytes, never by insertion; written JSON follows this
// order. Nodes come from the JSON block slabs (json_memory.h).
class JsonObject
    : public std::map<std::string, JsonValue, JsonKeyLess, JsonAllocator<std::pair<const std::string, JsonValue>>> {
public:
    using Base = std::map<std::string, JsonValue, JsonKeyLess, JsonAllocator<std::pair<const std::string, JsonValue>>>;
    using Base::Base;
    JsonObject() = default;

    // The shared Null returned when a member is absent.
    static const JsonValue& Missing();

    const JsonValue& Member(const char* name) const;
    const JsonValue& Member(std::string_view name) const;
    // The member, inserted as Null when absent.
    JsonValue& GetOrInsert(std::string&& key);
    JsonValue& operator[](const char* name);
    JsonValue& operator[](std::string key) { return GetOrInsert(std::move(key)); }
    // Inserts only when the key is absent; the offered value is dropped
    // otherwise. Reports whether it inserted.
    bool Insert(std::string&& key, JsonValue&& value);
};

// An Array's first element (Null when empty); any other value itself.
const JsonValue& FirstIfArray(const JsonValue& value) noexcept;

// An Array holding copies of the values in order.
JsonValue MakeJsonArray(std::initializer_list<JsonValue> values);

// One step of the reader or writer: where it stopped (a text pointer or a
// stream-buffer iterator) and its error (0 success, 1 failure).
template <class Position>
struct JsonParseStep {
    Position position;
    int error = 0;
};

// Deep equality with numbers compared by value across kinds (Double 5.0
// equals UInt64 5, -0.0 equals Int64 0); NaN equals nothing.
bool JsonEqualByValue(const JsonValue& a, const JsonValue& b);

}  // namespace ovra

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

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

class JsonValue;

namespace json_detail {
struct ArrayBlock;
struct ObjectBlock;
struct LongText;
struct Builder;  // the reader's way to build blocks at their final size
}  // namespace json_detail

// An ordered sequence of values: the elements stand side by side in one
// block (from the JSON slabs while small), values enter by move. The
// interface is the subset of std::vector's that JSON code uses; growing the
// array moves its elements, so references to them do not survive a growth.
class JsonArray {
public:
    using value_type = JsonValue;
    using size_type = std::size_t;
    using iterator = JsonValue*;
    using const_iterator = const JsonValue*;

    JsonArray() noexcept = default;
    JsonArray(const JsonArray& other);
    JsonArray(JsonArray&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    JsonArray& operator=(const JsonArray& other);
    JsonArray& operator=(JsonArray&& other) noexcept;
    ~JsonArray();

    std::size_t size() const noexcept;
    bool empty() const noexcept { return size() == 0; }
    std::size_t capacity() const noexcept;
    JsonValue* data() noexcept;
    const JsonValue* data() const noexcept;
    iterator begin() noexcept { return data(); }
    iterator end() noexcept;
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept;
    JsonValue& operator[](std::size_t index) noexcept;
    const JsonValue& operator[](std::size_t index) const noexcept;
    // Throws std::out_of_range past the end, as std::vector does.
    JsonValue& at(std::size_t index);
    const JsonValue& at(std::size_t index) const;
    JsonValue& front() noexcept { return (*this)[0]; }
    JsonValue& back() noexcept { return (*this)[size() - 1]; }
    const JsonValue& front() const noexcept { return (*this)[0]; }
    const JsonValue& back() const noexcept { return (*this)[size() - 1]; }

    void reserve(std::size_t count);
    // Grows with Null elements or destroys the elements past `count`.
    void resize(std::size_t count);
    void clear() noexcept;
    void push_back(JsonValue&& value);
    void push_back(const JsonValue& value);
    template <class... Args>
    JsonValue& emplace_back(Args&&... args);
    void pop_back() noexcept;

private:
    friend class JsonValue;
    friend struct json_detail::Builder;

    void Grow(std::size_t minimum);
    // Takes the value before growing: it may be one of the elements.
    void PushBackGrowing(JsonValue&& value);

    json_detail::ArrayBlock* block_ = nullptr;
};

// A member as iteration yields it: the key and the value.
struct JsonMember {
    std::string_view first;
    const JsonValue& second;
};
struct JsonMutableMember {
    std::string_view first;
    JsonValue& second;
};

// Members ordered by key bytes (unsigned, shorter first on a common prefix:
// std::string_view's order), never by insertion; written JSON follows this
// order. All members live in one block: the values side by side, then where
// each key ends, then the key bytes, so a look-up is a binary search over
// one piece of memory and a tree holds no node per member.
//
// Inserting a member in the middle moves the members after it (and a growth
// moves them all): references to members do not survive an insertion into
// the same object, so `o["a"] = o["b"]` must copy o["b"] into a value of its
// own first. Texts arrive in one piece through the reader, which builds each
// object once at its final size.
class JsonObject {
public:
    template <bool Const>
    class Iterator {
    public:
        using Member = std::conditional_t<Const, JsonMember, JsonMutableMember>;
        using Object = std::conditional_t<Const, const JsonObject, JsonObject>;
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Member;
        using difference_type = std::ptrdiff_t;
        using reference = Member;
        struct pointer {
            Member member;
            const Member* operator->() const { return &member; }
        };

        Iterator() = default;
        Iterator(Object* object, std::size_t index) : object_(object), index_(index) {}
        template <bool OtherConst, class = std::enable_if_t<Const && !OtherConst>>
        Iterator(const Iterator<OtherConst>& other) : object_(other.object_), index_(other.index_)
        {
        }

        Member operator*() const { return {object_->KeyAt(index_), object_->ValueAt(index_)}; }
        pointer operator->() const { return {**this}; }
        Iterator& operator++()
        {
            ++index_;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            ++index_;
            return old;
        }
        Iterator& operator--()
        {
            --index_;
            return *this;
        }
        Iterator operator--(int)
        {
            Iterator old = *this;
            --index_;
            return old;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_ && object_ == other.object_; }
        std::size_t Index() const { return index_; }

    private:
        template <bool>
        friend class Iterator;
        Object* object_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    JsonObject() noexcept = default;
    JsonObject(const JsonObject& other);
    JsonObject(JsonObject&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    JsonObject& operator=(const JsonObject& other);
    JsonObject& operator=(JsonObject&& other) noexcept;
    ~JsonObject();

    // The shared Null returned when a member is absent.
    static const JsonValue& Missing();

    std::size_t size() const noexcept;
    bool empty() const noexcept { return size() == 0; }
    iterator begin() noexcept { return {this, 0}; }
    iterator end() noexcept { return {this, size()}; }
    const_iterator begin() const noexcept { return {this, 0}; }
    const_iterator end() const noexcept { return {this, size()}; }

    // Keys are used as they are: no conversion.
    iterator find(std::string_view key) noexcept;
    const_iterator find(std::string_view key) const noexcept;
    bool contains(std::string_view key) const noexcept { return find(key) != end(); }
    std::size_t count(std::string_view key) const noexcept { return contains(key) ? 1 : 0; }
    // Removes the member with this key; returns how many it removed (0 or 1).
    std::size_t erase(std::string_view key);
    void clear() noexcept;

    const JsonValue& Member(const char* name) const;
    const JsonValue& Member(std::string_view name) const;
    // The member, inserted as Null when absent.
    JsonValue& GetOrInsert(std::string_view key);
    JsonValue& operator[](const char* name);
    JsonValue& operator[](std::string_view key) { return GetOrInsert(key); }
    JsonValue& operator[](const std::string& key) { return GetOrInsert(key); }
    // Inserts only when the key is absent; the offered value is dropped
    // otherwise. Reports whether it inserted.
    bool Insert(std::string_view key, JsonValue&& value);

    std::string_view KeyAt(std::size_t index) const noexcept;
    JsonValue& ValueAt(std::size_t index) noexcept;
    const JsonValue& ValueAt(std::size_t index) const noexcept;
    // Where the block's key bytes may be read up to (its reserve included):
    // a key may be read in whole words while they end before it.
    const char* KeyReadLimit() const noexcept;

private:
    friend class JsonValue;
    friend struct json_detail::Builder;

    // The first member whose key is not below `key`.
    std::size_t LowerBound(std::string_view key) const noexcept;
    JsonValue& InsertAt(std::size_t index, std::string_view key);
    void Grow(std::size_t members, std::size_t key_bytes);

    json_detail::ObjectBlock* block_ = nullptr;
};

// One JSON value: sixteen bytes, a kind and its payload. Numbers and texts
// of up to kShortText bytes live in the value itself; longer texts, arrays
// and objects in one block each behind it. Moving a value copies its sixteen
// bytes and leaves the source Null (nothing in a value points into the value
// itself, so its bytes may be moved as they are). Copies are deep.
//
// Reading never fails: lookups on the wrong kind or of absent members return
// the shared Null values, typed reads return the caller's default. Writing
// never fails: writing a member or element first turns the value into an
// Object or Array.
class JsonValue {
public:
    static constexpr std::size_t kShortText = 14;

    JsonValue() noexcept : u_(0), kind_(Tag(JsonKind::Null)) {}
    JsonValue(JsonValue&& other) noexcept { TakeBytes(other); }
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
    JsonValue(bool b) noexcept : b_(b), kind_(Tag(JsonKind::Bool)) {}
    JsonValue(int i) noexcept : i_(i), kind_(Tag(JsonKind::Int64)) {}
    JsonValue(long i) noexcept : i_(i), kind_(Tag(JsonKind::Int64)) {}
    JsonValue(long long i) noexcept : i_(i), kind_(Tag(JsonKind::Int64)) {}
    JsonValue(unsigned short u) noexcept : u_(u), kind_(Tag(JsonKind::UInt64)) {}
    JsonValue(unsigned u) noexcept : u_(u), kind_(Tag(JsonKind::UInt64)) {}
    JsonValue(unsigned long u) noexcept : u_(u), kind_(Tag(JsonKind::UInt64)) {}
    JsonValue(unsigned long long u) noexcept : u_(u), kind_(Tag(JsonKind::UInt64)) {}
    JsonValue(double d) noexcept : d_(d), kind_(Tag(JsonKind::Double)) {}
    JsonValue(const std::string& text) : JsonValue(std::string_view(text)) {}
    JsonValue(std::string_view text);
    JsonValue(const char* text);
    JsonValue(JsonArray array) noexcept;
    JsonValue(JsonObject object) noexcept;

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

    JsonKind Kind() const noexcept { return static_cast<JsonKind>(kind_); }
    bool IsNull() const noexcept { return Kind() == JsonKind::Null; }
    bool IsBool() const noexcept { return Kind() == JsonKind::Bool; }
    bool IsNumber() const noexcept
    {
        return Kind() == JsonKind::Double || Kind() == JsonKind::Int64 || Kind() == JsonKind::UInt64;
    }
    bool IsDouble() const noexcept { return Kind() == JsonKind::Double; }
    bool IsInt64() const noexcept { return Kind() == JsonKind::Int64; }
    bool IsUInt64() const noexcept { return Kind() == JsonKind::UInt64; }
    bool IsString() const noexcept { return Kind() == JsonKind::String; }
    bool IsArray() const noexcept { return Kind() == JsonKind::Array; }
    bool IsObject() const noexcept { return Kind() == JsonKind::Object; }

    // Raw payloads; only meaningful for the matching kind (test Kind() first).
    bool BoolPayload() const noexcept { return b_; }
    double DoublePayload() const noexcept { return d_; }
    std::int64_t Int64Payload() const noexcept { return i_; }
    std::uint64_t UInt64Payload() const noexcept { return u_; }
    // The text stays valid while the value is neither changed nor moved.
    std::string_view StringPayload() const noexcept;
    const JsonArray& ArrayPayload() const noexcept { return array_; }
    const JsonObject& ObjectPayload() const noexcept { return object_; }
    // The held text / array / object, or an empty one for any other kind.
    std::string_view GetString() const noexcept;
    const JsonArray& GetArray() const noexcept;
    const JsonObject& GetObject() const noexcept;

    // Takes the source's payload before releasing the old one, so a value may
    // be assigned one of its own members.
    void MoveAssign(JsonValue&& other) noexcept
    {
        if (this == &other)
            return;
        JsonValue taken(std::move(other));
        Reset();
        TakeBytes(taken);
    }
    void Reset() noexcept
    {
        if (kind_ >= Tag(JsonKind::String))
            FreePayload();
        kind_ = Tag(JsonKind::Null);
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
    JsonValue& operator[](const std::string& name);
    JsonValue& operator[](int) = delete;  // element access is ElementAt, not a key
    JsonValue& ElementAt(std::size_t index);
    void PushBack(JsonValue&& value);
    void SetKind(JsonKind kind);
    JsonArray& AsArray();
    JsonObject& AsObject();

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
    friend class JsonArray;
    friend class JsonObject;
    friend struct json_detail::Builder;

    static constexpr std::uint8_t kLongText = 0xFF;
    static constexpr std::uint8_t Tag(JsonKind kind) { return static_cast<std::uint8_t>(kind); }

    // Copies the other value's bytes and leaves it Null without freeing.
    void TakeBytes(JsonValue& other) noexcept
    {
        __builtin_memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(JsonValue));
        other.kind_ = Tag(JsonKind::Null);
    }
    // After Reset (or on a value that owns nothing).
    void SetText(std::string_view text);
    void FreePayload() noexcept;

    // A short text fills the first kShortText bytes (the payload word and
    // the tail); short_size_ is its length, or kLongText. So the sixteen
    // bytes from a short text's start may all be read (the writer does).
    union {
        bool b_;
        double d_;
        std::int64_t i_;
        std::uint64_t u_;
        json_detail::LongText* long_text_;
        JsonArray array_;
        JsonObject object_;
    };
    char text_tail_[kShortText - 8];
    std::uint8_t short_size_;
    std::uint8_t kind_;  // a JsonKind
};

static_assert(sizeof(JsonValue) == 16);

namespace json_detail {

// std::string_view's order (unsigned bytes, shorter first on a common
// prefix), byte by byte: keys are short, where a call of memcmp costs more
// than the comparison.
inline int CompareKeys(std::string_view a, std::string_view b) noexcept
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Sizes and counts are 32-bit: a block of more members, elements or key
// bytes is refused with std::length_error, as a standard container refuses
// more than its max_size.
struct ArrayBlock {
    std::uint32_t size;
    std::uint32_t capacity;

    JsonValue* Values() noexcept { return reinterpret_cast<JsonValue*>(this + 1); }
    static std::size_t Bytes(std::size_t capacity) { return sizeof(ArrayBlock) + capacity * sizeof(JsonValue); }
};
static_assert(sizeof(ArrayBlock) % alignof(JsonValue) == 0);

// The values, then the end offset of each key, then the key bytes.
struct ObjectBlock {
    std::uint32_t size;
    std::uint32_t capacity;
    std::uint32_t key_bytes;
    std::uint32_t key_capacity;

    JsonValue* Values() noexcept { return reinterpret_cast<JsonValue*>(this + 1); }
    std::uint32_t* KeyEnds() noexcept { return reinterpret_cast<std::uint32_t*>(Values() + capacity); }
    char* Keys() noexcept { return reinterpret_cast<char*>(KeyEnds() + capacity); }
    std::string_view Key(std::size_t index) noexcept
    {
        const std::uint32_t* ends = KeyEnds();
        const std::uint32_t begin = index == 0 ? 0 : ends[index - 1];
        return std::string_view(Keys() + begin, ends[index] - begin);
    }
    static std::size_t Bytes(std::size_t capacity, std::size_t key_capacity)
    {
        return sizeof(ObjectBlock) + capacity * (sizeof(JsonValue) + sizeof(std::uint32_t)) + key_capacity;
    }
};
static_assert(sizeof(ObjectBlock) % alignof(JsonValue) == 0);

struct LongText {
    std::size_t size;

    char* Bytes() noexcept { return reinterpret_cast<char*>(this + 1); }
    static std::size_t BlockBytes(std::size_t size) { return sizeof(LongText) + size; }
};

}  // namespace json_detail

inline std::size_t JsonArray::size() const noexcept
{
    return block_ != nullptr ? block_->size : 0;
}

inline std::size_t JsonArray::capacity() const noexcept
{
    return block_ != nullptr ? block_->capacity : 0;
}

inline JsonValue* JsonArray::data() noexcept
{
    return block_ != nullptr ? block_->Values() : nullptr;
}

inline const JsonValue* JsonArray::data() const noexcept
{
    return block_ != nullptr ? block_->Values() : nullptr;
}

inline JsonArray::iterator JsonArray::end() noexcept
{
    return data() + size();
}

inline JsonArray::const_iterator JsonArray::end() const noexcept
{
    return data() + size();
}

inline JsonValue& JsonArray::operator[](std::size_t index) noexcept
{
    return data()[index];
}

inline const JsonValue& JsonArray::operator[](std::size_t index) const noexcept
{
    return data()[index];
}

inline void JsonArray::push_back(JsonValue&& value)
{
    if (block_ == nullptr || block_->size == block_->capacity) {
        PushBackGrowing(std::move(value));
        return;
    }
    new (block_->Values() + block_->size) JsonValue(std::move(value));
    ++block_->size;
}

template <class... Args>
JsonValue& JsonArray::emplace_back(Args&&... args)
{
    push_back(JsonValue(std::forward<Args>(args)...));
    return back();
}

inline std::size_t JsonObject::size() const noexcept
{
    return block_ != nullptr ? block_->size : 0;
}

inline std::string_view JsonObject::KeyAt(std::size_t index) const noexcept
{
    return block_->Key(index);
}

inline JsonValue& JsonObject::ValueAt(std::size_t index) noexcept
{
    return block_->Values()[index];
}

inline const JsonValue& JsonObject::ValueAt(std::size_t index) const noexcept
{
    return block_->Values()[index];
}

inline const char* JsonObject::KeyReadLimit() const noexcept
{
    return block_ != nullptr ? block_->Keys() + block_->key_capacity : nullptr;
}

inline std::string_view JsonValue::StringPayload() const noexcept
{
    if (short_size_ != kLongText)
        return std::string_view(reinterpret_cast<const char*>(this), short_size_);
    return std::string_view(long_text_->Bytes(), long_text_->size);
}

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

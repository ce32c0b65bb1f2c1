/*
 * Stores JSON arrays, objects and values, with each container holding its content in one heap
 * block and an empty container allowed to have none. Object members stay sorted by key, so lookups
 * are binary searches, and inserting or erasing shifts the values, the key ends and the key bytes
 * in step. Values change place as raw bytes, after which the old place is given up without running
 * destructors. Builder uses the same means to turn values and keys gathered by the reader into
 * finished containers in one allocation.
 */
#include "foundation/json_value.h"

#include "foundation/json_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

namespace ovra {

using json_detail::ArrayBlock;
using json_detail::LongText;
using json_detail::ObjectBlock;

namespace {

// Blocks keep their sizes, capacities and key ends in 32 bits, so no count may go beyond this.
constexpr std::size_t kMaxCount = std::numeric_limits<std::uint32_t>::max();

// Throws before narrowing: a count of 0x100000001 would otherwise be stored as 1.
std::uint32_t CheckedCount(std::size_t count, const char* what)
{
    if (count > kMaxCount)
        throw std::length_error(what);
    return static_cast<std::uint32_t>(count);
}

// Moves `count` values' bytes; the sources are left as they are and must not
// be destroyed afterwards (see JsonValue: its bytes may be moved as they are).
void RelocateValues(JsonValue* to, JsonValue* from, std::size_t count) noexcept
{
    // memmove, because InsertAt and erase shift values within one block, where source and target
    // overlap.
    if (count != 0)
        std::memmove(static_cast<void*>(to), static_cast<const void*>(from), count * sizeof(JsonValue));
}

// Keys are a few bytes long, where a call of memcpy costs more than the copy.
void CopyKeyBytes(char* to, const char* from, std::size_t size) noexcept
{
    if (size > 16) {
        std::memcpy(to, from, size);
        return;
    }
    for (std::size_t i = 0; i < size; ++i)
        to[i] = from[i];
}

// Ends the values but keeps their storage, which lets clear and resize go on using the block.
void DestroyValues(JsonValue* values, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
        values[i].~JsonValue();
}

// The capacity is narrowed unchecked here, so callers must pass one that fits 32 bits. The size
// starts at 0 and has to count just the constructed values, since FreeArrayBlock destroys that
// many.
ArrayBlock* NewArrayBlock(std::size_t capacity)
{
    auto* block = static_cast<ArrayBlock*>(AllocateJsonBlock(ArrayBlock::Bytes(capacity)));
    block->size = 0;
    block->capacity = static_cast<std::uint32_t>(capacity);
    return block;
}

void FreeArrayBlock(ArrayBlock* block) noexcept
{
    if (block == nullptr)
        return;
    DestroyValues(block->Values(), block->size);
    // The byte count must match the one used for allocation, so a block's capacity may not be
    // altered during its life.
    ReleaseJsonBlock(block, ArrayBlock::Bytes(block->capacity));
}

ObjectBlock* NewObjectBlock(std::size_t capacity, std::size_t key_capacity)
{
    auto* block = static_cast<ObjectBlock*>(AllocateJsonBlock(ObjectBlock::Bytes(capacity, key_capacity)));
    block->size = 0;
    block->capacity = static_cast<std::uint32_t>(capacity);
    block->key_bytes = 0;
    block->key_capacity = static_cast<std::uint32_t>(key_capacity);
    return block;
}

void FreeObjectBlock(ObjectBlock* block) noexcept
{
    if (block == nullptr)
        return;
    // Only the values need destroying; key ends and key bytes are plain data in the same block.
    DestroyValues(block->Values(), block->size);
    ReleaseJsonBlock(block, ObjectBlock::Bytes(block->capacity, block->key_capacity));
}

}  // namespace

// Arrays ---------------------------------------------------------------------

JsonArray::JsonArray(const JsonArray& other)
{
    // The copy gets room for exactly the elements present; spare capacity is not carried over.
    const std::size_t count = other.size();
    if (count == 0)
        return;
    block_ = NewArrayBlock(count);
    const JsonValue* from = other.data();
    JsonValue* to = block_->Values();
    try {
        // The size rises after each finished copy, so if the next one throws, the handler destroys
        // just those that exist. The handler is needed because a constructor that throws gets no
        // destructor call.
        for (; block_->size < count; ++block_->size)
            new (to + block_->size) JsonValue(from[block_->size]);
    } catch (...) {
        FreeArrayBlock(block_);
        throw;
    }
}

JsonArray& JsonArray::operator=(const JsonArray& other)
{
    // Copying into a local first leaves this array unchanged if the copy throws, and still works
    // when `other` lies inside one of its own elements.
    if (this != &other) {
        JsonArray copy(other);
        *this = std::move(copy);
    }
    return *this;
}

JsonArray& JsonArray::operator=(JsonArray&& other) noexcept
{
    if (this != &other) {
        // The old block goes last: `other` may be an array nested in one of its elements, and must
        // have handed over its block before it is destroyed.
        ArrayBlock* old = block_;
        block_ = other.block_;
        other.block_ = nullptr;
        FreeArrayBlock(old);
    }
    return *this;
}

JsonArray::~JsonArray()
{
    FreeArrayBlock(block_);
}

JsonValue& JsonArray::at(std::size_t index)
{
    if (index >= size())
        throw std::out_of_range("JsonArray::at");
    return data()[index];
}

const JsonValue& JsonArray::at(std::size_t index) const
{
    if (index >= size())
        throw std::out_of_range("JsonArray::at");
    return data()[index];
}

void JsonArray::Grow(std::size_t minimum)
{
    const std::size_t old_capacity = capacity();
    // Capacity at least doubles, with a floor of 4: from 4, a request for 5 gives 8, while a
    // request for 100 gives 100. Halving the limit before doubling keeps the doubled figure within
    // 32 bits, so the check below fails only if the request itself is too large.
    std::size_t capacity = std::max<std::size_t>({minimum, 4, std::min(old_capacity, kMaxCount / 2) * 2});
    CheckedCount(capacity, "JsonArray");
    ArrayBlock* grown = NewArrayBlock(capacity);
    if (block_ != nullptr) {
        RelocateValues(grown->Values(), block_->Values(), block_->size);
        grown->size = block_->size;
        // The elements now live in the new block, so the old one is released without destroying
        // them; doing so would free their payloads twice.
        ReleaseJsonBlock(block_, ArrayBlock::Bytes(old_capacity));
    }
    block_ = grown;
}

void JsonArray::reserve(std::size_t count)
{
    if (count > capacity())
        Grow(CheckedCount(count, "JsonArray"));
}

// Shrinking destroys the tail and keeps the capacity. Growing fills the new places with null
// values, and the size is raised only when they are all constructed.
void JsonArray::resize(std::size_t count)
{
    const std::size_t old_size = size();
    if (count < old_size) {
        DestroyValues(block_->Values() + count, old_size - count);
        block_->size = static_cast<std::uint32_t>(count);
        return;
    }
    if (count == old_size)
        return;
    reserve(count);
    JsonValue* values = block_->Values();
    for (std::size_t i = old_size; i < count; ++i)
        new (values + i) JsonValue();
    block_->size = static_cast<std::uint32_t>(count);
}

// The block is kept, so refilling up to the same capacity needs no allocation.
void JsonArray::clear() noexcept
{
    if (block_ != nullptr) {
        DestroyValues(block_->Values(), block_->size);
        block_->size = 0;
    }
}

void JsonArray::PushBackGrowing(JsonValue&& value)
{
    // Taken out before growing: `value` may be an element of this array, and Grow releases the
    // block it lies in.
    JsonValue taken(std::move(value));
    Grow(size() + 1);
    new (block_->Values() + block_->size) JsonValue(std::move(taken));
    ++block_->size;
}

void JsonArray::push_back(const JsonValue& value)
{
    // Copied first: `value` may be an element of this array.
    JsonValue copy(value);
    push_back(std::move(copy));
}

// The array must not be empty: the size would wrap around, and there may be no block at all.
void JsonArray::pop_back() noexcept
{
    --block_->size;
    block_->Values()[block_->size].~JsonValue();
}

// Objects --------------------------------------------------------------------

JsonObject::JsonObject(const JsonObject& other)
{
    const std::size_t count = other.size();
    if (count == 0)
        return;
    ObjectBlock* from = other.block_;
    // Sized to fit exactly, so the next insertion into the copy has to grow it.
    block_ = NewObjectBlock(count, from->key_bytes);
    std::memcpy(block_->KeyEnds(), from->KeyEnds(), count * sizeof(std::uint32_t));
    std::memcpy(block_->Keys(), from->Keys(), from->key_bytes);
    block_->key_bytes = from->key_bytes;
    JsonValue* to = block_->Values();
    try {
        // Keys are complete before this point, and the size counts finished values only, so the
        // handler can free a partly filled block.
        for (; block_->size < count; ++block_->size)
            new (to + block_->size) JsonValue(from->Values()[block_->size]);
    } catch (...) {
        FreeObjectBlock(block_);
        throw;
    }
}

JsonObject& JsonObject::operator=(const JsonObject& other)
{
    if (this != &other) {
        JsonObject copy(other);
        *this = std::move(copy);
    }
    return *this;
}

JsonObject& JsonObject::operator=(JsonObject&& other) noexcept
{
    if (this != &other) {
        // As with arrays, the old block is freed last because `other` may be an object nested in
        // it.
        ObjectBlock* old = block_;
        block_ = other.block_;
        other.block_ = nullptr;
        FreeObjectBlock(old);
    }
    return *this;
}

JsonObject::~JsonObject()
{
    FreeObjectBlock(block_);
}

// One shared null stands for any absent member, so a returned reference does not tell a missing
// key from a stored null; find does.
const JsonValue& JsonObject::Missing()
{
    static const JsonValue missing;
    return missing;
}

// Returns the index of the first key not less than `key`, or size() if there is none, which is
// also where a new key belongs. With keys a, c, e and a search for d, the range goes from [0,3) to
// [2,3) to [2,2), giving 2. Equality is left for the caller to test.
std::size_t JsonObject::LowerBound(std::string_view key) const noexcept
{
    std::size_t low = 0;
    std::size_t high = size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (json_detail::CompareKeys(block_->Key(middle), key) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

JsonObject::iterator JsonObject::find(std::string_view key) noexcept
{
    const std::size_t index = LowerBound(key);
    // The index is checked first, since size() is a possible answer and has no key to read.
    return index < size() && block_->Key(index) == key ? iterator(this, index) : end();
}

JsonObject::const_iterator JsonObject::find(std::string_view key) const noexcept
{
    const std::size_t index = LowerBound(key);
    return index < size() && block_->Key(index) == key ? const_iterator(this, index) : end();
}

// Members and key bytes grow separately although they share a block: with room for 4 members and
// 32 key bytes, a fifth member that brings the keys to 20 bytes gives 8 and 32. Both limits are
// checked before allocation, so a throw leaves the object as it was.
void JsonObject::Grow(std::size_t members, std::size_t key_bytes)
{
    const std::size_t old_capacity = block_ != nullptr ? block_->capacity : 0;
    const std::size_t old_key_capacity = block_ != nullptr ? block_->key_capacity : 0;
    std::size_t capacity = old_capacity;
    if (members > capacity)
        capacity = std::max<std::size_t>({members, 4, std::min(capacity, kMaxCount / 2) * 2});
    std::size_t key_capacity = old_key_capacity;
    if (key_bytes > key_capacity)
        key_capacity = std::max<std::size_t>({key_bytes, 32, std::min(key_capacity, kMaxCount / 2) * 2});
    CheckedCount(capacity, "JsonObject");
    CheckedCount(key_capacity, "JsonObject keys");
    ObjectBlock* grown = NewObjectBlock(capacity, key_capacity);
    if (block_ != nullptr) {
        RelocateValues(grown->Values(), block_->Values(), block_->size);
        std::memcpy(grown->KeyEnds(), block_->KeyEnds(), block_->size * sizeof(std::uint32_t));
        std::memcpy(grown->Keys(), block_->Keys(), block_->key_bytes);
        grown->size = block_->size;
        grown->key_bytes = block_->key_bytes;
        // Released without destroying the values, which were moved out as bytes.
        ReleaseJsonBlock(block_, ObjectBlock::Bytes(old_capacity, old_key_capacity));
    }
    block_ = grown;
}

// `index` must come from LowerBound for a key that is not present, or the order that lookups rely
// on is lost. The returned null value is for the caller to fill, and the reference lasts only
// until the object next changes its layout.
JsonValue& JsonObject::InsertAt(std::size_t index, std::string_view key)
{
    // A key read out of this very object (a part of one of its keys) would
    // move under our feet: it is copied first.
    const std::less<const char*> before;
    // std::less orders pointers even into unrelated memory, which the built-in comparison does not
    // promise.
    if (block_ != nullptr && !before(key.data(), block_->Keys()) &&
        before(key.data(), block_->Keys() + block_->key_capacity)) {
        const std::string copy(key);
        // The copy lies outside the block, so this calls itself only once.
        return InsertAt(index, copy);
    }
    const std::size_t count = size();
    const std::size_t key_bytes = (block_ != nullptr ? block_->key_bytes : 0) + key.size();
    if (block_ == nullptr || count == block_->capacity || key_bytes > block_->key_capacity)
        Grow(count + 1, CheckedCount(key_bytes, "JsonObject keys"));
    JsonValue* values = block_->Values();
    std::uint32_t* ends = block_->KeyEnds();
    char* keys = block_->Keys();
    // Keys lie end to end without separators, and each starts where the one before it ends.
    // Inserting "bb" at 1 between "a" and "ccc" turns the ends {1,4} into {1,3,6}: "ccc" moves
    // from offset 1 to 3, its end rises by 2, and the new end is 1 + 2.
    const std::uint32_t key_begin = index == 0 ? 0 : ends[index - 1];
    const auto key_size = static_cast<std::uint32_t>(key.size());
    // Make room: the values and key ends after `index` move up one place,
    // the key bytes after the new key's place move up by its length.
    RelocateValues(values + index + 1, values + index, count - index);
    std::memmove(ends + index + 1, ends + index, (count - index) * sizeof(std::uint32_t));
    for (std::size_t i = index + 1; i <= count; ++i)
        ends[i] += key_size;
    // Must run before the new key is written, which would otherwise overwrite the key that
    // follows.
    std::memmove(keys + key_begin + key_size, keys + key_begin, block_->key_bytes - key_begin);
    if (key_size != 0)
        std::memcpy(keys + key_begin, key.data(), key_size);
    ends[index] = key_begin + key_size;
    block_->key_bytes += key_size;
    ++block_->size;
    // Constructed rather than assigned: the slot holds raw storage or leftover bytes of a shifted
    // value, and assigning would free a payload that now belongs to its neighbour.
    return *new (values + index) JsonValue();
}

JsonValue& JsonObject::GetOrInsert(std::string_view key)
{
    const std::size_t index = LowerBound(key);
    if (index < size() && block_->Key(index) == key)
        return block_->Values()[index];
    return InsertAt(index, key);
}

// A null name means the empty key. Other names are cut at the first invalid UTF-8 sequence, so "k"
// followed by byte FF reaches the member "k".
JsonValue& JsonObject::operator[](const char* name)
{
    const std::string_view raw = name != nullptr ? std::string_view(name) : std::string_view();
    if (IsAscii(raw))
        return GetOrInsert(raw);
    return GetOrInsert(MakeJsonString(raw.data(), raw.data() + raw.size()).text);
}

// An existing member keeps its value and the call returns false.
bool JsonObject::Insert(std::string_view key, JsonValue&& value)
{
    const std::size_t index = LowerBound(key);
    if (index < size() && block_->Key(index) == key) {
        // A refused value is consumed too, so the caller's value is moved from whichever way the
        // call ends.
        JsonValue dropped(std::move(value));
        return false;
    }
    // Taken first: `value` may be a member of this object, which the
    // insertion moves.
    JsonValue taken(std::move(value));
    InsertAt(index, key) = std::move(taken);
    return true;
}

// Returns the number of members removed, 0 or 1. Capacity stays as it was.
std::size_t JsonObject::erase(std::string_view key)
{
    const std::size_t index = LowerBound(key);
    const std::size_t count = size();
    if (index == count || block_->Key(index) != key)
        return 0;
    JsonValue* values = block_->Values();
    std::uint32_t* ends = block_->KeyEnds();
    char* keys = block_->Keys();
    const std::uint32_t key_begin = index == 0 ? 0 : ends[index - 1];
    const std::uint32_t key_size = ends[index] - key_begin;
    // Out of the block before it is destroyed: its destruction may not see
    // the object half rebuilt.
    JsonValue removed(std::move(values[index]));
    // The moved-from value is ended here because the next line overwrites its bytes without a
    // destructor call.
    values[index].~JsonValue();
    RelocateValues(values + index, values + index + 1, count - index - 1);
    std::memmove(keys + key_begin, keys + key_begin + key_size, block_->key_bytes - key_begin - key_size);
    // Later ends move down one place and lose the key's length: erasing the middle key from ends
    // {1,3,6} leaves {1,4}.
    for (std::size_t i = index + 1; i < count; ++i)
        ends[i - 1] = ends[i] - key_size;
    block_->key_bytes -= key_size;
    --block_->size;
    return 1;
}

// Resetting key_bytes along with the size matters, as InsertAt adds new key lengths to it.
void JsonObject::clear() noexcept
{
    if (block_ != nullptr) {
        DestroyValues(block_->Values(), block_->size);
        block_->size = 0;
        block_->key_bytes = 0;
    }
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
    // The converted key lives until the lookup returns. The result may refer to a member or the
    // shared null, but must not refer to the key.
    const StringResult key = MakeJsonString(raw.data(), raw.data() + raw.size());
    return lookup(std::string_view(key.text));
}

}  // namespace

// Takes the name as it is; the overload for C strings converts it first and then comes here.
const JsonValue& JsonObject::Member(std::string_view name) const
{
    const std::size_t index = LowerBound(name);
    return index < size() && block_->Key(index) == name ? block_->Values()[index] : Missing();
}

const JsonValue& JsonObject::Member(const char* name) const
{
    return WithJsonKey(name, [this](std::string_view key) -> const JsonValue& { return Member(key); });
}

// Values ---------------------------------------------------------------------

JsonValue::JsonValue(const JsonValue& other)
{
    switch (other.Kind()) {
    case JsonKind::String:
        kind_ = Tag(JsonKind::Null);  // until the text is made
        SetText(other.StringPayload());
        // SetText has already set the kind, and the storage form may differ in nothing the lines
        // below would handle, so this case leaves early.
        return;
    case JsonKind::Array:
        new (&array_) JsonArray(other.array_);
        break;
    case JsonKind::Object:
        new (&object_) JsonObject(other.object_);
        break;
    default:
        // The remaining kinds own no block, so copying u_ is enough.
        u_ = other.u_;
        break;
    }
    kind_ = other.kind_;
}

JsonValue& JsonValue::operator=(const JsonValue& other)
{
    // Copy first: `other` may live inside this value.
    JsonValue copy(other);
    MoveAssign(std::move(copy));
    return *this;
}

// Overwrites the payload without freeing it, so the value must own nothing when this is called.
// Texts up to and including kShortText bytes are stored in the value itself, longer ones in a
// block of their own. short_size_ is either the short length or the marker kLongText, by which
// FreePayload knows that there is a block to release.
void JsonValue::SetText(std::string_view text)
{
    if (text.size() <= kShortText) {
        // All kShortText bytes are written, so a short text never carries
        // stale bytes of an earlier payload along when the value is moved.
        char bytes[kShortText] = {};
        CopyKeyBytes(bytes, text.data(), text.size());
        std::memcpy(static_cast<void*>(this), bytes, kShortText);
        short_size_ = static_cast<std::uint8_t>(text.size());
    } else {
        // Allocated before any field is written, so a throw leaves the value as it was.
        auto* block = static_cast<LongText*>(AllocateJsonBlock(LongText::BlockBytes(text.size())));
        block->size = text.size();
        std::memcpy(block->Bytes(), text.data(), text.size());
        long_text_ = block;
        short_size_ = kLongText;
    }
    kind_ = Tag(JsonKind::String);
}

JsonValue::JsonValue(std::string_view text) : u_(0), kind_(Tag(JsonKind::Null))
{
    SetText(text);
}

// A null pointer makes an empty string, not a null value.
JsonValue::JsonValue(const char* text) : JsonValue(text != nullptr ? std::string_view(text) : std::string_view())
{
}

JsonValue::JsonValue(JsonArray array) noexcept : kind_(Tag(JsonKind::Array))
{
    new (&array_) JsonArray(std::move(array));
}

JsonValue::JsonValue(JsonObject object) noexcept : kind_(Tag(JsonKind::Object))
{
    new (&object_) JsonObject(std::move(object));
}

// Leaves kind_ untouched, so the caller must overwrite the value or end its life afterwards; a
// second call would free the same payload again.
void JsonValue::FreePayload() noexcept
{
    switch (Kind()) {
    case JsonKind::String:
        if (short_size_ == kLongText)
            ReleaseJsonBlock(long_text_, LongText::BlockBytes(long_text_->size));
        break;
    case JsonKind::Array:
        array_.~JsonArray();
        break;
    case JsonKind::Object:
        object_.~JsonObject();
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
        // The upper bound is exclusive because 2^63 itself does not fit the signed type, and
        // converting it would be undefined.
        if (x >= -two63 && x < two63)
            return JsonValue(static_cast<std::int64_t>(x));  // -0.0 becomes 0
        if (x >= 0 && x < two64)
            return JsonValue(static_cast<std::uint64_t>(x));
    }
    return JsonValue(x);
}

// The text is copied, not adopted, because values keep long texts in their own blocks. The source
// is emptied so that it looks moved from.
JsonValue JsonValue::FromString(std::string&& text)
{
    JsonValue value(std::string_view{text});
    text.clear();
    return value;
}

// Takes the bytes without a UTF-8 check, unlike FromText.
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

// Invalid input is cut, not refused: the error code is dropped, so "ab", byte FF, "cd" gives the
// string "ab".
JsonValue JsonValue::FromText(std::string_view utf8)
{
    if (IsAscii(utf8))
        return JsonValue(utf8);
    return JsonValue(MakeJsonString(utf8.data(), utf8.data() + utf8.size()).text);
}

const JsonValue& JsonValue::Null()
{
    static const JsonValue null;
    return null;
}

// A short text is viewed inside this value itself, so the view ends when the value is moved,
// changed or destroyed. Other kinds give an empty view, the same as an empty string.
std::string_view JsonValue::GetString() const noexcept
{
    return IsString() ? StringPayload() : std::string_view();
}

// Any other kind yields a shared empty array, so callers can loop over the result without testing
// the kind.
const JsonArray& JsonValue::GetArray() const noexcept
{
    static const JsonArray empty;
    return IsArray() ? array_ : empty;
}

const JsonObject& JsonValue::GetObject() const noexcept
{
    static const JsonObject empty;
    return IsObject() ? object_ : empty;
}

// A value that is not an object answers like an object without the member, so lookups can be
// chained through absent levels.
const JsonValue& JsonValue::Member(std::string_view name) const
{
    if (!IsObject())
        return Null();
    return object_.Member(name);
}

const JsonValue& JsonValue::Member(const char* name) const
{
    if (!IsObject())
        return Null();
    return object_.Member(name);
}

}  // namespace ovra

// The reader's builder --------------------------------------------------------

namespace ovra::json_detail {

// Reset comes first because SetText does not free an earlier payload. `text` must therefore not
// point into `target`.
void Builder::SetText(JsonValue& target, std::string_view text)
{
    target.Reset();
    target.SetText(text);
}

// Takes over the values as bytes, so on return the caller must forget them without destroying
// them. The block is allocated before anything is moved or `target` is reset, so a throw leaves
// both as they were.
void Builder::SetArray(JsonValue& target, JsonValue* values, std::size_t count)
{
    JsonArray array;
    if (count != 0) {
        array.block_ = NewArrayBlock(CheckedCount(count, "JsonArray"));
        RelocateValues(array.block_->Values(), values, count);
        array.block_->size = static_cast<std::uint32_t>(count);
    }
    target.Reset();
    new (&target.array_) JsonArray(std::move(array));
    target.kind_ = JsonValue::Tag(JsonKind::Array);
}

// The keys must come out sorted, either as read with a null `order` or through it, because
// LowerBound depends on that and nothing here checks it. `total_key_bytes` has to cover the keys
// that are taken. As in SetArray, the values' bytes are taken over and must not be destroyed by
// the caller.
void Builder::SetObject(JsonValue& target, JsonValue* values, const PendingKey* keys, const char* key_bytes,
                        const std::uint32_t* order, std::size_t count, std::size_t total_key_bytes)
{
    JsonObject object;
    if (count != 0) {
        ObjectBlock* block =
            NewObjectBlock(CheckedCount(count, "JsonObject"), CheckedCount(total_key_bytes, "JsonObject keys"));
        object.block_ = block;
        JsonValue* to_values = block->Values();
        std::uint32_t* ends = block->KeyEnds();
        char* to_keys = block->Keys();
        std::uint32_t end = 0;
        if (order == nullptr) {
            // In key order as read: the keys lie side by side already.
            RelocateValues(to_values, values, count);
            // Copying starts at the first key's offset, as these keys need not begin at the start
            // of the shared buffer.
            std::memcpy(to_keys, key_bytes + keys[0].offset, total_key_bytes);
            // The ends are running sums: key sizes 2, 3, 1 give 2, 5, 6.
            for (std::size_t i = 0; i < count; ++i)
                ends[i] = end += keys[i].size;
        } else {
            // order[i] names the source of place i. With order {2,0,1} and key sizes {3,1,2}, the
            // third value comes first and the ends are 2, 5, 6.
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint32_t from = order[i];
                std::memcpy(static_cast<void*>(to_values + i), static_cast<const void*>(values + from),
                            sizeof(JsonValue));
                CopyKeyBytes(to_keys + end, key_bytes + keys[from].offset, keys[from].size);
                ends[i] = end += keys[from].size;
            }
        }
        block->size = static_cast<std::uint32_t>(count);
        block->key_bytes = end;
    }
    // Only now is the old content dropped; the kind is set last, once the new object is in place.
    target.Reset();
    new (&target.object_) JsonObject(std::move(object));
    target.kind_ = JsonValue::Tag(JsonKind::Object);
}

}  // namespace ovra::json_detail

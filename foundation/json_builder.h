#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/json_value.h"

namespace ovra::json_detail {

// Where a key of an object being read lies in the reader's key bytes.
struct PendingKey {
    std::uint32_t offset;
    std::uint32_t size;
};

// The reader's way to set a value it has read in full, each container in
// one allocation of its final size. The values handed over are moved as
// bytes: afterwards the caller treats their places as raw memory.
struct Builder {
    static void SetText(JsonValue& target, std::string_view text);
    // Target becomes an Array of values[0 .. count).
    static void SetArray(JsonValue& target, JsonValue* values, std::size_t count);
    // Target becomes an Object of the members values[i] with key keys[i]
    // (bytes at key_bytes + offset), i taken from `order` (nullptr: 0 .. count
    // in turn), which must list them in key order without a key twice.
    static void SetObject(JsonValue& target, JsonValue* values, const PendingKey* keys, const char* key_bytes,
                          const std::uint32_t* order, std::size_t count, std::size_t total_key_bytes);
};

}  // namespace ovra::json_detail

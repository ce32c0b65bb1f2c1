#pragma once

#include <cstdint>
#include <istream>
#include <iterator>
#include <string_view>

#include "foundation/json_value.h"

namespace ovra {

// How many arrays and objects may be open at once, and how many are open
// around the value being read. Every caller passes {512, 0}.
struct JsonDepthLimit {
    std::uint32_t max_depth = 512;
    std::uint32_t depth = 0;
};

struct JsonParseResult {
    JsonValue value;
    int error = 0;  // 0 success, 1 any failure
};

// Reads one JSON value from the start of the text. Lenient where servers and
// old files are: text after the value is ignored, numbers may carry leading
// zeros, "-.5", a trailing '.' or exponent marker; integers beyond 64 bits and
// out-of-range exponents become doubles (infinity or zero); raw control
// characters may stand in strings; of repeated keys the first wins. Strict
// elsewhere: only TAB, LF, CR and SPACE are whitespace (no BOM), no NaN or
// Infinity, no invalid UTF-8, nesting at most limit.max_depth.
// On failure the value holds what was built before the fault.
JsonParseResult ParseJson(std::string_view text, JsonDepthLimit limit = {});

using JsonInputIterator = std::istreambuf_iterator<char>;

// The same reader over a stream buffer. Only bytes the value takes are
// consumed: the byte that ended a number stays in the stream.
JsonParseStep<JsonInputIterator> ParseJsonValue(JsonInputIterator first, JsonInputIterator last,
                                                JsonDepthLimit* limit, JsonValue& target);

struct JsonReadTarget {
    JsonValue* value;
    JsonDepthLimit limit;
};

// Reads one value from the stream's buffer (no sentry, no skipping of the
// stream's own). A failure sets failbit, plus badbit when the stream has no
// buffer; the stream's exception mask applies.
std::istream& ReadJsonFromStream(std::istream& stream, JsonReadTarget target);
inline std::istream& operator>>(std::istream& stream, JsonReadTarget target)
{
    return ReadJsonFromStream(stream, target);
}

}  // namespace ovra

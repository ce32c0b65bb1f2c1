#pragma once

#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>

#include "foundation/json_value.h"

namespace ovra {

// {0, 0} is the compact layout every caller uses: no whitespace at all. A
// non-zero step puts each member on its own line, `indent` spaces before the
// closing bracket and `indent + step` before each member.
struct JsonLayout {
    std::uint32_t indent = 0;
    std::uint32_t step = 0;
};

// The value as 7-bit ASCII JSON text: members in key-byte order, every other
// character escaped, doubles as "%.17g" in the C locale. A non-finite double
// or a string that is not valid UTF-8 anywhere fails the whole write: an
// empty text and error 1.
StringResult DumpJson(const JsonValue& value, JsonLayout layout = {});
StringResult DumpJson(const JsonObject& object, JsonLayout layout = {});

using JsonOutputIterator = std::ostreambuf_iterator<char>;

// The same bytes through a stream buffer. Bytes written before a failure stay
// written; a refused byte only sets the iterator's failed flag.
JsonParseStep<JsonOutputIterator> WriteJsonValue(JsonOutputIterator out, JsonLayout* layout,
                                                 const JsonValue& value);

// Writes compactly to the stream's buffer; a write error or a refused byte
// sets failbit (plus badbit without a buffer), under the exception mask.
std::ostream& WriteJsonToStream(std::ostream& stream, const JsonValue& value);
inline std::ostream& operator<<(std::ostream& stream, const JsonValue& value)
{
    return WriteJsonToStream(stream, value);
}

// One code point as JSON string content: short escapes for \b \t \n \f \r,
// the quote and the backslash; \uXXXX (upper-case, surrogate pairs above
// U+FFFF) for anything else outside 32..126. Error 1 above U+10FFFF.
int EscapeJsonCodePoint(char32_t cp, std::string& out);

// Four upper-case hexadecimal digits, most significant first.
void WriteJsonHex4(std::uint32_t value, std::string& out);

}  // namespace ovra

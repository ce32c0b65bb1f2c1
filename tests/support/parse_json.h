#pragma once

#include "foundation/json_reader.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace ovra::test {

// Parses a JSON text a test wrote itself: a parse error fails the test and
// names the text, and the (empty) value is returned so the test goes on.
inline JsonValue ParseJsonOrFail(std::string_view text)
{
    JsonParseResult parsed = ParseJson(text);
    EXPECT_EQ(parsed.error, 0) << text;
    return std::move(parsed.value);
}

}  // namespace ovra::test

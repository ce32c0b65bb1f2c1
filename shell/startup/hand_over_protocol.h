#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// What travels over the hand-over socket. A request is one line: the message
// number in decimal and "\n" ("30018\n"). Once the message has been handled
// the listener answers with its result, "0\n", and closes. A connection that
// ends without a request is a hand-over without a file: the listener brings
// its frame up.

// A request line longer than this (with its "\n") is not one.
inline constexpr std::size_t kHandOverMaxLine = 16;
inline constexpr std::string_view kHandOverAnswer = "0\n";

std::string HandOverRequest(unsigned message);

// The message of a request line (without its "\n"): only 30017 and 30018 are
// taken; anything else is nullopt.
std::optional<unsigned> ParseHandOverRequest(std::string_view line);

}  // namespace ovra

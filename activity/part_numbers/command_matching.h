#pragma once

#include <optional>
#include <string_view>

namespace ovra {

// Matching of configured command texts in text received from machines: byte
// for byte, case-sensitive; an empty command never matches.

// With `at_start`, whether `text` begins with `command`; otherwise whether
// `command` occurs anywhere in it. No command character: false.
bool MatchCommandChar(std::string_view text, std::optional<char> command, bool at_start);
bool MatchCommandText(std::string_view text, std::string_view command, bool at_start);

// The argument after `command`, up to the first `terminator` after it (all of
// the rest when the terminator is empty or absent). Searched anywhere, a
// terminator that already occurs before the command leaves the rest uncut.
// The result views `text`.
std::optional<std::string_view> CommandArgument(std::string_view text, std::string_view command, bool at_start,
                                                std::string_view terminator);

}  // namespace ovra

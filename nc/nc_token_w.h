#pragma once

// The editor's UTF-16 view of the NC block tokenizer: the wide instantiation of
// the one tokenizer template, with white space skipped, and the value parsers
// every editor tool uses on a token.

#include "nc/nc_tokenizer.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ovra {

using NcTokenW = BasicNcToken<char16_t>;

// Clears `tokens` and fills it with the line's tokens; white space between
// tokens is never a token. With `blockSkip` a "/" starts a block-skip token
// that runs to the end of the line.
void TokenizeNcBlockW(std::vector<NcTokenW>& tokens, std::u16string_view line, bool blockSkip);

// One address word at the start of `text` (an address character); an empty
// `inner` means no value follows the letter.
NcTokenW ScanNcWordW(std::u16string_view text);

// The value of a token's `inner`, read as the C library reads numbers from the
// start of a text (trailing characters ignored, one leading '+' skipped);
// nothing when no digit converts or the value is out of range.
std::optional<std::int32_t> ParseTokenInt(const NcTokenW& token);
std::optional<std::int64_t> ParseTokenSignedInt(const NcTokenW& token);
std::optional<float> ParseTokenFloat(const NcTokenW& token);
std::optional<double> ParseTokenDouble(const NcTokenW& token);

}  // namespace ovra

#pragma once

#include "machines/config/remote_request_settings.h"
#include "nc/nc_tokenizer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovra {

// Rewrites the comments and program names of one NC block by the settings'
// comment style (`value_c`) and program-name style (`value_p`); both 0 leave
// the block as it is. `tokens` is scratch storage the caller keeps for a whole
// file; afterwards it holds the tokens of the block as it was before the
// rewrite. When the block was rewritten their views are emptied (they would
// point into the replaced text); kinds and offsets stay.
void RestyleNcBlock(std::string& block, const RemoteRequestSettings& settings, std::vector<NcToken>& tokens);

// The per-line edits of a program transfer, in this order: upper case
// (`flag_3`; ASCII a-z only), replacement of `text_14` by `text_15`
// (non-overlapping, left to right), and for the plain-text formats 14 and 15
// `RestyleNcBlock`.
void FilterTransferLine(std::string& line, const RemoteRequestSettings& settings, std::uint8_t format,
                        std::vector<NcToken>& tokens);

}  // namespace ovra

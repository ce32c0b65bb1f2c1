/*
 * Edits program lines one at a time for a transfer. FilterTransferLine runs its steps on the same
 * string, so each sees the result of the one before: once flag_3 has raised the case, a text_14
 * with lower-case letters finds no match. Restyling comes last and rebuilds the line from its
 * tokens.
 */
#include "activity/transfers/transfer_line_filter.h"

namespace ovra {

void RestyleNcBlock(std::string& block, const RemoteRequestSettings& settings, std::vector<NcToken>& tokens)
{
    // Tokenizing comes before the early return because callers read the token kinds even when no
    // style is set.
    TokenizeNcBlock(tokens, block, NcTokenOptions{});
    if (settings.value_p == 0 && settings.value_c == 0) return;
    std::string rewritten;
    rewritten.reserve(block.size() + 2);
    for (const NcToken& token : tokens) {
        if (token.kind == nc_kind::kComment) {
            AppendRestyledComment(rewritten, token, settings.value_c);
        } else if (token.kind == nc_kind::kProgramName) {
            AppendRestyledProgramName(rewritten, token, settings.value_p);
        } else {
            rewritten.append(token.text);
        }
    }
    block = std::move(rewritten);
    // The views pointed into the text just replaced; callers still read the
    // kinds (is there a comment on this line?), never the old text.
    for (NcToken& token : tokens) token.text = token.inner = std::string_view();
}

namespace {

// The search resumes behind each match in the old text, so inserted text is not searched again:
// "A" to "AA" turns "BAB" into "BAAB" and ends. An empty `from` would match without advancing and
// loop forever, which is why the caller tests text_14 first.
void ReplaceAll(std::string& line, const std::string& from, const std::string& to)
{
    std::size_t position = line.find(from);
    if (position == std::string::npos) return;
    std::string replaced;
    replaced.reserve(line.size());
    std::size_t done = 0;
    while (position != std::string::npos) {
        replaced.append(line, done, position - done);
        replaced.append(to);
        done = position + from.size();
        position = line.find(from, done);
    }
    replaced.append(line, done, std::string::npos);
    line = std::move(replaced);
}

}  // namespace

void FilterTransferLine(std::string& line, const RemoteRequestSettings& settings, std::uint8_t format,
                        std::vector<NcToken>& tokens)
{
    if (settings.flag_3 != 0) {
        for (char& c : line) c = NcToUpper(c);
    }
    if (!settings.text_14.empty()) ReplaceAll(line, settings.text_14, settings.text_15);
    if (format == 14 || format == 15) RestyleNcBlock(line, settings, tokens);
}

}  // namespace ovra

// Arbitrary bytes through the NC block tokenizer and the readers of received
// programs. Tokenizer: with blank runs kept, the token texts must rebuild the
// block exactly and every view must lie inside it; the wide instantiation must
// produce the same kinds and offsets for the same units. Typed elements and
// Mazatrol blocks: no crash, no read past the end, texts within their limits.
#include "activity/transfers/mazatrol.h"
#include "activity/transfers/program_element.h"
#include "nc/nc_tokenizer.h"

#include <sstream>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Walks the tokens in order, with position holding the end of the previous one. Both character
// types go through the same checks, so the byte run and the wide run are held to one rule.
template <class CharT>
void CheckTokens(const std::vector<ovra::BasicNcToken<CharT>>& tokens, std::basic_string_view<CharT> block,
                 bool skip_blanks)
{
    std::size_t position = 0;
    for (const auto& token : tokens) {
        // Compares addresses, not characters: a token holding a copy of the right text would still
        // abort. An offset below position means that two tokens overlap.
        if (token.text.empty() || token.offset < position || token.text.data() != block.data() + token.offset ||
            token.offset + token.text.size() > block.size()) {
            std::abort();
        }
        // An empty inner view must still point into its token, since its address is compared
        // whatever its length.
        if (token.inner.data() < token.text.data() ||
            token.inner.data() + token.inner.size() > token.text.data() + token.text.size()) {
            std::abort();
        }
        // With blanks skipped, gaps between tokens are allowed and what lies in them is not
        // checked. With blanks kept, each token must start where the last one ended.
        if (!skip_blanks && token.offset != position) std::abort();
        position = token.offset + token.text.size();
    }
    if (!skip_blanks && position != block.size()) std::abort();
}

void FuzzElements(std::string_view bytes, ovra::TransferFormat format)
{
    std::istringstream in{std::string(bytes)};
    ovra::PositionElementStream(in, format);
    ovra::ProgramElement element;
    ovra::MazatrolProgramInfo info(0);
    std::size_t count = 0;
    while (ovra::ReadTypedElement(in, element, format)) {
        if (element.kind > ovra::kElementStart) std::abort();
        // Elements of unknown kind are exempt from the 128-character limit.
        if (element.kind != ovra::kElementUnknown && element.text.size() > 128) std::abort();
        info.Feed(element);
        // Turns an endless loop into an abort: 10 bytes may give 11 elements, and the twelfth
        // aborts.
        if (++count > bytes.size() + 1) std::abort();  // every element consumes input
    }
    (void)info.ProgramName();
    for (std::size_t k = 0; k < 10; ++k) (void)info.WorkNumber(k);

    // Up to 200 characters, so the block can be longer than the 128 allowed to a recognised
    // element read above.
    ovra::ProgramElement block{ovra::kElementLine, std::string(bytes.substr(0, 200))};
    for (ovra::MazatrolModel model = 0; model <= 15; ++model) {
        (void)ovra::ReadMazatrolProgramName(block, model);
        // A fresh copy for each model, so one model's edit never feeds the next.
        ovra::ProgramElement copy = block;
        if (ovra::SetMazatrolWorkNumber(copy, model, static_cast<std::uint32_t>(bytes.size()), bytes.size() % 10)) {
            // A work number is written over existing characters, so success must leave the length
            // unchanged.
            if (copy.text.size() != block.text.size()) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    // The low four bits give the format, and the lowest two also set the tokenizer options below:
    // a first byte of 3 means format 3 with both options on.
    FuzzElements(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
                 static_cast<ovra::TransferFormat>(data[0] % 16));
    const bool skip_blanks = (data[0] & 1) != 0;
    const bool block_delete = (data[0] & 2) != 0;
    const std::string_view block(reinterpret_cast<const char*>(data) + 1, size - 1);
    const ovra::NcTokenOptions options{.skip_blanks = skip_blanks, .block_delete = block_delete};

    std::vector<ovra::NcToken> tokens;
    ovra::TokenizeNcBlock(tokens, block, options);
    CheckTokens(tokens, block, skip_blanks);

    // The same bytes as UTF-16 units (Latin-1 widening) tokenize alike.
    std::u16string wide_units;
    // Without the cast, a platform with signed char would widen 0xE9 to 0xFFE9 instead of 0x00E9.
    for (const char c : block) wide_units.push_back(static_cast<unsigned char>(c));
    std::vector<ovra::BasicNcToken<char16_t>> wide_tokens;
    ovra::TokenizeNcBlock(wide_tokens, std::u16string_view(wide_units), options);
    CheckTokens(wide_tokens, std::u16string_view(wide_units), skip_blanks);
    // Must come before the loop, which indexes both lists by the narrow count.
    if (wide_tokens.size() != tokens.size()) std::abort();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (wide_tokens[i].kind != tokens[i].kind || wide_tokens[i].offset != tokens[i].offset ||
            wide_tokens[i].text.size() != tokens[i].text.size() ||
            wide_tokens[i].inner.size() != tokens[i].inner.size()) {
            std::abort();
        }
    }

    std::string_view cursor = block;
    while (!cursor.empty()) {
        const unsigned char c = static_cast<unsigned char>(cursor[0]);
        if ((c >= 'A' && c <= 'Z') || c == '$' || c == ':') {
            const std::size_t before = cursor.size();
            const ovra::NcToken word = ovra::ScanNcWord(cursor);
            // The scan must shorten the cursor, or this loop would never end.
            if (cursor.size() >= before) std::abort();
            if (word.text.size() != before - cursor.size()) std::abort();
        } else {
            cursor.remove_prefix(1);
        }
    }
    return 0;
}

#pragma once

// The floor of the editor tools that read every word of a program: each line
// tokenized once with TextLine::Tokenize, as every such tool must at least.

#include "nc/nc_token_w.h"
#include "nc/text_edit_document.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

namespace ovra::bench {

// Times tokenizing every line of `document` with block skip on.
inline void TokenizeEveryLine(benchmark::State& state, const TextEditDocument& document)
{
    std::vector<NcTokenW> tokens;
    std::u16string scratch;
    for (auto _ : state) {
        std::size_t count = 0;
        for (const TextLine line : document.Lines()) {
            line.Tokenize(tokens, true, scratch);
            count += tokens.size();
        }
        benchmark::DoNotOptimize(count);
    }
}

}  // namespace ovra::bench

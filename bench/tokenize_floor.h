#pragma once

// The floors of the editor tools that read every word of a program: each line
// tokenized once with TextLine::Tokenize, as every such tool must at least,
// and for the tools that write a new program text, that text written out.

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

// Times writing every line of `document` into one new text of the
// program's size: what any rewrite of the whole program costs besides
// tokenizing. Where fresh memory is slow to touch (a virtual machine), this
// alone can exceed the tokenizing floor.
inline void CopyEveryLine(benchmark::State& state, const TextEditDocument& document)
{
    for (auto _ : state) {
        std::size_t size = 0;
        for (const TextLine line : document.Lines())
            size += line.text.size() + 1;
        std::u16string text;
        text.reserve(size + size / 4);
        for (const TextLine line : document.Lines()) {
            line.text.AppendTo(text);
            text.push_back(u'\n');
        }
        benchmark::DoNotOptimize(text.data());
    }
}

}  // namespace ovra::bench

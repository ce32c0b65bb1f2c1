#pragma once

#include "foundation/time_ticks.h"
#include "machines/production/cycle_standard.h"
#include "nc/nc_tokenizer.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovra {

// A duration as "HH<sep>MM<sep>SS" of whole seconds (truncated toward zero),
// one day itself included; longer durations give "--<sep>--<sep>--".
std::string FormatTickDuration(std::int64_t ticks, char separator);

// The pieces between commas, empty ones included, except that an empty piece
// after the last comma is dropped; an empty text gives none. The views point
// into `text`, which must outlive them.
std::vector<std::string_view> SplitAtCommas(std::string_view text);

// Whether any token is a parenthesised comment.
bool HasCommentToken(std::span<const NcToken> tokens);

// Whether the standard drops a cycle of this length from counting (below its
// ignore-below or beyond its ignore-above limit).
bool IsIgnoredCycle(const CycleStandard& standard, Ticks duration);

}  // namespace ovra

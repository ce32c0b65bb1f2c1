#pragma once

#include "machines/production/cycle_standard.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace ovra {

// Seconds from a time written in a part-number text: decimal minutes when
// `minutes` is set (x 60, truncated after adding 0.1 so that "1.5" is 90
// rather than 89), else a plain integer. Text that is no number reads 0;
// values beyond 32 bits saturate.
std::int32_t ParseCycleTimeTextNarrow(bool minutes, std::string_view text);

// A decimal number as atof reads it (leading blanks, optional sign); 0 when
// the text does not start with one, never infinite or NaN.
double ParseDecimalLead(std::string_view text);

// The value of a part look-up line applied by the standard's mode; the
// multiplier is stored first (below 2 stores 1). The ignore limits stay.
void ApplyLookupTime(CycleStandard& standard, std::string_view value, std::int32_t multiplier);

// Applies the first line of a "_MLOOKUP.TXT" file whose part field equals
// the standard's part number exactly ("part,time[,multiplier]"). A missing
// or unreadable file changes nothing.
void ReadPartLookupFile(CycleStandard& standard, const std::filesystem::path& path);

}  // namespace ovra

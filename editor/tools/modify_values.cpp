/*
 * Turns the texts of a row into a checked operation, operand and number of decimals, and applies
 * such rows to the address words of a line range. ReadModifyValuesRow reports bad input as an
 * Invalid row, which the table can hold and HasInvalidRow finds. ModifyValues looks up each
 * token's kind in the table, computes the new value and appends the new word for the shared walk
 * in RewriteTokensInRange. The document is only read here; putting the result back is left to the
 * caller.
 */
#include "editor/tools/modify_values.h"

#include "foundation/checked_parse.h"
#include "nc/nc_token_w.h"
#include "nc/text_edit_document.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <locale.h>
#include <string>

namespace ovra {

namespace {

// The C locale, so that a decimal-comma user locale never changes how an
// operand reads.
locale_t CNumberLocale()
{
    // Created once, on first use, and never freed. It is null when newlocale fails, and
    // WholeTextNumber then falls back to plain strtod.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The text as ASCII bytes; nothing for a text with any other character,
// which no number contains.
std::optional<std::string> AsciiText(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t unit : text) {
        // NUL is refused as well, because strtod would take it for the end of the text.
        if (unit == 0 || unit >= 0x80)
            return std::nullopt;
        bytes.push_back(static_cast<char>(unit));
    }
    return bytes;
}

// The whole text as one number, read like the C library's strtod; nothing
// when the text is empty or the conversion stops before its end.
std::optional<double> WholeTextNumber(std::u16string_view text)
{
    const std::optional<std::string> bytes = AsciiText(text);
    if (!bytes || bytes->empty())
        return std::nullopt;
    const char* const first = bytes->c_str();
    char* end = nullptr;
    const locale_t c_locale = CNumberLocale();
    const double value = c_locale != nullptr ? strtod_l(first, &end, c_locale) : std::strtod(first, &end);
    // strtod skips leading blanks but not trailing ones: for "1 " it stops after one of two bytes,
    // so the text is refused.
    if (end != first + bytes->size())
        return std::nullopt;
    return value;
}

ModifyOperation OperationFromText(std::u16string_view text)
{
    if (text.empty())
        return ModifyOperation::Invalid;
    switch (text.front()) {
    case u'a':
    case u'A': return ModifyOperation::Add;
    case u'd':
    case u'D': return ModifyOperation::Divide;
    case u'm':
    case u'M': return ModifyOperation::Multiply;
    case u's':
    case u'S': return ModifyOperation::Subtract;
    default: return ModifyOperation::Invalid;
    }
}

std::int32_t DecimalsFromText(std::u16string_view text)
{
    const std::optional<std::string> bytes = AsciiText(text);
    // A character outside ASCII gives 0 decimals instead of refusing the row; "7" is held to 5.
    const std::int32_t decimals = bytes ? ParseInt32(*bytes).value : 0;
    return std::clamp<std::int32_t>(decimals, 0, kMaxModifyDecimals);
}

}  // namespace

void ModifyValuesTable::Set(char16_t letter, const ModifyValuesRow& row)
{
    if (letter < u'A' || letter > u'Z')
        return;
    std::optional<ModifyValuesRow>& slot = rows_[static_cast<std::size_t>(letter - u'A')];
    // Only a new letter counts: setting X twice replaces the row and leaves the count at 1, which
    // empty() relies on.
    if (!slot)
        ++count_;
    slot = row;
}

const ModifyValuesRow* ModifyValuesTable::Find(char32_t letter) const
{
    if (letter < U'A' || letter > U'Z')
        return nullptr;
    const std::optional<ModifyValuesRow>& slot = rows_[static_cast<std::size_t>(letter - U'A')];
    // The pointer leads into the table itself, so it must not be used after the table is gone.
    return slot ? &*slot : nullptr;
}

bool ModifyValuesTable::HasInvalidRow() const
{
    return std::any_of(rows_.begin(), rows_.end(), [](const std::optional<ModifyValuesRow>& row) {
        return row && row->operation == ModifyOperation::Invalid;
    });
}

ModifyValuesRow ReadModifyValuesRow(std::u16string_view operand, std::u16string_view operation,
                                    std::u16string_view decimals)
{
    const std::optional<double> value = WholeTextNumber(operand);
    // A complete conversion is not enough: strtod also reads "inf" and "nan", and turns "1e999"
    // into infinity.
    if (!value || !std::isfinite(*value))
        return ModifyValuesRow{};
    ModifyValuesRow row{OperationFromText(operation), *value, DecimalsFromText(decimals)};
    // The comparison is true for -0 as well, so "-0" is refused as a divisor too.
    if (row.operation == ModifyOperation::Divide && row.operand == 0)
        return ModifyValuesRow{};
    return row;
}

double ApplyModifyOperation(double value, const ModifyValuesRow& row)
{
    switch (row.operation) {
    case ModifyOperation::Multiply: return value * row.operand;
    case ModifyOperation::Divide: return value / row.operand;
    case ModifyOperation::Add: return value + row.operand;
    case ModifyOperation::Subtract: return value - row.operand;
    case ModifyOperation::Invalid: break;
    }
    return value;
}

RewriteResult ModifyValues(const TextEditDocument& document, const RewriteRange& range,
                           const ModifyValuesTable& table, bool blockSkip)
{
    // One buffer serves all words of the walk, so it has to be cleared before each number is
    // formatted.
    fmt::memory_buffer number;
    return RewriteTokensInRange(document, range, blockSkip, [&](const NcTokenW& token, std::u16string& out) {
        const ModifyValuesRow* row = table.Find(token.kind);
        if (row == nullptr)
            return TokenAction::Copy;
        double value = 0;
        ReadTokenValue(token, value);   // a value that does not convert counts as 0
        const double result = ApplyModifyOperation(value, *row);
        // Two finite numbers can still overflow, as 1e300 times 1e10 does. One such word aborts
        // the whole range, so no partly changed text comes back.
        if (!std::isfinite(result))
            return TokenAction::Abort;
        number.clear();
        // X10 divided by 4 with 3 decimals becomes X2.500. The decimals are clamped again because
        // Set takes rows that did not pass through ReadModifyValuesRow, and fmt throws on a
        // negative precision.
        fmt::format_to(std::back_inserter(number), "{:.{}f}", result,
                       std::clamp<std::int32_t>(row->decimals, 0, kMaxModifyDecimals));
        out.push_back(static_cast<char16_t>(token.kind));
        out.append(number.begin(), number.end());
        return TokenAction::Replaced;
    });
}

}  // namespace ovra

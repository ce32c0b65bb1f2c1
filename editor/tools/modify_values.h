#pragma once

// "Modify Values": the value of every address word of chosen letters is
// multiplied, divided, increased or decreased by an operand and written back
// as the letter followed by the result with a fixed number of decimals.
// Qt-free; the dialog (text_edit_modify_values_dialog.h) reads its rows and
// applies the result to the document.

#include "editor/tools/line_range_rewrite.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ovra {

class TextEditDocument;

// The letters of the dialog's rows, top to bottom.
inline constexpr std::array<char16_t, 9> kModifyLetters = {u'X', u'Y', u'Z', u'I', u'J', u'K', u'F', u'S', u'R'};

// The most decimals the dialog's lists offer.
inline constexpr int kMaxModifyDecimals = 5;

enum class ModifyOperation : std::int32_t {
    Invalid = 0,
    Multiply = 1,
    Divide = 2,
    Add = 3,
    Subtract = 4,
};

// One checked row of the dialog.
struct ModifyValuesRow {
    ModifyOperation operation = ModifyOperation::Invalid;
    double operand = 0;
    std::int32_t decimals = 0;   // places written after the point, 0-5
};

// The rows that take part, by address letter ('A'-'Z'); a letter at most once.
class ModifyValuesTable {
public:
    void Set(char16_t letter, const ModifyValuesRow& row);
    const ModifyValuesRow* Find(char32_t letter) const;
    bool empty() const { return count_ == 0; }
    // True when some row has operation Invalid.
    bool HasInvalidRow() const;

private:
    std::array<std::optional<ModifyValuesRow>, 26> rows_{};
    int count_ = 0;
};

// A row from the dialog's texts. The operand must convert as a whole, as the
// C library's string-to-double conversion reads it ("1e2", " 1" and "0x10"
// do; "", "1 " and "12ab" do not), and must be a finite number; a division
// by 0 is refused too, so that no "inf" or "nan" is ever written into a
// program. The operation goes by its first letter (a, d, m or s, any case);
// decimals are the base-10 integer the text starts with (0 when none),
// held to 0-5. A refused row has operation Invalid, operand 0, decimals 0.
ModifyValuesRow ReadModifyValuesRow(std::u16string_view operand, std::u16string_view operation,
                                    std::u16string_view decimals);

// value op operand, the value on the left.
double ApplyModifyOperation(double value, const ModifyValuesRow& row);

// Rebuilds the range's lines: every address word of a letter in the table
// becomes the letter followed by "{:.{}f}" of its value (0 when it does not
// convert) after the row's operation. Aborted when a result is not a finite
// number; the program must then stay as it is.
RewriteResult ModifyValues(const TextEditDocument& document, const RewriteRange& range,
                           const ModifyValuesTable& table, bool blockSkip);

}  // namespace ovra

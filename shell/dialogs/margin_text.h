#pragma once

#include <string>
#include <string_view>

namespace ovra {

// A page margin (inches) as its edit shows it: the shortest decimal text that
// reads back to the same float (1.0 is "1", 0.75 "0.75", 0.1f "0.1").
// Negative zero shows as "0"; a margin that is not finite (only a damaged
// file gives one) as "0".
std::string FormatMarginText(float margin);

// A margin edit's text as a number: the decimal number at its start after
// any white space ("0.5 in" is 0.5). 0 when the text does not start with
// one: letters, "nan", "inf", a hexadecimal form, or a number beyond the
// float range such as "1e999". "-0" reads as 0.
float ReadMarginText(std::string_view text);

}  // namespace ovra

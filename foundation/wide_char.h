#pragma once

namespace ovra {

// Character class and case of one UTF-16 code unit, as the C library answers
// them in the C.UTF-8 locale. A locale object is used instead of the global
// locale, so whatever locale the process or Qt sets never changes what the
// NC editor treats as a blank or how it folds case.
bool IsWideSpace(int ch);
int ToLowerWide(int ch);
int ToUpperWide(int ch);

}  // namespace ovra

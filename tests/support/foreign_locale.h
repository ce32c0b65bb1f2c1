#pragma once

#include "tests/support/temp_dir.h"

#include <locale>
#include <string>

namespace ovra::test {

// Sets, for its lifetime, a global C and C++ locale that writes numbers with
// a decimal comma and names months and weekdays in German ("Mrz", "Di"), as
// a user's desktop may: texts that files and servers expect in English or
// with a decimal point must come out the same under it. The C part is an
// installed German locale when there is one, else one compiled on the spot
// with localedef into a temporary folder (LOCPATH). Not thread-safe.
class ForeignLocale {
public:
    ForeignLocale();
    ~ForeignLocale();
    ForeignLocale(const ForeignLocale&) = delete;
    ForeignLocale& operator=(const ForeignLocale&) = delete;

    // Whether the C library now really writes "1,5" and German month names;
    // when false, only the C++ global locale was changed.
    bool CLocaleSwitched() const { return c_switched_; }

private:
    bool TrySetC(const char* name);
    bool CompileLocale();

    std::string old_c_;
    std::locale old_cpp_;
    TempDir dir_;
    bool locpath_set_ = false;
    bool c_switched_ = false;
};

}  // namespace ovra::test

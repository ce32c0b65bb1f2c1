/*
 * Swaps the TZ variable and calls tzset after each change, because localtime_r need not reread TZ
 * by itself.
 */
#include "tests/support/scoped_time_zone.h"

#include <cstdlib>
#include <ctime>

namespace ovra::test {

ScopedTimeZone::ScopedTimeZone(const std::string& tz)
{
    if (const char* current = std::getenv("TZ"))
        previous_ = current;
    ::setenv("TZ", tz.c_str(), 1);
    ::tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    if (previous_)
        ::setenv("TZ", previous_->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace ovra::test

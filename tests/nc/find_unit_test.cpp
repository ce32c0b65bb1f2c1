#include "nc/find_unit.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

// Eight units a step and the rest one by one: every length, place and start
// against the standard search, also for units whose top bit is set.
TEST(FindUnit, FindsWhatTheStandardSearchFinds)
{
    for (const char16_t unit : {u'\n', u'\u00e9', u'\uffff'}) {
        for (std::size_t length = 0; length <= 33; ++length) {
            for (std::size_t place = 0; place <= length; ++place) {
                std::u16string text(length, u'a');
                if (place < length)
                    text[place] = unit;
                if (place + 9 < length)
                    text[place + 9] = unit;   // a second one, a step further
                for (std::size_t from = 0; from <= length + 1; ++from)
                    ASSERT_EQ(FindUnit(text, unit, from), std::u16string_view(text).find(unit, from))
                        << "length " << length << " place " << place << " from " << from;
            }
        }
    }
}

}  // namespace
}  // namespace ovra

/*
 * Stores a list number for each of the shift indexes 0 to 2 and reads it back; index 3 is dropped
 * on writing, and -1 and 3 read as 0, like a shift without a list.
 */
#include "machines/production/shift_email_recipients.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

TEST(ShiftEmailRecipients, ShiftIndexesOutsideTheDayReadAsNoListAndChangeNothing)
{
    ShiftEmailRecipients r;
    r.Set(0, 4);
    r.Set(2, 4294967295u);
    r.Set(3, 9);  // there is no fourth shift
    EXPECT_EQ(r.lists, (std::array<std::uint32_t, 3>{4, 0, 4294967295u}));
    const struct { int shift; std::uint32_t list; } cases[] = {{-1, 0}, {0, 4}, {1, 0}, {2, 4294967295u}, {3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(r.ForShift(c.shift), c.list) << c.shift;
}

}  // namespace
}  // namespace ovra

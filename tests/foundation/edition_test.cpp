/*
 * Checks the edition number of this build, the name of each number with "Unknown" for the rest,
 * and the temporary override used by tests.
 */
#include "foundation/edition.h"

#include <gtest/gtest.h>

namespace ovra {
namespace {

TEST(Edition, ThisBuildIsOvraDncLt)
{
    EXPECT_EQ(GetEdition(), 2);
    EXPECT_EQ(EditionName(GetEdition()), "OvraDNCLT");
}

TEST(Edition, NamesOfEveryNumber)
{
    const struct { std::uint8_t edition; std::string_view name; } cases[] = {
        {0, "Unknown"}, {1, "OvraDNC"}, {2, "OvraDNCLT"}, {3, "OvraCLIENT"}, {4, "Velden"}, {5, "Unknown"}, {255, "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditionName(c.edition), c.name) << int(c.edition);
}

TEST(Edition, OverrideIsScoped)
{
    {
        // The override ends with this block, so the build's own number must be back afterwards.
        EditionOverride edition_one(1);
        EXPECT_EQ(GetEdition(), 1);
    }
    EXPECT_EQ(GetEdition(), 2);
}

}  // namespace
}  // namespace ovra

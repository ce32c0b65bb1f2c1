/*
 * Checks that a remote path grows by one valid component at a time, joins components with
 * backslashes and climbs without ever passing its top.
 */
#include "remote/remote_path.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra {
namespace {

TEST(RemotePath, OnlyOneComponentCanBeAppended)
{
    // Both slashes, control characters including 0x7F and NUL, and the names "." and ".." are
    // refused, but "..." is an ordinary name. The explicit length 5 keeps the part after the NUL.
    const struct {
        std::u16string name;
        bool component;
    } cases[] = {
        {u"O1000.NC", true},  {u"SUB", true},        {u"a b", true},      {u"...", true},
        {u"", false},         {u".", false},         {u"..", false},      {u"a\\b", false},
        {u"a/b", false},      {u"\\", false},        {u"x\ny", false},    {u"tab\t", false},
        {u"\x7F", false},     {u"\u00C4rger", true}, {std::u16string(u"nul\0x", 5), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemotePath::IsComponent(c.name), c.component);
        RemotePath path;
        // Starting from "top" shows that a refused name leaves the path unchanged.
        ASSERT_TRUE(path.Append(u"top"));
        EXPECT_EQ(path.Append(c.name), c.component);
        EXPECT_EQ(path.Text(), c.component ? u"top\\" + c.name : std::u16string(u"top"));
    }
}

TEST(RemotePath, ComponentsJoinWithBackslashAndParentClimbsOneLevel)
{
    RemotePath path;
    EXPECT_TRUE(path.Empty());
    ASSERT_TRUE(path.Append(u"SUB"));
    ASSERT_TRUE(path.Append(u"DEEP"));
    ASSERT_TRUE(path.Append(u"O1.NC"));
    EXPECT_EQ(path.Text(), u"SUB\\DEEP\\O1.NC");
    path.Parent();
    EXPECT_EQ(path.Text(), u"SUB\\DEEP");
    path.Parent();
    EXPECT_EQ(path.Text(), u"SUB");
    path.Parent();
    EXPECT_TRUE(path.Empty());
    path.Parent();  // the top stays the top
    EXPECT_TRUE(path.Empty());
}

}  // namespace
}  // namespace ovra

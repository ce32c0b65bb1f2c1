/*
 * Pins down how a machine address of server, group and channel is checked, packed, ordered,
 * stepped and turned into a dense index. A group runs from 0 to 15 and a channel from 0 to 7, and
 * 255 marks a part that was out of range. That gives 128 machines per server, the figure behind
 * both the walk and the index.
 */
#include "machines/registry/machine_specifier.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovra {
namespace {

struct Parts {
    unsigned server, group, channel;
};

void ExpectParts(const MachineSpecifier& s, Parts p)
{
    EXPECT_EQ(s.Server(), p.server);
    EXPECT_EQ(s.Group(), p.group);
    EXPECT_EQ(s.Channel(), p.channel);
}

TEST(MachineSpecifier, OutOfRangePartsBecomeTheInvalidMarker)
{
    // Each part is replaced on its own: {3, 16, 0} loses its group to 255 but keeps channel 0.
    const struct { Parts in; Parts stored; bool valid; } cases[] = {
        {{3, 15, 7}, {3, 15, 7}, true},
        {{3, 16, 0}, {3, 255, 0}, false},
        {{3, 0, 8}, {3, 0, 255}, false},
        {{65535, 0, 0}, {65535, 0, 0}, true},  // an unconfigured server is still valid
        {{0, 1000, 1000}, {0, 255, 255}, false},
    };
    for (const auto& c : cases) {
        const MachineSpecifier s(static_cast<std::uint16_t>(c.in.server), c.in.group, c.in.channel);
        ExpectParts(s, c.stored);
        EXPECT_EQ(s.IsValid(), c.valid);
        EXPECT_EQ(s.IsInvalid(), !c.valid);
        EXPECT_EQ(IsValidPackedSpecifier(s.Packed()), c.valid);
    }
    // The two-argument form takes group and channel and leaves the server at 0; channel 9 is past
    // 7 and becomes 255.
    ExpectParts(MachineSpecifier(4, 9), {0, 4, 255});
    ExpectParts(MachineSpecifier(), {0, 255, 255});
    EXPECT_TRUE(MachineSpecifier().IsInvalid());
}

TEST(MachineSpecifier, PackedWordHoldsServerGroupChannel)
{
    const MachineSpecifier s(0x1234, 5, 6);
    // Channel is the top byte, group the next and server the low 16 bits: 6 << 24 | 5 << 16 |
    // 0x1234.
    EXPECT_EQ(s.Packed(), 0x06051234u);
    EXPECT_EQ(MachineSpecifier::FromPacked(0x06051234u), s);
    EXPECT_EQ(MachineSpecifier().Packed(), 0xFFFF0000u);
    // A word with a group past 15 that is not 255 stays invalid as it is.
    const auto odd = MachineSpecifier::FromPacked(0x00100000u);
    EXPECT_EQ(odd.Group(), 16);
    EXPECT_TRUE(odd.IsInvalid());
}

TEST(MachineSpecifier, OrdersByServerThenGroupThenChannel)
{
    // Comparing packed words would get this wrong, since the channel sits on top: 0x070F0000
    // against 0x00000001.
    EXPECT_LT(MachineSpecifier(0, 15, 7), MachineSpecifier(1, 0, 0));
    EXPECT_LT(MachineSpecifier(1, 0, 7), MachineSpecifier(1, 1, 0));
    EXPECT_LT(MachineSpecifier(1, 1, 0), MachineSpecifier(1, 1, 1));
    EXPECT_LT(MachineSpecifier(1, 15, 7), MachineSpecifier(1, 16, 0));  // invalid sorts after its server's machines
    EXPECT_LT(MachineSpecifier(1, 16, 0), MachineSpecifier(2, 0, 0));
    EXPECT_EQ(MachineSpecifier(1, 2, 3), MachineSpecifier(1, 2, 3));
    EXPECT_NE(MachineSpecifier(1, 2, 3), MachineSpecifier(2, 2, 3));
}

TEST(MachineSpecifier, NextWalksAllMachinesOfOneServerThenStops)
{
    std::vector<MachineSpecifier> walked;
    // The loop ends because Next turns {7, 15, 7} into an invalid specifier and does not carry
    // into server 8.
    for (MachineSpecifier s(7, 0, 0); s.IsValid(); s.Next())
        walked.push_back(s);
    ASSERT_EQ(walked.size(), 128u);
    for (unsigned i = 0; i < walked.size(); ++i)
        ExpectParts(walked[i], {7, i / 8, i % 8});

    MachineSpecifier s(0, 7);
    ExpectParts(s.Next(), {0, 1, 0});
    MachineSpecifier last(2, 15, 7);
    ExpectParts(last.Next(), {2, 255, 255});
    ExpectParts(last.Next(), {2, 255, 255});
    // Channel 9 is already stored as 255, and Next leaves an invalid specifier as it is.
    MachineSpecifier bad_channel(2, 3, 9);
    ExpectParts(bad_channel.Next(), {2, 3, 255});
}

TEST(MachineSpecifier, RequireValidThrowsTheFixedMessage)
{
    EXPECT_NO_THROW(MachineSpecifier(0, 0, 0).RequireValid());
    for (const MachineSpecifier& s : {MachineSpecifier(), MachineSpecifier(1, 255, 0), MachineSpecifier(1, 0, 8)}) {
        try {
            s.RequireValid();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Machine specifier is invalid");
        }
    }
}

TEST(MachineIndex, EncodesAndDecodes)
{
    // The index is server * 128 + group * 8 + channel, so {2, 3, 5} gives 256 + 24 + 5 = 285.
    const struct { Parts parts; MachineIndex index; } cases[] = {
        {{0, 0, 0}, 0},
        {{0, 15, 7}, 127},
        {{1, 0, 0}, 128},
        {{2, 3, 5}, 285},
        {{65535, 15, 7}, 65535u * 128 + 127},
    };
    for (const auto& c : cases) {
        const MachineSpecifier s(static_cast<std::uint16_t>(c.parts.server), c.parts.group, c.parts.channel);
        EXPECT_EQ(MachineIndexOf(s), c.index);
        EXPECT_EQ(MachineSpecifierFromIndex(c.index), s) << c.index;
    }
    for (MachineIndex i = 0; i < 3 * 128; ++i)
        EXPECT_EQ(MachineIndexOf(MachineSpecifierFromIndex(i)), i);
}

TEST(MachineSpecifier, KeysAMapInMachineOrder)
{
    // Inserted in reverse, so "abc" can only come from the key order.
    std::map<MachineSpecifier, std::string> machines{
        {{1, 0, 0}, "c"}, {{0, 1, 0}, "b"}, {{0, 0, 7}, "a"}};
    std::string order;
    for (const auto& [machine, name] : machines)
        order += name;
    EXPECT_EQ(order, "abc");
}

}  // namespace
}  // namespace ovra

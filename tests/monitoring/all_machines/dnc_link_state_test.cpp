/*
 * Tests how one machine's DNC link state is worked out from its configuration and devices, and how
 * such states combine for a group. A state has two parts, online first and configured second. The
 * first test fills a configuration and a device list for each case; the second adds ready-made
 * states to a summary and reads the result.
 */
#include "monitoring/all_machines/dnc_link_state.h"

#include "machines/config/dnc_configuration.h"
#include "machines/registry/hardware_device.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra {
namespace {

// One row of input for ComputeDncLinkState: a connection kind, the fields it may depend on, and
// whether a device is online.
struct LinkCase {
    const char* what;
    ConnectionKind kind;
    int serial_port;
    std::uint32_t fp;
    std::uint8_t ip;
    bool device_online;
    DncLinkState expected;
};

TEST(DncLinkStateTest, ComesFromTheKindItsFieldsAndTheDevices)
{
    // Serial looks at its port alone, where -1 means none and 0 is a valid port, so addresses of 5
    // do not help it. The address kinds ignore the port and accept either address field:
    // 0x0A000001 with a one-byte 0 is configured, and so is 0 with 7.
    const std::vector<LinkCase> cases = {
        {"FTP needs nothing and is online", ConnectionKind::FTP, -1, 0, 0, false, {true, true}},
        {"TROV needs nothing and is online", ConnectionKind::TROV, -1, 0, 0, false, {true, true}},
        {"serial without a port", ConnectionKind::Serial, -1, 5, 5, true, {false, false}},
        {"serial on port 0, devices offline", ConnectionKind::Serial, 0, 0, 0, false, {false, true}},
        {"serial on port 3, a device online", ConnectionKind::Serial, 3, 0, 0, true, {true, true}},
        {"hub without an address", ConnectionKind::Corla, 2, 0, 0, true, {false, false}},
        {"hub by its 32-bit address", ConnectionKind::Corla, -1, 0x0A000001, 0, false, {false, true}},
        {"hub by its one-byte address, online", ConnectionKind::Corla, -1, 0, 7, true, {true, true}},
        {"FOCAS by address, online", ConnectionKind::FOCAS, -1, 0x0A000002, 2, true, {true, true}},
        {"a kind past the last one, by address", static_cast<ConnectionKind>(200), -1, 1, 0, false, {false, true}},
    };
    for (const LinkCase& c : cases) {
        DncConfiguration dnc;
        dnc.connection_kind = c.kind;
        dnc.serial[0].port_index = c.serial_port;
        dnc.value_fp = c.fp;
        dnc.value_ip = c.ip;
        // The first device is offline in every case, so the online cases show that one online
        // device among several is enough.
        const std::vector<HardwareDevice> devices = {{.code = 16, .online = 0},
                                                     {.code = 3, .online = std::uint8_t(c.device_online ? 1 : 0)}};
        EXPECT_EQ(ComputeDncLinkState(dnc, devices), c.expected) << c.what;
    }
}

TEST(DncLinkStateTest, AGroupIsOnlineWhenEveryConfiguredMachineIs)
{
    const DncLinkState none{false, false};
    const DncLinkState online{true, true};
    const DncLinkState offline{false, true};
    // A group is configured once one member is, and online when no configured member is offline.
    // With no configured member both parts are false; an empty group does not count as online. The
    // mixed pair appears in both orders because the order of adding must not matter.
    const struct {
        std::vector<DncLinkState> machines;
        DncLinkState expected;
    } cases[] = {
        {{}, {false, false}},
        {{none, none}, {false, false}},
        {{none, online, none}, {true, true}},
        {{online, offline}, {false, true}},
        {{offline, online}, {false, true}},
        // An unconfigured machine's online byte counts for nothing.
        {{online, DncLinkState{true, false}}, {true, true}},
    };
    for (const auto& c : cases) {
        // Add accumulates, so each case needs a fresh summary.
        GroupLinkSummary summary;
        for (const DncLinkState& machine : c.machines) {
            summary.Add(machine);
        }
        EXPECT_EQ(summary.State(), c.expected) << c.machines.size();
    }
}

}  // namespace
}  // namespace ovra

/*
 * Checks that a zero-based COM index from 0 to 9 maps to the /dev/ttyS device of the same number,
 * unless the environment variable with the one-based COM number gives another path; other indexes
 * give no path.
 */
#include "platform/core/serial_device_map.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ovra {
namespace {

TEST(SerialDeviceMap, ComIndexToDevice)
{
    ::unsetenv("OVRADNC_COM1");
    ::unsetenv("OVRADNC_COM10");
    EXPECT_EQ(SerialDevicePath(0), std::filesystem::path("/dev/ttyS0"));
    EXPECT_EQ(SerialDevicePath(9), std::filesystem::path("/dev/ttyS9"));
    EXPECT_EQ(SerialDevicePath(-1), std::nullopt);
    EXPECT_EQ(SerialDevicePath(10), std::nullopt);

    ::setenv("OVRADNC_COM10", "/dev/ttyUSB0", 1);
    EXPECT_EQ(SerialDevicePath(9), std::filesystem::path("/dev/ttyUSB0"));
    ::setenv("OVRADNC_COM1", "", 1);  // empty means not set
    EXPECT_EQ(SerialDevicePath(0), std::filesystem::path("/dev/ttyS0"));
    ::unsetenv("OVRADNC_COM1");
    ::unsetenv("OVRADNC_COM10");
}

}  // namespace
}  // namespace ovra

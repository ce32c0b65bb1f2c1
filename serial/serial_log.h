#pragma once

#include <functional>
#include <string_view>

namespace ovra {

// Where the RS-232 link writes its error-log lines ("Error opening serial
// port: ...", "Serial port closed: ..."): the station's error log, or what a
// test installs to capture them. Any thread may log.
using SerialLogSink = std::function<void(std::string_view message)>;

// Installs `sink` (an empty one restores the error log) and
// returns the one it replaces.
SerialLogSink SetSerialLogSink(SerialLogSink sink);

void LogSerialError(std::string_view message);

}  // namespace ovra

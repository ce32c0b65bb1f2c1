#pragma once

#include "platform/core/serial_port.h"
#include "serial/serial_setup.h"

namespace ovra {

// Which window opens the port: the terminal differs in framing and stop bits,
// and the windows that decode what they receive by the setup's code differ in
// output flow control.
enum class SerialPortVariant : std::uint8_t {
    receive,   // receive window, every mode
    transmit,  // transmit window in HEIDENHAIN and Mazak modes
    terminal,
};

// The line settings of the windows that drive their port themselves:
// - 7 data bits with even parity for ISO, and on the receive and transmit
//   variants also for HEIDENHAIN; 8 bits without parity otherwise;
// - two stop bits, the terminal one;
// - CTS flow control with the hardware handshake. DSR output flow control and
//   the DTR handshake have no termios form: DTR stays on and DSR is ignored;
// - driver XON/XOFF in XON modes 1, 2 and 4, never in HEIDENHAIN mode, whose
//   block check byte may be 0x11 or 0x13 and must reach the protocol;
// - where EIA-coded data comes in (standard receive, the terminal), input
//   flow control only: EIA '3' is 0x13, which output flow control would take
//   as XOFF, dropping the digit and holding the station's XON answers.
SerialLineSettings PortSettingsFor(const SerialSetup& setup, SerialPortVariant variant);

// The settings of the standard-mode sender (SerialConnection): 8N2, or 7E2
// for ISO; CTS flow control only with the hardware handshake; XON/XOFF is
// never left to the driver, the sender follows it itself.
SerialLineSettings ConnectionSettingsFor(const SerialSetup& setup);

}  // namespace ovra

#include "serial/serial_port_settings.h"

namespace ovra {
namespace {

void SetFraming(SerialLineSettings& settings, bool sevenEven)
{
    settings.dataBits = sevenEven ? 7 : 8;
    settings.parity = sevenEven ? SerialParity::even : SerialParity::none;
}

}  // namespace

SerialLineSettings PortSettingsFor(const SerialSetup& setup, SerialPortVariant variant)
{
    SerialLineSettings settings;
    settings.baud = setup.Baud;
    const bool terminal = variant == SerialPortVariant::terminal;
    SetFraming(settings, setup.Code == CodeIso || (!terminal && setup.XonMode == XonHeidenhain));
    settings.stopBits = terminal ? 1 : 2;
    settings.ctsFlow = setup.HardwareHandshake;
    settings.xonXoff = setup.XonMode != XonNotUsed && setup.XonMode != XonHeidenhain;
    return settings;
}

SerialLineSettings ConnectionSettingsFor(const SerialSetup& setup)
{
    SerialLineSettings settings;
    settings.baud = setup.Baud;
    SetFraming(settings, setup.Code == CodeIso || setup.XonMode == XonHeidenhain);
    settings.stopBits = 2;
    settings.ctsFlow = setup.HardwareHandshake;
    settings.xonXoff = false;
    return settings;
}

}  // namespace ovra

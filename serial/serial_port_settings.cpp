#include "serial/serial_port_settings.h"

namespace ovra {
namespace {

void SetFraming(SerialLineSettings& settings, bool sevenEven)
{
    settings.dataBits = sevenEven ? 7 : 8;
    settings.parity = sevenEven ? SerialParity::even : SerialParity::none;
}

// True where the window decodes what arrives by the setup's EIA code: the
// terminal, and the receive window in every mode but HEIDENHAIN and Mazak
// (whose protocols strip bit 7 and decode nothing).
bool ReceivesEiaData(const SerialSetup& setup, SerialPortVariant variant)
{
    if (setup.Code != CodeEia)
        return false;
    switch (variant) {
    case SerialPortVariant::terminal:
        return true;
    case SerialPortVariant::receive:
        return setup.XonMode != XonHeidenhain && setup.XonMode != XonMazak;
    case SerialPortVariant::transmit:
        return false;
    }
    return false;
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
    settings.xonInput = setup.XonMode != XonNotUsed && setup.XonMode != XonHeidenhain;
    settings.xonOutput = settings.xonInput && !ReceivesEiaData(setup, variant);
    return settings;
}

SerialLineSettings ConnectionSettingsFor(const SerialSetup& setup)
{
    SerialLineSettings settings;
    settings.baud = setup.Baud;
    SetFraming(settings, setup.Code == CodeIso || setup.XonMode == XonHeidenhain);
    settings.stopBits = 2;
    settings.ctsFlow = setup.HardwareHandshake;
    settings.xonOutput = false;
    settings.xonInput = false;
    return settings;
}

}  // namespace ovra

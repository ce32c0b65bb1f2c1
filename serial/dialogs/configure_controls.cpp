/*
 * Converts a serial setup to the texts, list positions and check boxes of a dialog and back,
 * without touching any widget. LoadConfigureControls fills the controls, ApplyHandshakeClick keeps
 * the handshake boxes consistent while the user clicks, and StoreConfigureControls writes the
 * result back. The handshake boxes map to a single XonMode plus a separate hardware flag. Typed
 * text is read leniently: what is not a number becomes 0 rather than an error.
 */
#include "serial/dialogs/configure_controls.h"

#include "foundation/caret_text.h"
#include "foundation/checked_parse.h"
#include "foundation/text_conversion.h"

#include <algorithm>
#include <climits>

namespace ovra {
namespace {

// std::to_string yields only digits and a minus sign here, all ASCII, so widening each char gives
// correct UTF-16.
std::u16string Decimal(long long value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// Blocks out every other handshake while a block protocol is ticked.
void LockForBlockProtocol(HandshakeBoxes& boxes)
{
    boxes.xon = false;
    boxes.hardware = false;
    boxes.wait_for_xon = false;
    boxes.xon_enabled = false;
    boxes.hardware_enabled = false;
    boxes.wait_for_xon_enabled = false;
}

void StoreFolder(std::u16string_view text, std::filesystem::path& folder)
{
    // An untouched text leaves the path alone, so a folder whose bytes would not survive the trip
    // through UTF-16 and back is changed only when the user edits it.
    if (text == ShowFolder(folder))
        return;
    folder = std::filesystem::path(ToUtf8(text));
}

}  // namespace

// Expects the clicked box to hold its new state already; only the boxes that depend on it are
// adjusted.
void ApplyHandshakeClick(HandshakeBoxes& boxes, HandshakeClick clicked)
{
    switch (clicked) {
    case HandshakeClick::xon:
        boxes.wait_for_xon_enabled = boxes.xon;
        if (!boxes.xon)
            boxes.wait_for_xon = false;
        return;
    case HandshakeClick::mazak:
    case HandshakeClick::heidenhain: {
        const bool mazak = clicked == HandshakeClick::mazak;
        const bool checked = mazak ? boxes.mazak : boxes.heidenhain;
        // Ticking one block protocol unticks the other, so at most one stays set.
        if (checked) {
            (mazak ? boxes.heidenhain : boxes.mazak) = false;
            LockForBlockProtocol(boxes);
        } else {
            // Unticking frees the boxes but does not bring back their earlier ticks. Waiting for
            // XON stays disabled until the XON box is ticked again.
            boxes.xon_enabled = true;
            boxes.hardware_enabled = true;
        }
        return;
    }
    }
}

// Later tests override earlier ones: XON with waiting gives XonWaitForXon, but a ticked block
// protocol replaces either. Waiting without XON counts as not used.
std::uint8_t XonModeFromBoxes(const HandshakeBoxes& boxes)
{
    std::uint8_t mode = boxes.xon ? XonOn : XonNotUsed;
    if (boxes.xon && boxes.wait_for_xon)
        mode = XonWaitForXon;
    if (boxes.mazak)
        mode = XonMazak;
    if (boxes.heidenhain)
        mode = XonHeidenhain;
    return mode;
}

// Can change the setup as well as read it, hence the non-const reference: a block protocol
// switches off its hardware handshake.
ConfigureControls LoadConfigureControls(SerialSetup& setup)
{
    ConfigureControls controls;
    controls.name = FromUtf8(setup.Name);
    // The port is stored from 0 and shown from 1, so a stored 0 appears as "1". Widening comes
    // before the addition, so the largest int cannot overflow.
    controls.port = Decimal(static_cast<long long>(setup.Port) + 1);
    controls.baud = Decimal(setup.Baud);
    controls.code = setup.Code == CodeEia ? 1 : setup.Code == CodeBin ? 2 : 0;
    // A stored LF CR (kind 3) and any unknown kind show as CR LF.
    controls.eob = setup.Eob == 0 ? 0 : setup.Eob == 1 ? 1 : 2;

    HandshakeBoxes& boxes = controls.handshake;
    switch (setup.XonMode) {
    case XonMazak:
    case XonHeidenhain:
        (setup.XonMode == XonMazak ? boxes.mazak : boxes.heidenhain) = true;
        // Cleared in the setup itself because the hardware box is copied from it after the switch;
        // otherwise that copy would undo the lock.
        setup.HardwareHandshake = false;
        LockForBlockProtocol(boxes);
        break;
    case XonOn:
        boxes.xon = true;
        break;
    case XonWaitForXon:
        boxes.xon = true;
        boxes.wait_for_xon = true;
        break;
    default:
        // No XON/XOFF (mode 0, or a mode the file holds out of range).
        boxes.wait_for_xon_enabled = false;
        break;
    }
    boxes.hardware = setup.HardwareHandshake;

    controls.looping = setup.Looping;
    controls.mazak_delay = setup.MazakDelay;
    controls.small_buffer = setup.SmallBuffer;
    controls.include_start = setup.IncludeStart;
    controls.null_count = Decimal(setup.TxNullCount);
    controls.tx_start = ShowSettingChar(setup.TxStartChar);
    controls.tx_end = ShowSettingChar(setup.TxEndChar);
    controls.comment_filter = ShowSettingChar(setup.CommentFilterChar);
    controls.rx_start = ShowSettingChar(setup.RxStartChar);
    controls.rx_end = ShowSettingChar(setup.RxEndChar);
    controls.tx_dir = ShowFolder(setup.DefaultTxDir);
    controls.rx_dir = ShowFolder(setup.DefaultRxDir);
    return controls;
}

// The inverse of LoadConfigureControls except for the name, which is not written here.
void StoreConfigureControls(const ConfigureControls& controls, SerialSetup& setup)
{
    // int minus 1 in 64 bits: no overflow at INT_MIN.
    setup.Port = NormalizeSerialPortIndex(static_cast<std::int64_t>(ReadWholeNumber(controls.port)) - 1);
    setup.Baud = ReadWholeNumber(controls.baud);
    // A position outside the list, such as -1, leaves the stored value as it was; the same holds
    // for the line end below.
    if (controls.code >= 0 && controls.code <= 2)
        setup.Code = static_cast<std::uint8_t>(controls.code);
    if (controls.eob >= 0 && controls.eob <= 2)
        setup.Eob = static_cast<std::uint8_t>(controls.eob);
    setup.Looping = controls.looping;
    setup.MazakDelay = controls.mazak_delay;
    setup.HardwareHandshake = controls.handshake.hardware;
    setup.XonMode = XonModeFromBoxes(controls.handshake);
    setup.SmallBuffer = controls.small_buffer;
    setup.IncludeStart = controls.include_start;
    setup.TxNullCount = ClampTxNullCount(ReadWholeNumber(controls.null_count));
    setup.TxStartChar = ReadSettingChar(controls.tx_start);
    setup.TxEndChar = ReadSettingChar(controls.tx_end);
    setup.CommentFilterChar = ReadSettingChar(controls.comment_filter);
    setup.RxStartChar = ReadSettingChar(controls.rx_start);
    setup.RxEndChar = ReadSettingChar(controls.rx_end);
    StoreFolder(controls.tx_dir, setup.DefaultTxDir);
    StoreFolder(controls.rx_dir, setup.DefaultRxDir);
}

// Reads the whole text as one number: "12 " gives 12, while "12x" and an empty text give 0.
// Callers cannot tell such a 0 from a typed "0".
int ReadWholeNumber(std::u16string_view text)
{
    // Anything but ASCII makes the text no number; narrowing is safe after this check.
    if (std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit >= 0x80; }))
        return 0;
    std::string narrow(text.begin(), text.end());
    while (!narrow.empty() && IsCSpace(narrow.back()))
        narrow.pop_back();
    const auto number = ParseInt64(narrow);
    // Only missing digits or leftover characters make the result 0. Any other parse error falls
    // through to the clamp.
    if (number.error == IntegerParseError::no_digits || number.length != narrow.size())
        return 0;
    // Clamped rather than cut to 32 bits: "99999999999" becomes 2147483647, not an unrelated
    // number.
    return static_cast<int>(std::clamp<std::int64_t>(number.value, INT_MIN, INT_MAX));
}

// An empty text means no character is set, which is distinct from a character with value 0.
OptionalSerialChar ReadSettingChar(std::u16string_view text)
{
    if (text.empty())
        return std::nullopt;
    // Two units are taken so that a caret form such as "^C" reaches the parser whole; anything
    // after them is ignored.
    if (text.front() < 0x80)
        return ParseCaretChar(std::string_view(ToUtf8(text.substr(0, 2))));
    // "é" is stored as its Windows-1252 byte 0xE9. A character outside that code page is reduced
    // to the first byte of its UTF-8 form, so "Ω" (CE A9) gives 0xCE.
    if (const auto byte = ToWindows1252Byte(text.front()))
        return *byte;
    // A surrogate pair converts as one character; a lone one as U+FFFD.
    return ToUtf8(text.substr(0, 2)).front();
}

std::u16string ShowSettingChar(OptionalSerialChar ch)
{
    return FromUtf8(OptionalByteToString(ch));
}

std::string SetupNameFromText(std::u16string_view text)
{
    std::string name = ToUtf8(text);
    // Keeps the name on one line; CR LF becomes two blanks. Replacing byte by byte cannot damage a
    // UTF-8 sequence, whose bytes are all 0x80 or above.
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return name;
}

std::u16string ShowFolder(const std::filesystem::path& folder)
{
    // On POSIX the native form is the path's raw bytes, which are read here as UTF-8.
    return FromUtf8(folder.native());
}

}  // namespace ovra

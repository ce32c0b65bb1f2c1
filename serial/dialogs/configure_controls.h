#pragma once

#include "serial/serial_setup.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ovra {

// What the controls of the parameter dialog (CConfigure) hold, as plain
// values: LoadConfigureControls fills them from a setup, the dialog shows
// them, reads them back after the user's edits, and StoreConfigureControls
// copies them into the setup. Texts are the controls' UTF-16 texts.

// The five handshake check boxes and which of them can be clicked.
struct HandshakeBoxes {
    bool hardware = false;
    bool xon = false;
    bool wait_for_xon = false;
    bool mazak = false;
    bool heidenhain = false;
    bool hardware_enabled = true;
    bool xon_enabled = true;
    bool wait_for_xon_enabled = true;

    bool operator==(const HandshakeBoxes&) const = default;
};

// The boxes whose click changes other boxes.
enum class HandshakeClick : std::uint8_t {
    xon,
    mazak,
    heidenhain,
};

// Runs the rule of a click on `clicked`, whose new check state is already in
// `boxes`. "Wait for XON" can only be ticked while "Xon/Xoff" is; the two
// block protocols (HEIDENHAIN, MAZAK) exclude each other and every other
// handshake. Unticking a block protocol frees "Xon/Xoff" and "Hardware";
// "Wait for XON" stays locked until "Xon/Xoff" is ticked again.
void ApplyHandshakeClick(HandshakeBoxes& boxes, HandshakeClick clicked);

// The XonMode the boxes stand for: XON/XOFF (waiting for XON first when both
// are ticked), then MAZAK over it, then HEIDENHAIN over both.
std::uint8_t XonModeFromBoxes(const HandshakeBoxes& boxes);

struct ConfigureControls {
    std::u16string name;            // edit 1321: the new name for "Change name"
    std::u16string port;            // port box: Port + 1
    std::u16string baud;            // baud box
    int code = -1;                  // checked "Code" radio: 0 ISO, 1 EIA, 2 BIN; -1 none
    int eob = -1;                   // checked "EOB Character" radio: 0 LF, 1 CR, 2 CRLF; -1 none
    HandshakeBoxes handshake;
    bool looping = false;
    bool mazak_delay = false;
    bool small_buffer = false;
    bool include_start = false;
    std::u16string null_count;      // "Null:"
    std::u16string tx_start;        // the five characters in caret text
    std::u16string tx_end;
    std::u16string comment_filter;
    std::u16string rx_start;
    std::u16string rx_end;
    std::u16string tx_dir;          // "Default Tx directory:"
    std::u16string rx_dir;          // "Default Rx directory:"

    bool operator==(const ConfigureControls&) const = default;
};

// The controls for `setup`. A block protocol (XonMode 3 or 4) clears the
// setup's hardware handshake in place: the protocols drive the lines
// themselves, so the flag could never be shown or stored as set.
ConfigureControls LoadConfigureControls(SerialSetup& setup);

// Copies the controls into `setup`. Numbers are read with ReadWholeNumber;
// the port and the NUL count are stored as the file gives them back (a port
// outside 1-10 as no port, the count clamped). A radio group with nothing
// checked leaves its field alone. A folder whose text is still the one
// LoadConfigureControls showed keeps its bytes, so a folder name that is not
// UTF-8 survives the dialog.
void StoreConfigureControls(const ConfigureControls& controls, SerialSetup& setup);

// A typed whole number: optional blanks around an optional sign and decimal
// digits, and nothing else; 0 for any other text. Clamped to the int range.
int ReadWholeNumber(std::u16string_view text);

// The setting character an edit's text stands for: the caret reading of its
// first character ("^M" is CR, "^=" the caret, "^?" 0x7F); empty text is
// absent. A first character outside ASCII is its Windows-1252 byte, so a
// shown "é" (byte 0xE9) is stored as 0xE9 again; one the code page lacks
// gives the first byte of its UTF-8 form.
OptionalSerialChar ReadSettingChar(std::u16string_view text);

// The caret text an edit shows for a setting character (empty when absent);
// bytes 0x80-0xFF show as their Windows-1252 characters.
std::u16string ShowSettingChar(OptionalSerialChar ch);

// A setup name as typed, in UTF-8. A line break would split the setup file's
// name line, so CR and LF become blanks, as the file writes them.
std::string SetupNameFromText(std::u16string_view text);

// A folder as its edit shows it: its bytes read as UTF-8 (Windows-1252 when
// they are not UTF-8).
std::u16string ShowFolder(const std::filesystem::path& folder);

}  // namespace ovra

#pragma once

#include "activity/transfers/program_element.h"
#include "machines/config/remote_request_settings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ovra {

// The naming steps that sending and storing programs share. Characters are
// counted as UTF-8 sequences, so a cut never leaves half a character.

// "F0:": leading "0" removed, the last character always kept.
void StripLeadingZeros(std::string& name);

// Pads on the left with "0" to `length` characters.
void PadWithZeros(std::string& name, std::size_t length);

// "AD:": the name padded at its end with "_" to `minimum` characters; with a
// lead text the sub-folder is that text and the name's first character and
// the lead text goes in front of the name, otherwise the sub-folder is the
// name's first two characters.
void ChooseSubFolderByName(std::string& name, std::string& sub_folder, std::string_view lead_text,
                           std::int32_t minimum);

// The settings' name prefix for the format (format 15 has its own).
std::string_view NamePrefix(const RemoteRequestSettings& settings, TransferFormat format);

}  // namespace ovra

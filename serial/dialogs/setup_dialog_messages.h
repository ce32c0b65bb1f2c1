#pragma once

namespace ovra {

// The user errors of the two setup dialogs; each is shown in a message box
// with an OK button, after which the dialog stays open.
inline constexpr const char* kNameSelectionError = "Name selection error";
inline constexpr const char* kNoNameSpecified = "No name specified";

}  // namespace ovra

#pragma once

namespace ovra {

// The main frame's private window messages that reach it from outside the
// process, over the hand-over socket. Their handlers return 0.
inline constexpr unsigned kMsgClose = 30017;             // close the program
inline constexpr unsigned kMsgOpenDroppedFiles = 30018;  // open the names in "DROPIN.TXT"

}  // namespace ovra

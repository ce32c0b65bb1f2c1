#pragma once

namespace ovra {

// The main frame's private window messages. These two reach it from outside
// the process, over the hand-over socket. Their handlers return 0.
inline constexpr unsigned kMsgClose = 30017;             // close the program
inline constexpr unsigned kMsgOpenDroppedFiles = 30018;  // open the names in "DROPIN.TXT"

// Posted by the remote road on the network thread: the next pass of the close
// sequence after a logout reply, a message box (payload: the text), and a
// server's machine list named its machines (wParam: the server index).
inline constexpr unsigned kMsgContinueClose = 30030;
inline constexpr unsigned kMsgShowServerMessage = 30031;
inline constexpr unsigned kMsgMachineListArrived = 30032;

// Sent to the frame and every MDI child when the toolbar buttons change size:
// wParam 1 for small buttons, 0 for large.
inline constexpr unsigned kMsgToolbarButtonSize = 32989;

}  // namespace ovra

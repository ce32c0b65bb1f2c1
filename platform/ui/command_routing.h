#pragma once

namespace ovra {

// The enabled and checked state of one menu command or toolbar button, as an
// update handler leaves it. A command nobody handles stays disabled.
struct CommandUiState {
    bool enabled = true;
    bool checked = false;
};

// A window inside the main frame that handles menu and toolbar commands
// itself (an editor view, a child frame). The frame offers each command first
// to the widget with the focus inside the active MDI child and to its
// parents up to that child, then handles it itself, then passes it to the
// application, the way MFC routes commands. UI thread only.
class CommandReceiver {
public:
    // Runs the command; false when this window does not handle it.
    virtual bool HandleCommand(int command) = 0;
    // Fills the command's state; false when this window does not handle it.
    virtual bool UpdateCommandUi(int command, CommandUiState& state) = 0;

protected:
    ~CommandReceiver() = default;
};

}  // namespace ovra

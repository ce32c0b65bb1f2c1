#pragma once

namespace ovra {

// A window that takes the command of a child control (its control id), the
// way a dialog takes a button's click command. The push-pin button calls it
// directly: the command is sent, not posted.
class CommandTarget {
public:
    virtual void OnCommand(int control_id) = 0;

protected:
    ~CommandTarget() = default;
};

}  // namespace ovra

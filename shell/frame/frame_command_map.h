#pragma once

#include "platform/ui/command_routing.h"

#include <QString>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QObject;

namespace ovra {

// The main frame's commands: one QAction per command id (a twin where two
// menus show one command under different texts), and the frame's own
// handler and update handler of each. UI thread only.
class FrameCommandMap {
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CommandUiState&)>;

    // `owner` parents the actions; `trigger` runs when any of them fires.
    FrameCommandMap(QObject* owner, std::function<void(int)> trigger);

    // The command's action showing `text`: made on first use. The text may end
    // in a tab and a key ("&Explorer View\tAlt+E"), which becomes the action's
    // shortcut. A command asked for under a second text gets a twin action.
    QAction* Action(int id, const QString& text);
    // The command's first action; null when none was made.
    QAction* Find(int id) const;
    const std::vector<QAction*>& Actions(int id) const;

    // The frame's handler of a command. Without an update handler a handled
    // command is enabled and unchecked.
    void On(int id, Handler handler, UpdateHandler update = {});
    bool Handles(int id) const { return handlers_.count(id) != 0; }
    // Runs the frame's handler; false when it has none.
    bool Run(int id) const;
    // Fills the state from the frame's update handler; false when the frame
    // does not handle the command.
    bool Update(int id, CommandUiState& state) const;

    // Every command that has an action, in id order.
    std::vector<int> Ids() const;
    // Applies a state to every action of the command.
    void Apply(int id, const CommandUiState& state) const;

private:
    struct Entry {
        Handler run;
        UpdateHandler update;
    };

    QObject* owner_;
    std::function<void(int)> trigger_;
    std::map<int, std::vector<QAction*>> actions_;
    std::map<int, Entry> handlers_;
};

}  // namespace ovra

/*
 * Keeps two tables keyed by command id: the menu actions made for a command, and the frame's
 * handlers for it. A fired action only passes its id to the trigger; finding and running the
 * handler is a separate step through Run. State goes the other way: Update fills a CommandUiState
 * from the handler's entry, and Apply writes a state to the command's actions.
 */
#include "shell/frame/frame_command_map.h"

#include <QAction>
#include <QKeySequence>

namespace ovra {

FrameCommandMap::FrameCommandMap(QObject* owner, std::function<void(int)> trigger)
    : owner_(owner), trigger_(std::move(trigger))
{
}

QAction* FrameCommandMap::Action(int id, const QString& text)
{
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    // For "&Explorer View\tAlt+E" the label is "&Explorer View". Only labels are compared below,
    // so a text that differs just in its key gets the existing action with the shortcut it already
    // has.
    const QString label = tab < 0 ? text : text.left(tab);
    std::vector<QAction*>& actions = actions_[id];
    for (QAction* action : actions) {
        if (action->text() == label)
            return action;
    }
    auto* action = new QAction(label, owner_);
    action->setObjectName(QStringLiteral("cmd%1").arg(id));
    action->setData(id);
    if (tab >= 0)
        action->setShortcut(QKeySequence(text.mid(tab + 1)));
    // Disabled until an update pass finds a handler.
    action->setEnabled(false);
    // The connection captures this map by raw pointer, so the map must still exist whenever one of
    // its actions fires.
    QObject::connect(action, &QAction::triggered, owner_, [this, id] { trigger_(id); });
    actions.push_back(action);
    return action;
}

QAction* FrameCommandMap::Find(int id) const
{
    const auto found = actions_.find(id);
    return found == actions_.end() || found->second.empty() ? nullptr : found->second.front();
}

const std::vector<QAction*>& FrameCommandMap::Actions(int id) const
{
    static const std::vector<QAction*> kNone;
    const auto found = actions_.find(id);
    return found == actions_.end() ? kNone : found->second;
}

void FrameCommandMap::On(int id, Handler handler, UpdateHandler update)
{
    handlers_[id] = Entry{std::move(handler), std::move(update)};
}

bool FrameCommandMap::Run(int id) const
{
    const auto found = handlers_.find(id);
    if (found == handlers_.end() || !found->second.run)
        return false;
    found->second.run();
    return true;
}

bool FrameCommandMap::Update(int id, CommandUiState& state) const
{
    const auto found = handlers_.find(id);
    if (found == handlers_.end())
        return false;
    state = CommandUiState{};
    if (found->second.update)
        found->second.update(state);
    return true;
}

std::vector<int> FrameCommandMap::Ids() const
{
    std::vector<int> ids;
    ids.reserve(actions_.size());
    for (const auto& [id, actions] : actions_)
        ids.push_back(id);
    return ids;
}

void FrameCommandMap::Apply(int id, const CommandUiState& state) const
{
    for (QAction* action : Actions(id)) {
        action->setEnabled(state.enabled);
        // An action turns checkable at its first checked state and stays so, which lets later
        // unchecked states clear the mark.
        if (state.checked && !action->isCheckable())
            action->setCheckable(true);
        if (action->isCheckable())
            action->setChecked(state.checked);
    }
}

}  // namespace ovra

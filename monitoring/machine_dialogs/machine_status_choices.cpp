/*
 * Builds the state names offered for a machine and finds the entry to select first. The order of
 * the appends is the order of the list.
 */
#include "monitoring/machine_dialogs/machine_status_choices.h"

namespace ovra {

namespace {

void AddNamed(std::vector<std::string>& choices, const std::vector<StateDefinition>& states)
{
    for (const StateDefinition& state : states) {
        if (!state.name.empty())
            choices.push_back(state.name);
    }
}

}  // namespace

std::vector<std::string> MachineStatusChoices(const MachineStatus& current, const MonitoringConfiguration& monitoring)
{
    std::vector<std::string> choices;
    if (!IsLockedIdle(current))
        choices.emplace_back(kProductionChoice);
    AddNamed(choices, monitoring.states.Terminating());
    AddNamed(choices, monitoring.states.Standard());
    if (monitoring.download_starts_setup || !monitoring.states.Builtin(BuiltinState::Setup).command.empty())
        choices.emplace_back(kSetupChoice);
    return choices;
}

int FindItemStartingWith(const QStringList& items, const QString& name)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].startsWith(name, Qt::CaseInsensitive))
            return static_cast<int>(i);
    }
    // Row 0 also stands for no match, so the result alone does not prove that items[0] begins with
    // the name; with an empty list it is not a valid index.
    return 0;
}

}  // namespace ovra

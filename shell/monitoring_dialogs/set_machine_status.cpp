/*
 * Lets the user change a machine's state through one or two dialogs and sends the choice to the
 * remote client. RunSetStatusCommand copies the status and cycle standard under the lock, then
 * works from those copies alone. For a setup, PartNumberTextsOf turns the standard into edit texts
 * and ApplyPartNumberTexts reads them back, both taking the unit from the standard's own minutes
 * flag. The machine's local record is not changed here.
 */
#include "shell/monitoring_dialogs/set_machine_status.h"

#include "foundation/checked_parse.h"
#include "foundation/time_format.h"
#include "machines/registry/locked_machine.h"
#include "machines/registry/machine_registry.h"
#include "monitoring/machine_dialogs/machine_status_choices.h"
#include "monitoring/machine_dialogs/mch_status_list.h"
#include "monitoring/machine_dialogs/new_part_no.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "remote/remote_server_client.h"

#include <optional>
#include <string>

namespace ovra {

PartNumberTexts PartNumberTextsOf(const CycleStandard& standard)
{
    const bool minutes = standard.minutes != 0;
    // A standard that counts cycles has no time band to show, so both limits appear as 0.
    const bool counts = standard.type == CycleStandardType::CycleCount;
    PartNumberTexts texts;
    texts.part_number = Utf8ToQString(standard.part_number);
    texts.minimum = Utf8ToQString(FormatTimeValue(counts ? 0 : standard.LowerLimitSeconds(), minutes));
    texts.maximum = Utf8ToQString(FormatTimeValue(counts ? 0 : standard.UpperLimitSeconds(), minutes));
    texts.minimum_label = minutes ? QStringLiteral("Min. Cyc. Time [min]:") : QStringLiteral("Min. Cyc. Time [sec]:");
    texts.maximum_label = minutes ? QStringLiteral("Max. Cyc. Time [min]:") : QStringLiteral("Max. Cyc. Time [sec]:");
    texts.multiplier = QString::number(standard.multiplier);
    return texts;
}

void ApplyPartNumberTexts(const PartNumberTexts& texts, CycleStandard& standard)
{
    const bool minutes = standard.minutes != 0;
    // Rounded, not truncated as the time fields elsewhere read: 50 s shows as
    // "0.83", which truncation would read back as 49 s.
    const std::int64_t minimum = ParseTimeValueRounded(texts.minimum.toStdString(), minutes);
    const std::int64_t maximum = ParseTimeValueRounded(texts.maximum.toStdString(), minutes);
    // The limits are taken as a pair or not at all: a minimum of 30 with a maximum of 20 leaves
    // the old band in place, while equal limits are accepted.
    if (minimum >= 0 && maximum >= minimum)
        standard.SetMinMaxLimits(static_cast<std::int32_t>(minimum), static_cast<std::int32_t>(maximum));
    standard.SetPartNumber(texts.part_number.toStdString());
    standard.SetMultiplier(ParseInt32(texts.multiplier.toStdString()).value);
}

void RunSetStatusCommand(const SetStatusServices& services, MachineIndex index, QWidget* parent)
{
    const MachineSpecifier machine = MachineSpecifierFromIndex(index);
    MachineStatus status;
    std::string state_name;
    CycleStandard standard;
    {
        LockedMachine locked(services.machines->GetMachine(machine));
        status = locked.History().CurrentStatus();
        // The name is looked up in the machine's own state table, so it has to be read under the
        // same lock as the status.
        state_name = locked.Configuration().monitoring.states.NameOf(status);
        standard = locked.History().CurrentCycleStandard();
    }
    const StateKind kind = status.state.kind;
    // This relies on the order of StateKind: any kind after Production is turned away like an
    // unmonitored machine.
    if (kind == StateKind::None || kind == StateKind::NoMonitor || kind > StateKind::Production) {
        WarningBeep();
        return;
    }
    if (status.cycle == kCycleOn) {
        ShowMessageBox(QString::fromLatin1(kCycleIsOn), MessageButtons::Ok, MessageIcon::None, parent);
        return;
    }

    CMchStatusList list(*services.machines, parent);
    list.m_Machine = machine;
    // The field works both ways: it goes in as the present state and comes out as the choice. An
    // empty choice ends the command with nothing sent.
    list.m_StatusName = state_name;
    if (list.exec() != QDialog::Accepted || list.m_StatusName.empty())
        return;
    const std::string chosen = list.m_StatusName;

    // Stays empty for any choice but setup, so those requests carry no standard.
    std::optional<CycleStandard> part;
    if (chosen == kSetupChoice) {
        // Filled before the dialog opens, so that cancelling it still sends the setup with the
        // standard as copied.
        part = standard;
        const PartNumberTexts shown = PartNumberTextsOf(standard);
        CNewPartNo dialog;
        dialog.m_PartNumber = shown.part_number;
        dialog.m_MinimumText = shown.minimum;
        dialog.m_MaximumText = shown.maximum;
        dialog.m_MinimumLabel = shown.minimum_label;
        dialog.m_MaximumLabel = shown.maximum_label;
        dialog.m_MultiplierText = shown.multiplier;
        if (dialog.exec() == QDialog::Accepted && !dialog.m_PartNumber.isEmpty()) {
            // Starting from the shown texts carries the two labels along, which the dialog does
            // not hand back as edits.
            PartNumberTexts edited = shown;
            edited.part_number = dialog.m_PartNumber;
            edited.minimum = dialog.m_MinimumText;
            edited.maximum = dialog.m_MaximumText;
            edited.multiplier = dialog.m_MultiplierText;
            ApplyPartNumberTexts(edited, *part);
        }
    }
    // The copies of the standard end here, so `part` can be moved into the request.
    if (services.remote != nullptr)
        services.remote->SetMachineStatus(machine, chosen, std::move(part));
}

}  // namespace ovra

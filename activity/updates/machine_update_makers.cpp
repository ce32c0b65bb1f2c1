/*
 * Builds updates and outbox records from plain values, so callers need not know which field a kind
 * reads. Nothing is applied here: an update takes effect when it is passed to ApplyUpdate, whose
 * branch for the kind reads the field filled in here.
 */
#include "activity/updates/machine_update_makers.h"

namespace ovra {

namespace {

MachineUpdate TextUpdate(std::uint32_t kind, std::string text)
{
    MachineUpdate update(kind);
    update.text = std::move(text);
    return update;
}

}  // namespace

MachineUpdate MakeStateUpdate(StateId state, std::string comment)
{
    MachineUpdate update(UpdateKind::RequestState);
    update.state = state;
    update.text = std::move(comment);
    return update;
}

MachineUpdate MakePartUpdate(CycleStandard standard)
{
    MachineUpdate update(UpdateKind::SetPart);
    update.cycleStandard = std::move(standard);
    return update;
}

MachineUpdate MakeOverridesUpdate(const OverrideValues& overrides)
{
    MachineUpdate update(UpdateKind::SetOverrides);
    update.overrides = overrides;
    return update;
}

MachineUpdate MakeOperatorUpdate(std::string text)
{
    return TextUpdate(UpdateKind::SetOperator, std::move(text));
}

MachineUpdate MakeJobNumberUpdate(std::string text)
{
    return TextUpdate(UpdateKind::SetJobNumber, std::move(text));
}

MachineUpdate MakeInstantEmailUpdate(std::string text)
{
    return TextUpdate(UpdateKind::InstantEmail, std::move(text));
}

// The full unsigned count is stored; ApplyUpdate limits it when adding parts, so 3000000000 counts
// as 2147483647.
MachineUpdate MakePartsMadeUpdate(std::uint32_t count)
{
    MachineUpdate update(UpdateKind::PartsMade);
    update.value = count;
    return update;
}

MachineUpdate MakeDprintCycleUpdate(bool cycleOn)
{
    MachineUpdate update(cycleOn ? UpdateKind::CycleOn : UpdateKind::CycleOff);
    // The cycle branch tests for exactly this value; without it the signal would count as the
    // machine's own.
    update.value = 1;
    return update;
}

MachineUpdate MakeLegacyUpdate(std::uint32_t kind, std::uint32_t number)
{
    MachineUpdate update(kind);
    // Only these two kinds read a state. A parts-made count passed as the number would be lost, so
    // use MakePartsMadeUpdate for that.
    if (kind == UpdateKind::RequestState || kind == UpdateKind::ForceState)
        update.state = StateId::FromPacked(number);
    return update;
}

EmailMessage MakeEmailMessage(std::string recipients, std::string subject, std::string body)
{
    return EmailMessage(std::move(recipients), std::move(subject), std::move(body));
}

OutboxValueText MakeTimedText(Ticks time, std::string text)
{
    return OutboxValueText{static_cast<std::uint64_t>(time), std::move(text)};
}

}  // namespace ovra

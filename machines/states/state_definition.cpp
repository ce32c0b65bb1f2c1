/*
 * Builds a state definition and converts its termination set to and from the legacy mask, which
 * has no bits for alarm, feed hold, standard states or terminating states past 7.
 */
#include "machines/states/state_definition.h"

#include <utility>

namespace ovra {
namespace {

void InsertOrErase(StateIdSet& set, StateId id, bool insert)
{
    if (insert)
        set.insert(id);
    else
        set.erase(id);
}

}  // namespace

// The definition copies the member name, because the parameter is already moved from; this relies
// on name being declared before definition.
StateDefinition::StateDefinition(std::string name_, std::string command_, std::string acknowledgement_,
                                 StateIdSet terminated_by_, ColorRef color_)
    : name(std::move(name_)),
      definition(name),
      command(std::move(command_)),
      acknowledgement(std::move(acknowledgement_)),
      color(color_),
      terminated_by(std::move(terminated_by_))
{
}

void StateDefinition::SetTerminatedByMask(std::uint32_t mask)
{
    InsertOrErase(terminated_by, kProductionState, (mask & kMaskProduction) != 0);
    InsertOrErase(terminated_by, kSetupState, (mask & kMaskSetup) != 0);
    // Bit k + 1 stands for terminating state k: mask 0x0A inserts states 0 and 2 and erases the
    // other six.
    for (std::uint16_t k = 0; k < 8; ++k)
        InsertOrErase(terminated_by, StateId(k, StateKind::Terminating), (mask & (1u << (k + 1))) != 0);
}

// Both production bits are written back whichever one was read: 0x001 returns as 0x401.
std::uint32_t StateDefinition::TerminatedByMask() const
{
    std::uint32_t mask = 0;
    if (IsTerminatedBy(kProductionState))
        mask |= kMaskProduction;
    if (IsTerminatedBy(kSetupState))
        mask |= kMaskSetup;
    for (std::uint16_t k = 0; k < 8; ++k)
        if (IsTerminatedBy(StateId(k, StateKind::Terminating)))
            mask |= 1u << (k + 1);
    return mask;
}

}  // namespace ovra

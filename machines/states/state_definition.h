#pragma once

#include "foundation/color_text.h"
#include "machines/production/shift_email_recipients.h"
#include "machines/states/state_id.h"

#include <cstdint>
#include <string>

namespace ovra {

// The definition of one machine state: how it is shown, how a machine reports
// it and is answered, its time limit, and which states may end it.
struct StateDefinition {
    // Bits of `flags`; the others stay 0.
    static constexpr std::uint32_t kIncludePartNumber = 0x01;  // state e-mails add the part number
    static constexpr std::uint32_t kLocking = 0x04;
    static constexpr std::uint32_t kForcing = 0x08;  // may end a running production cycle
    static constexpr std::uint32_t kPlanned = 0x10;  // JSON "planned" / "prevent_oee"
    static constexpr std::uint32_t kNoGoodCycleCountRequired = 0x20;

    // The legacy termination mask: bits 0 and 10 production, 1-8 terminating
    // states 0-7, 9 setup.
    static constexpr std::uint32_t kMaskProduction = 0x401;
    static constexpr std::uint32_t kMaskSetup = 0x200;

    std::uint32_t flags = 0;
    std::string name;             // shown to the user, matched by name lookups (UTF-8)
    std::string definition;       // internal name; equals `name` but for a few built-ins
    std::string command;          // what a machine sends to report the state
    std::string acknowledgement;  // what is sent back
    std::int64_t timeout = 0;     // seconds, 0 = none
    ShiftEmailRecipients timeout_shift_email;
    ColorRef color = 0xFFFFFF;
    StateIdSet terminated_by;  // a change to one of these states ends this one

    StateDefinition() = default;
    // `name` also becomes `definition`; flags, timeout and recipients 0.
    StateDefinition(std::string name, std::string command, std::string acknowledgement, StateIdSet terminated_by,
                    ColorRef color);

    // One state of a machine's "events" object. Reading starts from the
    // default definition; members of another kind read as their defaults
    // (a missing "color" is black, a missing "requires_good_cycle_count"
    // sets kNoGoodCycleCountRequired).
    static StateDefinition FromJson(const JsonValue& object);
    JsonValue ToJson() const;

    bool IsTerminatedBy(StateId id) const { return terminated_by.contains(id); }

    // Each mask bit inserts or removes its id; alarm, feed hold and standard
    // members are left as they are.
    void SetTerminatedByMask(std::uint32_t mask);
    std::uint32_t TerminatedByMask() const;

    friend bool operator==(const StateDefinition&, const StateDefinition&) = default;
};

}  // namespace ovra

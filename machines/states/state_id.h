#pragma once

#include <boost/container/flat_set.hpp>

#include <compare>
#include <cstdint>
#include <string_view>

namespace ovra {

class JsonValue;

// What a machine state is. The values are stored in files and travel in
// words, so a byte may hold a number past the last kind: every reader treats
// such a value like `None`.
enum class StateKind : std::uint8_t {
    None = 0,
    NoMonitor = 1,
    Unmatched = 2,    // index = position in the unmatched list
    Terminating = 3,  // index = position in the terminating list
    Standard = 4,     // index = position in the standard list
    Setup = 5,
    Alarm = 6,
    FeedHold = 7,
    Production = 8,
};

// The JSON "type" word of a kind; "invalid" for None and any value past 8.
std::string_view StateKindWord(StateKind kind);

// Whether a kind addresses an entry of one of the three user lists.
constexpr bool IsListKind(StateKind kind)
{
    return kind == StateKind::Unmatched || kind == StateKind::Terminating || kind == StateKind::Standard;
}

// One state: the built-in kinds use index 0. Orders by index, then kind.
struct StateId {
    std::uint16_t index = 0;
    StateKind kind = StateKind::None;

    constexpr StateId() = default;
    constexpr StateId(std::uint16_t index_, StateKind kind_) : index(index_), kind(kind_) {}

    static constexpr StateId Builtin(StateKind kind) { return StateId(0, kind); }

    // The word form: index in bits 0-15, kind in bits 16-23; bits 24-31 are 0.
    constexpr std::uint32_t Packed() const
    {
        return std::uint32_t{index} | (std::uint32_t{static_cast<std::uint8_t>(kind)} << 16);
    }
    static constexpr StateId FromPacked(std::uint32_t word)
    {
        return StateId(static_cast<std::uint16_t>(word & 0xFFFFu), static_cast<StateKind>((word >> 16) & 0xFFu));
    }

    // {"type": word, "index": number}: list kinds read "index" (its low 16
    // bits), built-in words give index 0, anything else kind none. Writing
    // gives "index" only for the list kinds.
    static StateId FromJson(const JsonValue& object);
    JsonValue ToJson() const;

    friend constexpr bool operator==(const StateId&, const StateId&) = default;
    friend constexpr std::strong_ordering operator<=>(const StateId&, const StateId&) = default;
};
static_assert(sizeof(StateId) == 4);

inline constexpr StateId kProductionState = StateId::Builtin(StateKind::Production);
inline constexpr StateId kSetupState = StateId::Builtin(StateKind::Setup);
inline constexpr StateId kAlarmState = StateId::Builtin(StateKind::Alarm);
inline constexpr StateId kFeedHoldState = StateId::Builtin(StateKind::FeedHold);
inline constexpr StateId kNoMonitorState = StateId::Builtin(StateKind::NoMonitor);

// The states that may end a state, in StateId order. A sorted vector: every
// machine's configuration holds some thirty of these sets and is copied whole.
using StateIdSet = boost::container::flat_set<StateId>;

}  // namespace ovra

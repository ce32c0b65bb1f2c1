#pragma once

#include "activity/updates/update_effect.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace ovra {

class MachineEntry;

// Placeholder bytes of reply texts (caret form in the comment).
namespace ReplyPlaceholder {
inline constexpr char StateName = 0x13;       // ^S
inline constexpr char Number = 0x0E;          // ^N: counts, operator, file name, error text
inline constexpr char PartNumber = 0x10;      // ^P
inline constexpr char FileSize = 0x0C;        // ^L
inline constexpr char FileDate = 0x0B;        // ^K
inline constexpr char CompareVerdict = 0x03;  // ^C
inline constexpr char Removed = 0x1E;         // ^^: dropped from the received-error reply
}  // namespace ReplyPlaceholder

// One placeholder and its value: the first occurrence is replaced, or every
// one with `every`.
struct ReplyFill {
    char placeholder;
    std::string_view value;
    bool every = false;
};

// `text` with its placeholders filled in one pass: an inserted value is
// never searched again, so a value holding a placeholder byte stays as it
// is. Placeholders without a fill stay as raw bytes.
std::string FillPlaceholders(std::string_view text, std::initializer_list<ReplyFill> fills);

// The reply for the machine after an update, by the effect's category and
// the machine's current state. Transfer and upload replies also rewrite the
// error texts of the effect's sets as the machine's answer program. The
// caller holds the entry's lock.
std::string ComposeReply(const MachineEntry& entry, UpdateEffect& effect);

}  // namespace ovra

/*
 * Maps each state kind to its fixed JSON word through one switch.
 */
#include "machines/states/state_id.h"

namespace ovra {

std::string_view StateKindWord(StateKind kind)
{
    switch (kind) {
    case StateKind::NoMonitor: return "no_monitor";
    case StateKind::Unmatched: return "unmatched";
    case StateKind::Terminating: return "terminating";
    case StateKind::Standard: return "standard";
    case StateKind::Setup: return "setup";
    case StateKind::Alarm: return "alarm";
    case StateKind::FeedHold: return "feed_hold";
    case StateKind::Production: return "production";
    case StateKind::None: break;
    }
    // Bytes past 8 match no case and land here with None, so a damaged kind still yields a word.
    return "invalid";
}

}  // namespace ovra

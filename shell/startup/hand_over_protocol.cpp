/*
 * Builds and checks the one-line requests of the hand-over. Take collects bytes over several calls
 * until a line end or the length limit settles the state, and ParseHandOverRequest decides whether
 * a finished line is accepted.
 */
#include "shell/startup/hand_over_protocol.h"

#include "shell/frame_messages.h"

namespace ovra {

std::string HandOverRequest(unsigned message)
{
    return std::to_string(message) + '\n';
}

std::optional<unsigned> ParseHandOverRequest(std::string_view line)
{
    // Comparing text instead of converting it to a number turns away variants such as "030018" or
    // "+30018".
    for (const unsigned message : {kMsgClose, kMsgOpenDroppedFiles}) {
        if (line == std::to_string(message))
            return message;
    }
    return std::nullopt;
}

HandOverRequestReader::State HandOverRequestReader::Take(std::string_view bytes)
{
    if (state_ != State::reading)
        return state_;
    any_received_ = any_received_ || !bytes.empty();
    // With 14 bytes held, room is 2: without a line end in the next two bytes the line reaches 16
    // and is refused.
    const std::size_t room = kHandOverMaxLine - line_.size();
    const std::size_t end = bytes.substr(0, room).find('\n');
    if (end == std::string_view::npos) {
        line_.append(bytes.substr(0, room));
        if (line_.size() >= kHandOverMaxLine)
            state_ = State::refused;
        return state_;
    }
    line_.append(bytes.substr(0, end));
    const std::optional<unsigned> message = ParseHandOverRequest(line_);
    state_ = message ? State::request : State::refused;
    message_ = message.value_or(0);
    return state_;
}

}  // namespace ovra

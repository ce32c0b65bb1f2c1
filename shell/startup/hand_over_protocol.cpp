#include "shell/startup/hand_over_protocol.h"

#include "shell/frame_messages.h"

namespace ovra {

std::string HandOverRequest(unsigned message)
{
    return std::to_string(message) + '\n';
}

std::optional<unsigned> ParseHandOverRequest(std::string_view line)
{
    for (const unsigned message : {kMsgClose, kMsgOpenDroppedFiles}) {
        if (line == std::to_string(message))
            return message;
    }
    return std::nullopt;
}

}  // namespace ovra

/*
 * Finds configured command texts in a machine's text, either at its very start or anywhere in it,
 * and cuts out what follows the command. An unset or empty command is turned away first, since an
 * empty text is found in every string and would match each line.
 */
#include "activity/part_numbers/command_matching.h"

namespace ovra {

bool MatchCommandChar(std::string_view text, std::optional<char> command, bool at_start)
{
    if (!command) return false;
    if (at_start) return !text.empty() && text.front() == *command;
    return text.find(*command) != std::string_view::npos;
}

bool MatchCommandText(std::string_view text, std::string_view command, bool at_start)
{
    if (command.empty()) return false;
    if (at_start) return text.starts_with(command);
    return text.find(command) != std::string_view::npos;
}

// With the command "PN" and the terminator ",", the text "PN12,5" gives "12". Searched anywhere,
// "A,PN12,5" gives "12,5", as the first comma stands before the command. An empty view means the
// command was there with nothing after it, unlike nullopt.
std::optional<std::string_view> CommandArgument(std::string_view text, std::string_view command, bool at_start,
                                                std::string_view terminator)
{
    if (command.empty()) return std::nullopt;
    std::string_view rest;
    if (at_start) {
        if (!text.starts_with(command)) return std::nullopt;
        rest = text.substr(command.size());
    } else {
        const std::size_t position = text.find(command);
        if (position == std::string_view::npos) return std::nullopt;
        rest = text.substr(position + command.size());
        // A terminator ahead of the command means the command is not the
        // first field of the line: the rest is taken whole.
        if (!terminator.empty() && text.find(terminator) < position) {
            return rest;
        }
    }
    if (terminator.empty()) return rest;
    return rest.substr(0, rest.find(terminator));
}

}  // namespace ovra

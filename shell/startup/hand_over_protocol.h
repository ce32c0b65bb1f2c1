#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// What travels over the hand-over socket. A request is one line: the message
// number in decimal and "\n" ("30018\n"). Once the message has been handled
// the listener answers with its result, "0\n", and closes. A connection that
// ends without a request is a hand-over without a file: the listener brings
// its frame up.

// A request line longer than this (with its "\n") is not one.
inline constexpr std::size_t kHandOverMaxLine = 16;
inline constexpr std::string_view kHandOverAnswer = "0\n";

std::string HandOverRequest(unsigned message);

// The message of a request line (without its "\n"): only 30017 and 30018 are
// taken; anything else is nullopt.
std::optional<unsigned> ParseHandOverRequest(std::string_view line);

// What one connection has sent, read up to its request line as the bytes
// arrive, in pieces of any size. A connection may be any local process, so
// what it may make the listener keep is bounded: one line's worth.
class HandOverRequestReader {
public:
    enum class State {
        reading,  // no line end yet, and room for one
        request,  // a request line: Message() names it
        refused,  // a line too long, or not one of the two requests
    };

    // Takes the bytes that arrived; once the state is no longer `reading`,
    // later bytes change nothing.
    State Take(std::string_view bytes);

    State Current() const { return state_; }
    // The message of a request; 0 in the other states.
    unsigned Message() const { return message_; }
    // True once any byte arrived (a connection that ends having sent nothing
    // is a hand-over without a file).
    bool AnyReceived() const { return any_received_; }

private:
    std::string line_;  // at most kHandOverMaxLine bytes
    State state_ = State::reading;
    unsigned message_ = 0;
    bool any_received_ = false;
};

}  // namespace ovra

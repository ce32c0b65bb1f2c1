// What any local process may write to the single-instance socket, in the
// pieces the socket may deliver it in, into the listener's request reader.
//
// Input: pieces, each one length byte and that many bytes (a short last
// piece takes what is left). The outcome must be the one of the whole text
// read at once, and the one the protocol defines: the first line, if it ends
// within the line limit, is one of the two requests or refused.
#include "shell/frame_messages.h"
#include "shell/startup/hand_over_protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using ovra::HandOverRequestReader;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

HandOverRequestReader::State Expected(std::string_view text, unsigned& message)
{
    message = 0;
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos)
        return text.size() < ovra::kHandOverMaxLine ? HandOverRequestReader::State::reading
                                                    : HandOverRequestReader::State::refused;
    if (end >= ovra::kHandOverMaxLine)
        return HandOverRequestReader::State::refused;
    const auto parsed = ovra::ParseHandOverRequest(text.substr(0, end));
    message = parsed.value_or(0);
    return parsed ? HandOverRequestReader::State::request : HandOverRequestReader::State::refused;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    HandOverRequestReader pieces;
    std::string whole;
    while (!rest.empty()) {
        const std::size_t length = static_cast<std::uint8_t>(rest[0]);
        const std::string_view piece = rest.substr(1, length);
        rest.remove_prefix(1 + piece.size());
        pieces.Take(piece);
        whole.append(piece);
    }
    HandOverRequestReader at_once;
    at_once.Take(whole);

    unsigned message = 0;
    const HandOverRequestReader::State expected = Expected(whole, message);
    Require(pieces.Current() == expected && at_once.Current() == expected);
    Require(pieces.Message() == message && at_once.Message() == message);
    Require(pieces.AnyReceived() == !whole.empty());
    Require(message == 0 || message == ovra::kMsgClose || message == ovra::kMsgOpenDroppedFiles);
    return 0;
}

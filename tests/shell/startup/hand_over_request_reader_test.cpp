/*
 * Feeds bytes to a HandOverRequestReader piece by piece through Take and then looks at the state,
 * the message number and whether anything has arrived. The accepted lines are exactly "30018" and
 * "30017", each closed by a line feed; the message stays 0 while the reader is still reading or
 * has refused. Each case gets a fresh reader, so no bytes carry over.
 */
#include "shell/frame_messages.h"
#include "shell/startup/hand_over_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovra {
namespace {

using State = HandOverRequestReader::State;

// The bytes of one connection in the pieces they arrive in: the outcome must
// not depend on how the socket cut them.
TEST(HandOverRequestReader, OutcomeOfALineHoweverItArrives)
{
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        State state;
        unsigned message;
    };
    // Twenty digits whose numeric value is still 30018. With the line feed, 21 bytes reach the
    // reader in a single Take, so it must refuse although the line end is already in the piece.
    const std::string longest_refused = std::string(15, '0') + "30018";
    const Case cases[] = {
        {"whole", {"30018\n"}, State::request, kMsgOpenDroppedFiles},
        {"byte by byte", {"3", "0", "0", "1", "7", "\n"}, State::request, kMsgClose},
        {"leading zeros within the line's limit", {"00000000030017\n"}, State::refused, 0},
        {"bytes after the line are ignored", {"30018\nrest", "more"}, State::request, kMsgOpenDroppedFiles},
        {"cut short", {"3001", "8"}, State::reading, 0},
        {"nothing yet", {"", ""}, State::reading, 0},
        {"another number", {"30019\n"}, State::refused, 0},
        {"carriage return", {"30018\r\n"}, State::refused, 0},
        {"fifteen bytes and the line end", {std::string(15, ' '), "\n"}, State::refused, 0},
        {"sixteen bytes without a line end", {std::string(10, '3'), std::string(6, '3')}, State::refused, 0},
        {"a line end past the limit in one piece", {longest_refused + "\n"}, State::refused, 0},
        {"a megabyte without a line end", {std::string(1 << 20, '3')}, State::refused, 0},
    };
    for (const Case& c : cases) {
        HandOverRequestReader reader;
        for (const std::string& piece : c.pieces)
            reader.Take(piece);
        EXPECT_EQ(reader.Current(), c.state) << c.what;
        EXPECT_EQ(reader.Message(), c.message) << c.what;
    }
}

TEST(HandOverRequestReader, TellsAConnectionThatSentNothing)
{
    HandOverRequestReader reader;
    // An empty piece does not count as received.
    reader.Take("");
    EXPECT_FALSE(reader.AnyReceived());
    reader.Take("3");
    EXPECT_TRUE(reader.AnyReceived());
}

}  // namespace
}  // namespace ovra

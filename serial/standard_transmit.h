#pragma once

#include "serial/serial_setup.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ovra {

// Chunk sizes and the pause of the small-buffer mode.
inline constexpr std::size_t kSerialChunk = 1000;
inline constexpr std::size_t kSerialSmallChunk = 10;
inline constexpr std::chrono::microseconds kSerialSmallChunkPause{15000};

// The sending side of a standard-mode transmission (XON modes 0, 1 and 2)
// without the port: what goes out next, and whether the control lets it.
// SerialConnection drives it from its reads and writes on the worker thread;
// kept apart so that every byte a control may send back can be tried on it
// from memory.
class StandardTransmit {
public:
    explicit StandardTransmit(const SerialSetup& setup);

    // Hands over the program from its current position. A null or failed
    // stream sends as an empty program: lead-in and end character.
    void SetProgram(std::unique_ptr<std::istream> program);

    // Follows the control's XON and XOFF among `input`, the last one counting
    // (mode 0 ignores them; any other byte is noise). True when an XON freed
    // a held sender: the caller then starts the next write unless one is
    // still in flight.
    bool FollowInput(std::string_view input);

    // False while XOFF (in mode 2 also the wait for the first XON) holds the
    // sender; hardware handshake starts clear.
    bool ClearToSend() const { return clearToSend_; }

    // The next write into `chunk`, encoded by the setup's code: the lead-in
    // (NULs and the start character) first, then the program in pieces of
    // the chunk size, then the end character. False when there is nothing to
    // write: no program handed over yet, or all of it written.
    bool NextChunk(std::string& chunk);

    // Counts the bytes of a write that reached the line.
    void Sent(std::size_t count) { *bytesSent_ += count; }

    // Bytes written from the start offset on (lead-in, data, end character);
    // empty before SetProgram.
    std::optional<std::uint64_t> BytesSent() const { return bytesSent_; }

    // True once the program has been read to its end (its end character is
    // then the last write).
    bool ProgramDone() const { return programDone_; }

private:
    const SerialSetup setup_;
    std::unique_ptr<std::istream> program_;
    std::optional<std::uint64_t> bytesSent_;
    bool clearToSend_;
    bool leadInDue_ = true;
    bool programDone_ = false;
};

}  // namespace ovra

/*
 * Decides what a standard-mode sender writes next and tracks whether it may write. SetProgram
 * unlocks NextChunk, which yields lead-in, data and end character over successive calls, while
 * FollowInput updates the hold state from received bytes. NextChunk does not check that state, so
 * the caller must consult ClearToSend first.
 */
#include "serial/standard_transmit.h"

#include "serial/serial_codes.h"

#include <algorithm>

namespace ovra {

StandardTransmit::StandardTransmit(const SerialSetup& setup)
    : setup_(setup), clearToSend_(setup.HardwareHandshake || setup.XonMode != XonWaitForXon)
{
}

void StandardTransmit::SetProgram(std::unique_ptr<std::istream> program)
{
    // A later program adds to the running count. The lead-in is not repeated for it, since
    // leadInDue_ stays false once used.
    bytesSent_ = bytesSent_.value_or(0);
    program_ = std::move(program);
    programDone_ = false;
}

bool StandardTransmit::FollowInput(std::string_view input)
{
    if (setup_.XonMode == XonNotUsed)
        return false;
    const auto last = std::find_if(input.rbegin(), input.rend(), [](char c) { return c == kXon || c == kXoff; });
    if (last == input.rend())
        return false;
    const bool wasClear = clearToSend_;
    clearToSend_ = *last == kXon;
    return !wasClear && clearToSend_;
}

bool StandardTransmit::NextChunk(std::string& chunk)
{
    if (!bytesSent_)
        return false;
    if (leadInDue_) {
        leadInDue_ = false;
        const int nulls = ClampTxNullCount(setup_.TxNullCount);
        if (nulls > 0 || setup_.TxStartChar) {
            chunk.assign(static_cast<std::size_t>(nulls), '\0');
            if (setup_.TxStartChar)
                chunk.push_back(*setup_.TxStartChar);
            EncodeSerialString(setup_.Code, chunk);
            return true;
        }
    }
    if (!program_)
        return false;
    chunk.resize(setup_.SmallBuffer ? kSerialSmallChunk : kSerialChunk);
    program_->read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // A 2500-byte program gives pieces of 1000, 1000 and 500; the next read is empty and brings
    // the end character.
    chunk.resize(static_cast<std::size_t>(std::max<std::streamsize>(program_->gcount(), 0)));
    if (chunk.empty()) {
        program_.reset();
        programDone_ = true;
        if (!setup_.TxEndChar)
            return false;
        chunk.assign(1, *setup_.TxEndChar);
    }
    EncodeSerialString(setup_.Code, chunk);
    return true;
}

}  // namespace ovra

/*
 * Each tick takes the bytes that have arrived and feeds them to a state machine for the setup's
 * mode, which answers out of the NC file. `state_` drives both modes: in HEIDENHAIN mode it runs
 * from 255 (idle) through 1, 23 and 254 to 0 (sending) and 3 (finished), while in Mazak mode it
 * holds the pending command byte. `startOffset_` is the only reading position kept between ticks,
 * since every answer opens the file again and seeks there. Both modes finish through End, after
 * which Tick does nothing.
 */
#include "serial/transmit_session.h"

#include "foundation/stdio_file.h"
#include "serial/heidenhain_block.h"
#include "serial/mazak_exchange.h"
#include "serial/program_line_reader.h"
#include "serial/serial_log.h"

#include <algorithm>

namespace ovra {

namespace {

constexpr std::size_t kReadLimit = 1044;
// The longest line the HEIDENHAIN side reads at once; longer lines go out as
// several blocks.
constexpr std::size_t kBlockLineChars = 259;
// How many leading lines may hold the '%' line the program starts after.
constexpr int kPercentLineSearch = 4;
// Longest stored Mazak line read whole: a '4' answer is built from it and the
// buffer it goes into holds 4096 bytes.
constexpr std::size_t kMazakLineLimit = 4096;

std::int64_t FileLength(std::FILE* file)
{
    // The position is put back afterwards, so a caller may ask for the length in the middle of
    // reading. A failed ftell counts as length 0.
    const long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return length < 0 ? 0 : length;
}

}  // namespace

// A negative start offset becomes 0. `line` and `report` are kept as references and must outlive
// the session.
TransmitSession::TransmitSession(const SerialSetup& setup, std::filesystem::path file, std::int64_t startOffset,
                                 SerialLine& line, SerialSessionReport& report)
    : setup_(setup), file_(std::move(file)), startOffset_(std::max<std::int64_t>(startOffset, 0)), line_(line),
      report_(report), display_(report)
{
    // Read writes straight into this storage, so its size is also the most one tick can take.
    readBuffer_.resize(kReadLimit);
}

void TransmitSession::Tick()
{
    if (over_)
        return;
    if (setup_.XonMode == XonMazak)
        TickMazak();
    else if (setup_.XonMode == XonHeidenhain)
        TickHeidenhain();
    // End has already closed the line when `over_` is set, so nothing may be flushed then.
    if (!over_)
        line_.FlushWrites();
}

std::size_t TransmitSession::ReadArrived()
{
    const SerialLineStatus status = line_.QueryStatus();
    // Bytes beyond the buffer size stay queued for the next tick.
    const std::size_t size = std::min(status.inQueue, readBuffer_.size());
    return size == 0 ? 0 : line_.Read(readBuffer_.data(), size);
}

// Setting `over_` first makes any Tick that comes in during the close or the report return at
// once. The normal endings pass an empty message, the refused program name passes its text.
void TransmitSession::End(std::string_view message)
{
    over_ = true;
    line_.Close(SerialCloseMode::drain);
    report_.TransferOver(message);
}

void TransmitSession::Send(std::string_view bytes)
{
    line_.Write(bytes);
}

void TransmitSession::ShowProgress(std::int64_t position, std::FILE* file)
{
    std::int64_t total = FileLength(file);
    if (total <= 0)
        total = 1;
    // Position 300 of 1200 gives 25. An empty file has its total raised to 1 above, which avoids a
    // division by zero.
    const std::int64_t percent = std::clamp<std::int64_t>(position, 0, total) * 100 / total;
    percent_ = static_cast<int>(percent);
    report_.ShowPercent(percent_);
}

// ---- HEIDENHAIN -----------------------------------------------------------

void TransmitSession::TickHeidenhain()
{
    // The header goes out one tick after the request was acknowledged, and that tick reads
    // nothing. If the file cannot be opened, the state is back at 255 and this same tick goes on
    // to look for a new request.
    if (state_ == 254 && SendHeidenhainHeader())
        return;
    if (state_ == 3) {
        End({});
        return;
    }
    const std::size_t count = ReadArrived();
    // Only the low seven bits count, so a parity bit does not disturb the comparisons. The loop
    // stops as soon as a byte ends the session.
    for (std::size_t i = 0; i < count && !over_; ++i)
        HandleHeidenhainByte(static_cast<std::uint8_t>(readBuffer_[i]) & 0x7F);
}

bool TransmitSession::SendHeidenhainHeader()
{
    StdioFileHandle file = OpenStdioFile(file_, "rb");
    if (!file) {
        report_.ShowStatus("File not found");
        state_ = 255;
        return false;
    }
    // A program that opens with a "%..." line starts after it.
    startOffset_ = 0;
    std::string line;
    // With '%' on the second line the program starts at the third; with none in the lines searched
    // it starts at byte 0. A line longer than the limit uses up several of the four reads.
    for (int i = 0; i < kPercentLineSearch && ReadTextModeLine(file.get(), kBlockLineChars, line); ++i) {
        if (line.find('%') != std::string::npos) {
            startOffset_ = std::ftell(file.get());
            break;
        }
    }
    file.reset();
    // The header carries the number the control asked for, not the file's name. Keeping it in
    // `block_` lets a NAK repeat it like any data block.
    block_ = MakeHeidenhainBlock("%" + programName_);
    Send(block_);
    display_.AddListLine(AnsiToUtf8("%" + programName_));
    state_ = 0;
    return true;
}

// Called once per ACK, so at most one block is unanswered at a time. If the file cannot be opened,
// state and offset stay as they are and the next ACK tries the same line again.
void TransmitSession::SendNextHeidenhainLine()
{
    StdioFileHandle file = OpenStdioFile(file_, "rb");
    if (!file) {
        report_.ShowStatus("File not found");
        return;
    }
    std::string line;
    if (std::fseek(file.get(), static_cast<long>(startOffset_), SEEK_SET) == 0 &&
        ReadTextModeLine(file.get(), kBlockLineChars, line)) {
        // A piece cut from an overlong line has no newline to remove.
        if (line.back() == '\n')
            line.pop_back();
        block_ = MakeHeidenhainBlock(line);
        Send(block_);
        display_.AddListLine(AnsiToUtf8(line));
    } else {
        // The end only goes out after the last block was acknowledged.
        block_.assign(1, kHeidenhainEtx);
        Send(block_);
        state_ = 3;
    }
    const long after = std::ftell(file.get());
    // Progress is the start of the line just sent, so it counts acknowledged data only: a line
    // starting at byte 50 of 200 shows 25. The call that sends ETX at the end of the file shows
    // 100.
    ShowProgress(startOffset_, file.get());
    if (after >= 0)
        startOffset_ = after;
}

void TransmitSession::HandleHeidenhainByte(std::uint8_t c)
{
    switch (state_) {
    case 255:
        if (c == kHeidenhainSoh) {
            // The check starts at 1, the ASCII code of SOH, and takes in every later byte
            // including ETB. For the request "12" that is 01 ^ 31 ^ 32 ^ 17 = 15 in hex, which the
            // byte after ETB must match.
            blockCheck_ = 1;
            programName_.clear();
            programNameTooLong_ = false;
            startOffset_ = 0;
            state_ = 1;
        }
        break;
    case 1:
        blockCheck_ ^= c;
        if (c == kHeidenhainEtb) {
            state_ = 23;
        } else if (c >= '0' && c <= '9') {
            // An overlong name is only noted here, so that the block is still read up to its check
            // byte before it is refused in state 23.
            if (programName_.size() < kHeidenhainMaxProgramName)
                programName_ += static_cast<char>(c);
            else
                programNameTooLong_ = true;
        }
        break;
    case 23:
        if (programNameTooLong_) {
            Send(std::string_view{&kHeidenhainNak, 1});
            report_.ShowStatus("HEIDENHAIN program name too long");
            End("HEIDENHAIN program name too long");
        } else if (c == (blockCheck_ & 0x7F)) {
            Send(std::string_view{&kHeidenhainAck, 1});
            state_ = 254;
        } else {
            report_.ShowStatus("HEIDENHAIN checksum error");
            Send(std::string_view{&kHeidenhainNak, 1});
            // After a bad check byte the control has to begin again with SOH.
            state_ = 255;
        }
        break;
    case 0:
        if (c == kHeidenhainNak) {
            report_.ShowStatus("HEIDENHAIN repeat transfer");
            // `startOffset_` already points past this block, so the repeat comes from `block_` and
            // not from the file.
            Send(block_);
        } else if (c == kHeidenhainAck) {
            report_.ShowStatus(" ");
            SendNextHeidenhainLine();
        }
        break;
    default:
        break;  // 254 and 3 wait for the next tick
    }
}

// ---- Mazak ----------------------------------------------------------------

void TransmitSession::TickMazak()
{
    const std::size_t count = ReadArrived();
    for (std::size_t i = 0; i < count && !over_; ++i) {
        const auto c = static_cast<std::uint8_t>(readBuffer_[i]) & 0x7F;
        // In state 255 the next byte is taken as the command, and bytes after it are ignored until
        // EOT. So 'p', '4', EOT goes 255, '4', then runs the command and leaves 0, where only 'p'
        // or 'q' starts something new.
        if (state_ == 255)
            state_ = static_cast<std::uint8_t>(c);
        if (c == 'q') {
            state_ = 'q';
        } else if (c == 'p') {
            state_ = 255;
        } else if (c == kMazakEot && state_ != 0) {
            RunMazakCommand(state_);
            state_ = 0;
        }
    }
}

// '8' and 'q' rewind to the start of the file, while '4', '6' and 'D' go on from where the last
// answer left off. An unknown command gets no answer.
void TransmitSession::RunMazakCommand(std::uint8_t command)
{
    switch (command) {
    case '4':
        AnswerMazakLine();
        break;
    case '6':
        AnswerMazakSearch("p1");
        break;
    case 'D':
        AnswerMazakSearch("p2");
        break;
    case '8':
        AnswerMazak(kMazakAnswerP00);
        startOffset_ = 0;
        break;
    case 'A':
        AnswerMazak(kMazakAnswerP00);
        break;
    case 'q':
        AnswerMazak(kMazakAnswerQ00);
        startOffset_ = 0;
        break;
    default:
        break;
    }
}

void TransmitSession::AnswerMazak(std::string_view answer)
{
    Send(answer);
    display_.AddListLine(CaretText(answer));
}

// Sends the next line that MazakLineAnswer accepts and skips the others. If the file cannot be
// opened or positioned, the control gets no answer and the offset stays.
void TransmitSession::AnswerMazakLine()
{
    StdioFileHandle file = OpenStdioFile(file_, "rb");
    if (!file || std::fseek(file.get(), static_cast<long>(startOffset_), SEEK_SET) != 0)
        return;
    std::string line;
    bool tooLong = false;
    while (ReadWholeLine(file.get(), kMazakLineLimit, line, tooLong)) {
        const std::optional<std::string> answer = MazakLineAnswer(line);
        if (!answer)
            continue;
        // "p00", STX and EOT around the data.
        if (tooLong || answer->size() > kMazakMaxLineData + 5) {
            // A cut line would reach the control as a wrong program; it gets
            // no answer and the line stays where it is.
            report_.ShowStatus("Mazak line too long");
            return;
        }
        AnswerMazak(*answer);
        const long after = std::ftell(file.get());
        if (after >= 0)
            startOffset_ = after;
        // Here the offset is already past the line sent, so a line ending at byte 100 of 400 shows
        // 25.
        ShowProgress(startOffset_, file.get());
        return;
    }
    End({});  // no "p1" line left: the program has gone out
}

// Leaves the offset after the line containing `key`, so the next '4' continues with the line below
// it. Without a match the offset is at the end of the file, and a '4' then ends the session unless
// '8' or 'q' rewinds first.
void TransmitSession::AnswerMazakSearch(std::string_view key)
{
    StdioFileHandle file = OpenStdioFile(file_, "rb");
    if (!file || std::fseek(file.get(), static_cast<long>(startOffset_), SEEK_SET) != 0)
        return;
    std::string line;
    bool tooLong = false;
    bool found = false;
    // `found` is tested before reading, otherwise one more line would be consumed and skipped by
    // the offset.
    while (!found && ReadWholeLine(file.get(), kMazakLineLimit, line, tooLong))
        found = line.find(key) != std::string::npos;
    AnswerMazak(found ? kMazakAnswerP02 : kMazakAnswerP00);
    const long after = std::ftell(file.get());
    if (after >= 0)
        startOffset_ = after;
    ShowProgress(startOffset_, file.get());
}

}  // namespace ovra

/*
 * Turns what arrives on a serial line into a receive file. Each Tick queries the port, reports
 * line errors, reads waiting bytes and hands them to the standard, HEIDENHAIN or Mazak handler
 * that the setup's XonMode selects. The standard path decodes and stores byte by byte, while the
 * two block protocols collect a record and store it before acknowledging it. An old file of the
 * same name is removed no sooner than incoming data calls for it. End closes the line and tells
 * the report that the transfer is over.
 */
#include "serial/receive_session.h"

#include "foundation/clock.h"
#include "foundation/stdio_file.h"
#include "serial/heidenhain_block.h"
#include "serial/mazak_exchange.h"
#include "serial/serial_codes.h"
#include "serial/serial_log.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace ovra {

namespace {

constexpr std::uint8_t kNul = 0x00;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kDc2 = 0x12;
constexpr std::uint8_t kDc4 = 0x14;

constexpr std::size_t kStandardReadLimit = 8191;
constexpr std::size_t kBlockReadLimit = 8192;
// The Mazak display of one exchange is cut here: a control that never sends
// EOT must not grow it without end.
constexpr std::size_t kMazakExchangeTextLimit = 1030;

// Any value other than ISO and EIA takes the binary path.
bool IsBinCode(std::uint8_t code) { return code != CodeIso && code != CodeEia; }

// An unset character becomes 0, which the session reads as "none"; a start or end character set to
// NUL therefore counts as unset too.
std::uint8_t OptionalByte(const OptionalSerialChar& c)
{
    return c ? static_cast<std::uint8_t>(*c) : 0;
}

}  // namespace

ReceiveSession::ReceiveSession(const SerialSetup& setup, std::filesystem::path file, SerialLine& line,
                               SerialSessionReport& report)
    : setup_(setup), file_(std::move(file)), line_(line), report_(report), display_(report)
{
    if (IsBinCode(setup_.Code)) {
        started_ = true;
    } else {
        startChar_ = OptionalByte(setup_.RxStartChar);
        endChar_ = OptionalByte(setup_.RxEndChar);
        // Without a start character, storing begins at the first byte.
        started_ = startChar_ == 0;
    }
    readBuffer_.resize(kBlockReadLimit);
}

void ReceiveSession::Start()
{
    display_.Reset();
    fileReset_ = false;
    ended_ = false;
    // For HEIDENHAIN, 255 waits for the SOH of a header. For Mazak it is merely nonzero, which
    // lets an EOT be answered before a 'p' or 'q' has come.
    state_ = 255;
    record_.clear();
    recording_ = false;
    if (setup_.XonMode == XonOn || setup_.XonMode == XonWaitForXon)
        line_.Write(std::string_view{&kXon, 1});
}

void ReceiveSession::Tick()
{
    if (over_)
        return;
    if (setup_.XonMode == XonMazak)
        TickMazak();
    else if (setup_.XonMode == XonHeidenhain)
        TickHeidenhain();
    else
        TickStandard();
    // The handler may have ended the session and closed the line, so the flag is tested again.
    if (!over_)
        line_.FlushWrites();
}

bool ReceiveSession::ReportLineErrors(const SerialLineStatus& status)
{
    // One error is shown per tick, by priority: with overrun and parity both set, only the overrun
    // appears.
    const char* text = nullptr;
    if (status.errors & SerialErrorDeviceIo)
        text = "General I/O error";
    else if (status.errors & SerialErrorOverrun)
        text = "Overrun error";
    else if (status.errors & SerialErrorParity)
        text = "Parity error";
    else if (status.errors & SerialErrorFrame)
        text = "Framing error";
    if (!text)
        return false;
    report_.ShowStatus(text);
    return true;
}

std::size_t ReceiveSession::ReadWaiting(const SerialLineStatus& status, std::size_t limit, bool lineErrorShown)
{
    // With 9000 bytes waiting, a standard mode reads 8191 and leaves the rest for a later tick.
    const std::size_t size = std::min({status.inQueue, limit, readBuffer_.size()});
    if (size == 0)
        return 0;
    // The port layer leaves the errno of a failed read in place; bytes that
    // were waiting and could not be read are a failed read.
    errno = 0;
    const std::size_t count = line_.Read(readBuffer_.data(), size);
    const int error = errno;
    // EAGAIN only means that nothing can be read right now. A line error already shown in this
    // tick is the more precise message and is not overwritten.
    if (count == 0 && error > 2 && error != EAGAIN && !lineErrorShown)
        report_.ShowStatus("Generic Receive Error " + std::to_string(error));
    return count;
}

void ReceiveSession::ResetFileOnce()
{
    if (fileReset_)
        return;
    // Set for the whole session: a second removal would delete what has been stored since the
    // first.
    fileReset_ = true;
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
}

bool ReceiveSession::AppendToFile(std::string_view bytes)
{
    StdioFileHandle file = OpenStdioFile(file_, "ab");
    bool ok = file != nullptr;
    if (ok) {
        ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
        // fclose comes first in the expression so that it runs even after a short write. Its
        // result counts because buffered bytes may fail only at this point, and release() keeps
        // the handle from closing the file twice.
        ok = std::fclose(file.release()) == 0 && ok;
    }
    if (!ok) {
        const std::string text = "Cannot write " + file_.string();
        report_.ShowStatus(text);
        LogSerialError(text);
    }
    return ok;
}

void ReceiveSession::End(std::string_view message)
{
    // Raised before the line closes, so neither Tick nor the HEIDENHAIN byte loop touches the line
    // afterwards.
    over_ = true;
    line_.Close(SerialCloseMode::drain);
    report_.TransferOver(message);
}

// ---- standard modes -------------------------------------------------------

void ReceiveSession::TickStandard()
{
    const SerialLineStatus status = line_.QueryStatus();
    const bool lineErrorShown = ReportLineErrors(status);
    if (status.inQueue == 0)
        return;
    ResetFileOnce();
    const std::size_t count = ReadWaiting(status, kStandardReadLimit, lineErrorShown);
    if (count == 0)
        return;

    // The mask drops the top bit, so 0x92 counts as DC2 (0x12) as well. A DC2 that arrives
    // together with other bytes is handled as data.
    const bool loneDc2 = count == 1 && (static_cast<std::uint8_t>(readBuffer_[0]) & 0x7F) == kDc2;
    if (loneDc2 && (setup_.XonMode == XonOn || setup_.XonMode == XonWaitForXon)) {
        // The machine asks whether the station is ready: answer, store nothing.
        line_.Write(std::string_view{&kXon, 1});
        display_.Append("^R");
    } else {
        // The file is open only while this tick's bytes are handled, so they have left the stdio
        // buffer before the next tick.
        StdioFileHandle file = OpenStdioFile(file_, "ab");
        if (!file) {
            const std::string text = "Cannot open the receive file " + file_.string();
            report_.ShowStatus(text);
            LogSerialError(text);
            End(text);
            return;
        }
        bool writeFailed = false;
        // ended_ outlasts this tick: after the end character, later input is still read but no
        // longer stored, until Start clears the flag.
        for (std::size_t i = 0; i < count && !ended_; ++i)
            HandleStandardByte(static_cast<std::uint8_t>(readBuffer_[i]), file.get(), writeFailed);
        if (std::fclose(file.release()) != 0 || writeFailed) {
            const std::string text = "Cannot write " + file_.string();
            report_.ShowStatus(text);
            LogSerialError(text);
        }
    }
    if (!display_.Text().empty())
        display_.ShowCurrentLine();
}

void ReceiveSession::HandleStandardByte(std::uint8_t raw, std::FILE* file, bool& writeFailed)
{
    const bool bin = IsBinCode(setup_.Code);
    const std::uint8_t c = DecodeSerialByte(setup_.Code, raw);
    // The start character itself is stored, and it is not compared with the end character. Both
    // may thus be '%': the first one opens the program and the next one ends it.
    if (!started_) {
        if (c != startChar_)
            return;
        started_ = true;
    } else if (endChar_ != 0 && c == endChar_) {
        ended_ = true;  // this byte is still stored, nothing after it
    }

    auto write = [&](std::string_view bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            writeFailed = true;
    };
    // One of CR and LF ends a stored line and the other is dropped, so CR LF from the machine
    // yields a single line end under either setting.
    const bool eobCr = setup_.Eob == 1;
    switch (c) {
    case kNul:
        if (bin)
            write(std::string_view{"\0", 1});
        break;
    case kLf:
        if (bin)
            write("\n");
        else if (!eobCr)
            write("\r\n");
        // The display follows LF in each mode, even where the file takes its line ends from CR.
        if (!display_.Text().empty())
            display_.ShowCurrentLine();
        display_.NewDisplayLine();
        break;
    case kCr:
        if (bin)
            write("\r");
        else if (eobCr)
            write("\r\n");
        break;
    default:
        // A DC4 is left out of a text file but still shown on the display.
        if (bin || c != kDc4) {
            const char byte = static_cast<char>(c);
            write(std::string_view{&byte, 1});
        }
        display_.AppendAndWrap(FormatCaretChar(c));
        break;
    }
}

// ---- HEIDENHAIN -----------------------------------------------------------

void ReceiveSession::TickHeidenhain()
{
    const SerialLineStatus status = line_.QueryStatus();
    const bool lineErrorShown = ReportLineErrors(status);
    const std::size_t count = ReadWaiting(status, kBlockReadLimit, lineErrorShown);
    for (std::size_t i = 0; i < count && !over_; ++i)
        HandleHeidenhainByte(static_cast<std::uint8_t>(readBuffer_[i]) & 0x7F);
}

// A transfer runs through the states 255 (waiting for SOH), 1 (header), 23 (check character next),
// 0 (between blocks), 2 (data), 23 and 0 again, until an ETX in state 0 ends it.
void ReceiveSession::HandleHeidenhainByte(std::uint8_t c)
{
    auto keep = [this](std::uint8_t byte) {
        // An overlong block is only marked here; reading goes on, so that its ETB and check
        // character are still found and the refusal comes at the block's end.
        if (record_.size() < kHeidenhainMaxBlockData)
            record_ += static_cast<char>(byte);
        else
            recordTooLong_ = true;
    };
    auto startBlock = [this](std::uint8_t check, std::uint8_t next) {
        // The check covers the opening byte, so it starts at that byte's own value: 1 for SOH, 2
        // for STX.
        blockCheck_ = check;
        record_.clear();
        recordTooLong_ = false;
        state_ = next;
        headerBlock_ = next == 1;
    };
    switch (state_) {
    case 255:
        if (c == kHeidenhainSoh)
            startBlock(1, 1);
        break;
    case 0:
        if (c == kHeidenhainStx)
            startBlock(2, 2);
        else if (c == kHeidenhainEtx)
            End({});  // the rest of the input is dropped
        break;
    case 1:
        // Each header byte enters the check, though only digits and '%' are kept. SOH, "1", ETB
        // gives 0x01 ^ 0x31 ^ 0x17 = 0x27.
        blockCheck_ ^= c;
        if (c == kHeidenhainEtb)
            state_ = 23;
        else if ((c >= '0' && c <= '9') || c == '%')
            keep(c);
        break;
    case 2:
        blockCheck_ ^= c;
        if (c == kHeidenhainEtb)
            state_ = 23;
        else
            keep(c);
        break;
    case 23: {
        bool accepted = false;
        if (recordTooLong_) {
            report_.ShowStatus("HEIDENHAIN block too long");
            line_.Write(std::string_view{&kHeidenhainNak, 1});
        } else if (c == (blockCheck_ & 0x7F)) {
            // A header takes this path too, so its kept characters become a line of the file.
            accepted = CompleteHeidenhainLine();
        } else {
            report_.ShowStatus("HEIDENHAIN checksum error");
            line_.Write(std::string_view{&kHeidenhainNak, 1});
        }
        // The control repeats a refused block. A repeated header opens with
        // SOH, which only the state before the header takes: between blocks
        // it would be ignored and the transfer would wait for ever.
        state_ = !accepted && headerBlock_ ? 255 : 0;
        record_.clear();
        recordTooLong_ = false;
        break;
    }
    default:
        state_ = 255;
        break;
    }
}

bool ReceiveSession::CompleteHeidenhainLine()
{
    // Stored before it is acknowledged: a line the station could not keep is
    // refused, so the control sends it again.
    ResetFileOnce();
    if (!AppendToFile(record_ + "\r\n")) {
        line_.Write(std::string_view{&kHeidenhainNak, 1});
        return false;
    }
    line_.Write(std::string_view{&kHeidenhainAck, 1});
    // The file holds the bytes as received; only the display copy is converted.
    display_.SetText(AnsiToUtf8(record_));
    display_.ShowCurrentLine();
    display_.NewDisplayLine();
    return true;
}

// ---- Mazak ----------------------------------------------------------------

void ReceiveSession::TickMazak()
{
    const SerialLineStatus status = line_.QueryStatus();
    const bool lineErrorShown = ReportLineErrors(status);
    // Bytes the delay holds back stay in the driver until these are handled.
    if (pending_.size() < kBlockReadLimit) {
        // Asks only for the room left, which keeps pending_ within 8192 bytes: with 100 held back,
        // at most 8092 are read.
        const std::size_t count = ReadWaiting(status, kBlockReadLimit - pending_.size(), lineErrorShown);
        pending_.append(readBuffer_.data(), count);
    }

    std::size_t handle = pending_.size();
    if (setup_.MazakDelay) {
        // The control needs its time between bytes; the clock gives it
        // without holding the thread: each handled byte takes 6 ms of the
        // time passed, and a late tick never releases more than a few.
        const Ticks now = NowTicks();
        const Ticks banked = kMazakDelay * static_cast<Ticks>(kMazakDelayBytesPerTick);
        if (!anyHandled_)
            lastHandled_ = now - kMazakDelay;  // the first byte goes at once
        else if (now - lastHandled_ > banked)
            lastHandled_ = now - banked;
        // With 20 ms passed and the cap not reached, 20 / 6 releases 3 bytes. Each moves
        // lastHandled_ on by 6 ms, so the remaining 2 ms count towards the next one. The lower
        // bound of 0 covers a clock reading earlier than lastHandled_.
        const Ticks due = std::max<Ticks>((now - lastHandled_) / kMazakDelay, 0);
        handle = std::min(handle, static_cast<std::size_t>(due));
    }
    for (std::size_t i = 0; i < handle; ++i) {
        HandleMazakByte(static_cast<std::uint8_t>(pending_[i]) & 0x7F);
        if (setup_.MazakDelay)
            lastHandled_ += kMazakDelay;
        anyHandled_ = true;
    }
    pending_.erase(0, handle);
}

void ReceiveSession::HandleMazakByte(std::uint8_t c)
{
    // The byte after a 'p' becomes the state: "p1" leads to '1' and "p2" to '2', the two kinds
    // whose records are stored.
    if (state_ == 'p')
        state_ = c;
    if (c == 'q') {
        state_ = 'q';
        recording_ = false;
    } else if (c == 'p') {
        state_ = 'p';
        recording_ = true;
    }
    if (exchangeText_.size() < kMazakExchangeTextLimit)
        exchangeText_ += static_cast<char>(c);
    // State 0 means no 'p' or 'q' since the last EOT, so a repeated EOT gets no second answer.
    if (c == kMazakEot && state_ != 0) {
        recording_ = false;
        EndMazakRecord();
        state_ = 0;
        return;
    }
    // recording_ was switched on above for the 'p' itself, so the record includes it;
    // MazakRecordFileText looks for that 'p'.
    if (recording_) {
        if (record_.size() < kMazakMaxRecord)
            record_ += static_cast<char>(c);
        else
            recordTooLong_ = true;
    }
}

void ReceiveSession::EndMazakRecord()
{
    const bool kept = state_ == '1' || state_ == '2';
    // '2' is answered with p02 and 'q' with q00; everything else, '1' included, gets p00.
    const std::string_view answer = state_ == '2' ? kMazakAnswerP02 : state_ == 'q' ? kMazakAnswerQ00 : kMazakAnswerP00;
    if (kept && recordTooLong_) {
        // Acknowledging a record the station cut would lose its end unseen;
        // without an answer the control reports the failure itself.
        report_.ShowStatus("Mazak record too long");
    } else if (kept) {
        ResetFileOnce();
        std::string text = MazakRecordFileText(record_);
        // A failed write has already been reported by AppendToFile, and the control gets no
        // acknowledgement for it.
        if (AppendToFile(text)) {
            line_.Write(answer);
            // Trims the display copy only; the file already has its line ends.
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            display_.SetText(AnsiToUtf8(text));
            display_.ShowCurrentLine();
            display_.NewDisplayLine();
        }
    } else {
        // Other exchanges are acknowledged without touching the file, and their control characters
        // are made visible.
        line_.Write(answer);
        display_.SetText(CaretText(exchangeText_));
        display_.ShowCurrentLine();
        display_.NewDisplayLine();
    }
    // Cleared on each path, refused records included, so the next exchange starts empty.
    record_.clear();
    recordTooLong_ = false;
    exchangeText_.clear();
}

}  // namespace ovra

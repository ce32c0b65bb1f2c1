#pragma once

#include <chrono>
#include <cstddef>
#include <sys/types.h>
#include <termios.h>

struct serial_icounter_struct;

namespace ovra {

// Cumulative line-error counters of a serial device (Linux TIOCGICOUNT).
struct TtyErrorCounters {
    int frame = 0;
    int parity = 0;
    int overrun = 0;  // UART FIFO and driver buffer overruns together
};

// The system calls the serial port layer makes, one virtual each, so tests can
// script what a pseudo-terminal cannot show (modem lines, line errors, a tty
// that refuses its settings, output that never drains). Every call returns -1
// and sets errno on failure, as the C library does.
class TtySystem {
public:
    virtual ~TtySystem() = default;

    virtual int Open(const char* path, int flags) = 0;
    virtual int Close(int fd) = 0;
    virtual int Lock(int fd) = 0;  // flock(LOCK_EX | LOCK_NB)
    virtual int GetAttributes(int fd, termios& attributes) = 0;
    virtual int SetAttributes(int fd, const termios& attributes) = 0;  // TCSANOW
    virtual int Flush(int fd, int queueSelector) = 0;                  // tcflush
    virtual ssize_t Read(int fd, void* buffer, std::size_t size) = 0;
    virtual ssize_t Write(int fd, const void* bytes, std::size_t size) = 0;
    virtual int InputQueue(int fd, int& count) = 0;   // FIONREAD
    virtual int OutputQueue(int fd, int& count) = 0;  // TIOCOUTQ
    virtual int GetModemBits(int fd, int& bits) = 0;  // TIOCMGET
    virtual int SetModemBits(int fd, int bits) = 0;   // TIOCMBIS
    virtual int ClearModemBits(int fd, int bits) = 0; // TIOCMBIC
    virtual int GetErrorCounters(int fd, TtyErrorCounters& counters) = 0;

    // Time for the bounded drain at close.
    virtual std::chrono::steady_clock::time_point Now() = 0;
    virtual void SleepFor(std::chrono::microseconds duration) = 0;
};

// The process's real system calls.
TtySystem& SystemTty();

}  // namespace ovra

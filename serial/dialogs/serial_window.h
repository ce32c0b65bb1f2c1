#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ovra {

// The tick messages of the serial windows. The 10 ms tick calls each window
// directly; the numbers name which kind of tick a window takes.
inline constexpr unsigned WM_RS232_TX_TICK = 30012;    // the transmit window
inline constexpr unsigned WM_RS232_RX_TICK = 30013;    // the receive window
inline constexpr unsigned WM_RS232_VIEW_TICK = 30014;  // the terminal window

class SerialWindowTable;

// A window that drives one COM port, one step per 10 ms tick (transmit,
// receive, terminal). It does no waiting of its own: each Tick looks at the
// port, moves what is there and returns. UI thread only.
//
// A window may end inside its own Tick: it then calls LeaveSerialWindowTable
// at once (the walk must not reach it again, and the port is free for the
// next command) and deletes itself only after the tick has returned
// (deleteLater), since the caller is still inside it.
class SerialWindow {
public:
    virtual ~SerialWindow();

    virtual void Tick() = 0;
    // WM_RS232_TX_TICK, WM_RS232_RX_TICK or WM_RS232_VIEW_TICK.
    virtual unsigned TickMessage() const = 0;
    // Closes the window at once, without a question (the program ends): the
    // port is abandoned, the slot freed, the window deleted later.
    virtual void CloseWithoutAsking() = 0;

    // The port whose slot holds this window; -1 when it holds none.
    int TablePort() const { return port_; }

protected:
    // Frees the window's slot when the slot still holds this window; later
    // calls do nothing.
    void LeaveSerialWindowTable();

private:
    friend class SerialWindowTable;
    SerialWindowTable* table_ = nullptr;
    int port_ = -1;
};

// The open serial windows by COM port index (0 = COM1 … 9 = COM10): at most
// one window a port. A port index outside 0-9 has no slot. UI thread only.
class SerialWindowTable {
public:
    static constexpr int kSlots = 10;

    SerialWindowTable() = default;
    ~SerialWindowTable();
    SerialWindowTable(const SerialWindowTable&) = delete;
    SerialWindowTable& operator=(const SerialWindowTable&) = delete;

    // The window of `port`; null when the slot is empty or there is no slot.
    SerialWindow* At(int port) const;
    bool IsBusy(int port) const { return At(port) != nullptr; }

    // Puts `window` into the slot of `port`. False (and nothing changes) when
    // the port has no slot or its slot holds another window.
    bool Enter(int port, SerialWindow& window);

    // Ticks every window in port order, each to its end before the next. A
    // window that leaves the table during the walk is not reached again.
    void TickAll();

    // CloseWithoutAsking for every window of the table.
    void CloseAll();

    // Whether no slot holds a window.
    bool IsEmpty() const;

    // `listener` is called each time the table turns from empty to occupied
    // or back, so that the serial clock can keep still while no window needs
    // its ticks. One listener per owner; a listener must be removed before
    // its owner goes.
    void AddOccupancyListener(const void* owner, std::function<void()> listener);
    void RemoveOccupancyListener(const void* owner);

private:
    friend class SerialWindow;
    void Leave(int port, const SerialWindow& window);

    std::array<SerialWindow*, kSlots> slots_{};
    void TellOccupancy() const;

    std::vector<std::pair<const void*, std::function<void()>>> occupancy_listeners_;
};

// The process-wide table of the station's serial windows.
SerialWindowTable& GetSerialWindowTable();

// The byte offset the next transmission starts from: 0 for a whole file, the
// first byte of the caret's line for a transmit from a line. Set by the
// frame's transmit commands just before they create the window, which takes
// it at its set-up. UI thread only.
std::int64_t& TxStartOffset();

}  // namespace ovra

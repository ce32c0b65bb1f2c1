/*
 * Links serial windows to port slots in both directions: the slot points to the window, and the
 * window knows its table and port. Enter sets both sides and LeaveSerialWindowTable clears both,
 * so they must change together. The table does not own its windows; a window frees its slot at the
 * latest in its destructor. Listeners are called when the first window enters and when the last
 * one leaves.
 */
#include "serial/dialogs/serial_window.h"

#include <algorithm>
#include <utility>

namespace ovra {

SerialWindow::~SerialWindow()
{
    LeaveSerialWindowTable();
}

void SerialWindow::LeaveSerialWindowTable()
{
    if (table_ != nullptr)
        table_->Leave(port_, *this);
    table_ = nullptr;
    port_ = -1;
}

SerialWindowTable::~SerialWindowTable()
{
    // Windows may outlive the table. Without this their destructors would call Leave on a table
    // that is gone.
    for (SerialWindow* window : slots_) {
        if (window != nullptr) {
            window->table_ = nullptr;
            window->port_ = -1;
        }
    }
}

SerialWindow* SerialWindowTable::At(int port) const
{
    if (port < 0 || port >= kSlots)
        return nullptr;
    return slots_[static_cast<std::size_t>(port)];
}

bool SerialWindowTable::Enter(int port, SerialWindow& window)
{
    if (port < 0 || port >= kSlots)
        return false;
    SerialWindow*& slot = slots_[static_cast<std::size_t>(port)];
    // Entering the slot it already holds succeeds, and no listener is called.
    if (slot == &window)
        return true;
    if (slot != nullptr)
        return false;
    // A window holds one slot at a time, so it gives up the old one first. When the only window
    // moves from port 2 to port 5, the table is empty in between and listeners are called twice;
    // was_empty must therefore be read after this line.
    window.LeaveSerialWindowTable();
    const bool was_empty = IsEmpty();
    slot = &window;
    window.table_ = this;
    window.port_ = port;
    // Told only once the slot is filled, because a listener may ask IsEmpty, as the serial clock
    // does.
    if (was_empty)
        TellOccupancy();
    return true;
}

void SerialWindowTable::TickAll()
{
    // The slot is read again for each port: a window may free its own slot,
    // or another's, inside a tick.
    for (int port = 0; port < kSlots; ++port) {
        if (SerialWindow* window = slots_[static_cast<std::size_t>(port)])
            window->Tick();
    }
}

void SerialWindowTable::CloseAll()
{
    for (int port = 0; port < kSlots; ++port) {
        if (SerialWindow* window = slots_[static_cast<std::size_t>(port)]) {
            // The pointer is only compared afterwards, and used again only if the slot still holds
            // it.
            window->CloseWithoutAsking();
            // A window that kept its slot is let go all the same.
            if (slots_[static_cast<std::size_t>(port)] == window)
                window->LeaveSerialWindowTable();
        }
    }
}

void SerialWindowTable::Leave(int port, const SerialWindow& window)
{
    if (port < 0 || port >= kSlots)
        return;
    // Only while the slot still holds this window: clearing it blindly would
    // drop another live window's tick.
    SerialWindow*& slot = slots_[static_cast<std::size_t>(port)];
    if (slot != &window)
        return;
    slot = nullptr;
    if (IsEmpty())
        TellOccupancy();
}

bool SerialWindowTable::IsEmpty() const
{
    return std::all_of(slots_.begin(), slots_.end(), [](const SerialWindow* window) { return window == nullptr; });
}

void SerialWindowTable::AddOccupancyListener(const void* owner, std::function<void()> listener)
{
    // A second listener of the same owner replaces the first.
    RemoveOccupancyListener(owner);
    occupancy_listeners_.emplace_back(owner, std::move(listener));
}

void SerialWindowTable::RemoveOccupancyListener(const void* owner)
{
    std::erase_if(occupancy_listeners_, [owner](const auto& entry) { return entry.first == owner; });
}

void SerialWindowTable::TellOccupancy() const
{
    // A listener must not add or remove listeners, as that would invalidate this walk over the
    // vector.
    for (const auto& entry : occupancy_listeners_)
        entry.second();
}

SerialWindowTable& GetSerialWindowTable()
{
    static SerialWindowTable table;
    return table;
}

std::int64_t& TxStartOffset()
{
    static std::int64_t offset = 0;
    return offset;
}

}  // namespace ovra

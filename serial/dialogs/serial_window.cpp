#include "serial/dialogs/serial_window.h"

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
    if (slot == &window)
        return true;
    if (slot != nullptr)
        return false;
    window.LeaveSerialWindowTable();
    slot = &window;
    window.table_ = this;
    window.port_ = port;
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
    if (slot == &window)
        slot = nullptr;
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

#pragma once

#include <array>
#include <memory>
#include <span>

namespace ovra {

class CSolver;

// A calculator or reference-table command of the "&Tools" menu.
struct CalculatorCommand {
    int id;
    const char* menu_text;
};

// The commands in menu order.
std::span<const CalculatorCommand> CalculatorCommands();

// The application's calculator and table windows: one per command, made on
// the command's first use as a top-level window without a parent, shown
// (hidden and shown again, which brings it forward) on every use, and kept
// until this object goes. Destroy it before the QApplication.
class CalculatorWindows {
public:
    CalculatorWindows();
    ~CalculatorWindows();
    CalculatorWindows(const CalculatorWindows&) = delete;
    CalculatorWindows& operator=(const CalculatorWindows&) = delete;

    // Opens the window of a command; false for an id that is none of them.
    bool Open(int command_id);
    // The command's window; null before its first use.
    CSolver* Window(int command_id) const;

private:
    std::array<std::unique_ptr<CSolver>, 16> windows_;
};

}  // namespace ovra

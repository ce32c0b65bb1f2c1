#pragma once

#include <QPointer>

#include <filesystem>

class QWidget;

namespace ovra {

class CMchDisp;
class MachineRegistry;

// MachineDisplayWindow: the one open all-machines display, null when none.
// The window deletes itself when closed, which clears the pointer. The frame's
// one-second tick asks it whether the display is open (the connect counter).
// UI thread only.
QPointer<CMchDisp>& MachineDisplayWindow();

// Command 32955: shows an open display in its normal state; else opens one
// owned by `frame`, at (0, 0) with half the frame's client width and height
// less 1, over `machines`, keeping its place in `position_file`. Reports
// "Could not create Machine Display Window" when it cannot be made.
void OpenMachineDisplay(QWidget& frame, MachineRegistry& machines, std::filesystem::path position_file);

}  // namespace ovra

#pragma once

class QIcon;
class QPixmap;

namespace ovra {

// The program's own icon (resource 105 of the original resources): a 64 x 64
// picture compiled into the program from resources/resources.qrc. A program
// built without the resource file gets an empty icon and pixmap, never an
// error.
inline constexpr const char* kProgramIconResource = ":/icons/program_icon.png";
inline constexpr int kProgramIconId = 105;

QIcon ProgramIcon();
QPixmap ProgramIconPixmap(int size);

}  // namespace ovra

/*
 * Loads the program's icon from its compiled-in resource, as an icon or as a pixmap scaled to a
 * requested size.
 */
#include "shell/program_icon.h"

#include <QIcon>
#include <QPixmap>

namespace ovra {

QIcon ProgramIcon()
{
    return QIcon(QString::fromLatin1(kProgramIconResource));
}

QPixmap ProgramIconPixmap(int size)
{
    QPixmap pixmap(QString::fromLatin1(kProgramIconResource));
    // Comparing the width alone is enough for a square picture.
    if (pixmap.isNull() || pixmap.width() == size)
        return pixmap;
    return pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace ovra

/*
 * Pushes a wait cursor onto Qt's override stack and pops it once per object, however often End()
 * runs.
 */
#include "platform/ui/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace ovra {

WaitCursor::WaitCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor()
{
    End();
}

void WaitCursor::End()
{
    if (!active_)
        return;
    active_ = false;
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace ovra

/*
 * Drives the serial clock from two inputs, the started flag and whether the table holds a window.
 * A change of either ends in FollowTable, which alone starts and stops the timer; each timeout
 * then walks the table once.
 */
#include "serial/dialogs/rs232_tick.h"

#include "serial/dialogs/serial_window.h"

#include <QTimer>

namespace ovra {

CRS232Wnd::CRS232Wnd(SerialWindowTable& table, QObject* parent)
    : QObject(parent), table_(table), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("COM"));
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(kPeriodMs);
    connect(timer_, &QTimer::timeout, this, &CRS232Wnd::OnTimer);
    table_.AddOccupancyListener(this, [this] { FollowTable(); });
}

CRS232Wnd::~CRS232Wnd()
{
    // The listener captures this, so it has to be gone before the object is; the table must
    // outlive the clock.
    table_.RemoveOccupancyListener(this);
}

void CRS232Wnd::StartTimer()
{
    started_ = true;
    FollowTable();
}

void CRS232Wnd::StopTimer()
{
    started_ = false;
    FollowTable();
}

bool CRS232Wnd::IsRunning() const
{
    return started_;
}

bool CRS232Wnd::IsTicking() const
{
    return timer_->isActive();
}

void CRS232Wnd::FollowTable()
{
    const bool wanted = started_ && !table_.IsEmpty();
    // A running timer is left alone, because start() would begin its 10 ms interval anew.
    if (wanted && !timer_->isActive())
        timer_->start();
    else if (!wanted)
        timer_->stop();
}

void CRS232Wnd::OnTimer()
{
    table_.TickAll();
}

}  // namespace ovra

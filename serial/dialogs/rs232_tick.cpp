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
}

CRS232Wnd::~CRS232Wnd() = default;

void CRS232Wnd::StartTimer()
{
    timer_->start();
}

void CRS232Wnd::StopTimer()
{
    timer_->stop();
}

bool CRS232Wnd::IsRunning() const
{
    return timer_->isActive();
}

void CRS232Wnd::OnTimer()
{
    table_.TickAll();
}

}  // namespace ovra

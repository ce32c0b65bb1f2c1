/*
 * Keeps one QTimer per number, made at its first Start and reused later, and passes each timeout
 * to the handler through Fire.
 */
#include "editor/plot/plot_timers.h"

#include <QTimer>

namespace ovra {

QtPlotTimers::QtPlotTimers() = default;

QtPlotTimers::~QtPlotTimers()
{
    for (auto& [id, timer] : m_Timers)
        timer->stop();
}

void QtPlotTimers::Start(int id, int milliseconds)
{
    QTimer*& timer = m_Timers[id];
    if (timer == nullptr) {
        timer = new QTimer(&m_Owner);
        // Connected only when the timer is made; connecting on every Start would call the handler
        // several times per timeout.
        QObject::connect(timer, &QTimer::timeout, &m_Owner, [this, id] { Fire(id); });
    }
    timer->start(milliseconds);
}

void QtPlotTimers::Stop(int id)
{
    if (const auto found = m_Timers.find(id); found != m_Timers.end())
        found->second->stop();
}

bool QtPlotTimers::IsActive(int id) const
{
    const auto found = m_Timers.find(id);
    return found != m_Timers.end() && found->second->isActive();
}

}  // namespace ovra

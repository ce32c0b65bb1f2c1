#pragma once

// The backplot pane's timers by their numbers (1001, 1002, 1005). The pane
// asks for them here; QtPlotTimers runs them on QTimers, and tests put a
// stand-in behind the same interface that fires them when told.

#include <QObject>

#include <functional>
#include <map>

class QTimer;

namespace ovra {

class PlotTimers {
public:
    virtual ~PlotTimers() = default;
    // Starts or restarts timer `id`; it fires every `milliseconds` until stopped.
    virtual void Start(int id, int milliseconds) = 0;
    virtual void Stop(int id) = 0;
    virtual bool IsActive(int id) const = 0;
    // Called with the timer's id each time one fires.
    void SetHandler(std::function<void(int)> handler) { m_Handler = std::move(handler); }

protected:
    void Fire(int id)
    {
        if (m_Handler)
            m_Handler(id);
    }

private:
    std::function<void(int)> m_Handler;
};

// QTimers owned by this object: destroying it stops every timer, so no tick
// reaches a pane that is going.
class QtPlotTimers final : public PlotTimers {
public:
    QtPlotTimers();
    ~QtPlotTimers() override;

    void Start(int id, int milliseconds) override;
    void Stop(int id) override;
    bool IsActive(int id) const override;

private:
    QObject m_Owner;
    std::map<int, QTimer*> m_Timers;   // children of m_Owner
};

}  // namespace ovra

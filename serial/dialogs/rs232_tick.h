#pragma once

#include <QObject>

class QTimer;

namespace ovra {

class SerialWindowTable;

// The one clock of the serial windows: a precise 10 ms timer that ticks each
// window of the table in port order, synchronously, so the ticks of one
// window never overlap. It runs from the main frame's creation to its close,
// also while no window is open (a walk over ten empty slots). When the system
// delivers the timer late the ticks are simply fewer; nothing counts them.
// UI thread only.
class CRS232Wnd final : public QObject {
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 10;

    explicit CRS232Wnd(SerialWindowTable& table, QObject* parent = nullptr);
    ~CRS232Wnd() override;

    void StartTimer();
    void StopTimer();
    bool IsRunning() const;

    // One tick: every open window once, COM1 first.
    void OnTimer();

private:
    SerialWindowTable& table_;
    QTimer* timer_;
};

}  // namespace ovra

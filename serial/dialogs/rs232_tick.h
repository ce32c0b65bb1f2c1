#pragma once

#include <QObject>

class QTimer;

namespace ovra {

class SerialWindowTable;

// The one clock of the serial windows: a precise 10 ms timer that ticks each
// window of the table in port order, synchronously, so the ticks of one
// window never overlap. It is started with the main frame and stopped at its
// close; while started it keeps still whenever the table holds no window (a
// walk over ten empty slots would only wake the station 100 times a second)
// and goes again when a window enters. When the system delivers the timer
// late the ticks are simply fewer; nothing counts them. UI thread only.
class CRS232Wnd final : public QObject {
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 10;

    explicit CRS232Wnd(SerialWindowTable& table, QObject* parent = nullptr);
    ~CRS232Wnd() override;

    void StartTimer();
    void StopTimer();
    // Started and not stopped since, whether or not a window is ticking.
    bool IsRunning() const;
    // Whether the timer itself runs: started and some window is open.
    bool IsTicking() const;

    // One tick: every open window once, COM1 first.
    void OnTimer();

private:
    // Runs the timer exactly while started and the table holds a window.
    void FollowTable();

    SerialWindowTable& table_;
    QTimer* timer_;
    bool started_ = false;
};

}  // namespace ovra

#pragma once
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <chrono>

namespace core {

class ClockTimer;

// The source of time for every timer and delay of the application. Tests install a
// ManualClock and move time forward by hand, so a 3-second grace or a 300-second heartbeat
// runs in microseconds and lands on exact instants.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() const = 0;

    static Clock &instance();
    // Installs `clock` (not owned) as the clock of the process; nullptr restores the real one.
    static void install(Clock *clock);

protected:
    friend class ClockTimer;
    virtual void arm(ClockTimer *timer, qint64 intervalMs) = 0;
    virtual void disarm(ClockTimer *timer) = 0;
};

class SystemClock final : public Clock {
public:
    qint64 nowMs() const override;

protected:
    void arm(ClockTimer *timer, qint64 intervalMs) override;
    void disarm(ClockTimer *timer) override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(qint64 startMs = 0) : m_now(startMs) {}
    ~ManualClock() override;
    qint64 nowMs() const override { return m_now; }
    // Moves time forward, firing every timer that falls due on the way, in time order.
    void advance(std::chrono::milliseconds by);
    int pendingTimers() const { return int(m_armed.size()); }

protected:
    void arm(ClockTimer *timer, qint64 intervalMs) override;
    void disarm(ClockTimer *timer) override;

private:
    struct Armed {
        ClockTimer *timer;
        qint64 due;
        quint64 order;
    };
    std::vector<Armed> m_armed;
    qint64 m_now;
    quint64 m_order = 0;
};

// A QTimer look-alike that runs on the installed Clock.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    explicit ClockTimer(QObject *parent = nullptr);
    ~ClockTimer() override;

    void setInterval(std::chrono::milliseconds interval) { m_interval = interval.count(); }
    qint64 interval() const { return m_interval; }
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }
    bool isActive() const { return m_active; }

    void start();
    void start(std::chrono::milliseconds interval);
    void stop();

signals:
    void timeout();

private:
    friend class SystemClock;
    friend class ManualClock;
    void fire();

    QTimer m_qtimer;
    Clock *m_armedOn = nullptr;
    qint64 m_interval = 0;
    bool m_singleShot = false;
    bool m_active = false;
};

// Waits `delay` on the installed clock.
QCoro::Task<> sleepFor(std::chrono::milliseconds delay);

// Waits until `sender` emits `signal` or is destroyed, or `bound` has passed on the installed
// clock, whichever comes first.
template <class Sender, class Signal>
QCoro::Task<> waitForSignal(Sender *sender, Signal signal, std::chrono::milliseconds bound) {
    auto *limit = new ClockTimer;
    limit->setSingleShot(true);
    // The wait hears of one end only: QCoro 0.8 queues a call for each emission, and a second
    // one would reach the wait after it is gone.
    const auto end = [limit] {
        if (!limit->isActive()) return;
        limit->stop();
        emit limit->timeout();
    };
    QObject::connect(sender, signal, limit, end);
    QObject::connect(sender, &QObject::destroyed, limit, end);
    limit->start(bound);
    co_await qCoro(limit, &ClockTimer::timeout);
    limit->stop();
    limit->deleteLater();
}

}  // namespace core

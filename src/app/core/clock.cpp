/*
 * Runs timers on the installed clock, either the real one or one moved by hand.
 * ClockTimer::start() arms the timer on the current clock and remembers that clock, so stopping
 * reaches the right one even after another was installed. The system clock drives the timer's
 * inner QTimer, while the manual clock keeps a list of due times and calls fire() from advance().
 */
#include "core/clock.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QDateTime>
#include <algorithm>
#include <memory>

namespace core {

namespace {
SystemClock g_systemClock;
Clock *g_clock = nullptr;
}  // namespace

Clock &Clock::instance() { return g_clock ? *g_clock : g_systemClock; }
void Clock::install(Clock *clock) { g_clock = clock; }

qint64 SystemClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

void SystemClock::arm(ClockTimer *timer, qint64 intervalMs) {
    timer->m_qtimer.setSingleShot(timer->m_singleShot);
    timer->m_qtimer.start(std::chrono::milliseconds(intervalMs));
}

void SystemClock::disarm(ClockTimer *timer) { timer->m_qtimer.stop(); }

ManualClock::~ManualClock() {
    // Timers may outlive the clock; without this their destructors would call disarm() on a
    // destroyed object.
    for (const auto &a : m_armed) a.timer->m_armedOn = nullptr;
    if (&Clock::instance() == this) Clock::install(nullptr);
}

void ManualClock::arm(ClockTimer *timer, qint64 intervalMs) {
    // Removing the old entry first keeps one entry per timer.
    disarm(timer);
    m_armed.push_back({timer, m_now + std::max<qint64>(0, intervalMs), m_order++});
}

void ManualClock::disarm(ClockTimer *timer) {
    std::erase_if(m_armed, [timer](const Armed &a) { return a.timer == timer; });
}

void ManualClock::advance(std::chrono::milliseconds by) {
    const qint64 target = m_now + by.count();
    for (;;) {
        // Timers due at the same instant fire in the order they were armed.
        auto next = std::min_element(m_armed.begin(), m_armed.end(), [](const Armed &l, const Armed &r) {
            return l.due != r.due ? l.due < r.due : l.order < r.order;
        });
        if (next == m_armed.end() || next->due > target) break;
        ClockTimer *timer = next->timer;
        m_now = next->due;
        // The list is updated before fire(), because a handler may start, stop or delete timers
        // and so invalidate `next`. A repeating 100 ms timer started at 0 fires at 100 and 200
        // during advance(250), and the clock ends at 250.
        if (timer->m_singleShot) {
            m_armed.erase(next);
        } else {
            // A zero interval would fire forever within one advance.
            next->due = m_now + std::max<qint64>(1, timer->m_interval);
            next->order = m_order++;
        }
        timer->fire();
        // Coroutines waiting on a timer resume through queued calls: run them at this instant,
        // so a wait that starts another wait lands on the right time too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    m_now = target;
}

ClockTimer::ClockTimer(QObject *parent) : QObject(parent) {
    connect(&m_qtimer, &QTimer::timeout, this, &ClockTimer::fire);
}

ClockTimer::~ClockTimer() {
    if (m_armedOn) m_armedOn->disarm(this);
}

void ClockTimer::start(std::chrono::milliseconds interval) {
    m_interval = interval.count();
    start();
}

void ClockTimer::start() {
    stop();
    m_armedOn = &Clock::instance();
    m_active = true;
    m_armedOn->arm(this, m_interval);
}

void ClockTimer::stop() {
    if (m_armedOn) m_armedOn->disarm(this);
    m_armedOn = nullptr;
    m_active = false;
}

void ClockTimer::fire() {
    // State is cleared before the signal, so a handler sees the timer inactive and can start it
    // again without having that undone.
    if (m_singleShot) {
        m_active = false;
        m_armedOn = nullptr;
    }
    emit timeout();
}

QCoro::Task<> sleepFor(std::chrono::milliseconds delay) {
    auto timer = std::make_unique<ClockTimer>();
    timer->setSingleShot(true);
    timer->setInterval(delay);
    // Starting before the wait loses nothing, since neither clock fires from within arm().
    timer->start();
    co_await qCoro(timer.get(), &ClockTimer::timeout);
}

}  // namespace core

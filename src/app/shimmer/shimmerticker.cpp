/*
 * Runs one shared animation that works out the sweep's progress from the app clock and passes it
 * to the attached boxes. The first attach() begins a cycle, refresh() carries it on frame by frame
 * and hands the pause over to the m_rest timer, and the last detach() stops both.
 */
#include "shimmer/shimmerticker.h"

#include <QCoreApplication>
#include <QPointer>

#include "core/clock.h"

ShimmerTicker &ShimmerTicker::instance() {
    static QPointer<ShimmerTicker> ticker;
    if (!ticker) {
        ticker = new ShimmerTicker;
        ticker->setParent(QCoreApplication::instance());
    }
    return *ticker;
}

ShimmerTicker::ShimmerTicker() {
    m_rest.setSingleShot(true);
    QObject::connect(&m_rest, &core::ClockTimer::timeout, this, [this] {
        if (!m_boxes.isEmpty()) start();
    });
}

qreal ShimmerTicker::sweepAt(qint64 elapsedMs) {
    constexpr qint64 cycle = kSweepMs + kPauseMs;
    // The second modulo lifts a negative remainder into the cycle: 2000 gives 400, a progress of
    // 0.5, and -100 gives 1500, which lies in the pause.
    const qint64 at = ((elapsedMs % cycle) + cycle) % cycle;
    return at < kSweepMs ? qreal(at) / kSweepMs : -1.0;
}

void ShimmerTicker::attach(Box *box) {
    if (m_boxes.contains(box)) return;
    if (m_boxes.isEmpty()) {
        m_startMs = core::Clock::instance().nowMs();
        m_sweep = 0;
    }
    m_boxes.append(box);
    box->setSweep(m_sweep);
    if (m_boxes.size() == 1) {
        m_rest.stop();
        start();
    }
}

void ShimmerTicker::detach(Box *box) {
    m_boxes.removeOne(box);
    if (m_boxes.isEmpty()) {
        m_rest.stop();
        stop();
    }
}

void ShimmerTicker::updateCurrentTime(int) { refresh(); }

void ShimmerTicker::refresh() {
    constexpr qint64 cycle = kSweepMs + kPauseMs;
    const qint64 elapsed = core::Clock::instance().nowMs() - m_startMs;
    const qreal sweep = sweepAt(elapsed);
    if (sweep != m_sweep) {
        m_sweep = sweep;
        for (Box *box : std::as_const(m_boxes)) box->setSweep(sweep);
    }
    if (sweep < 0) {
        stop();
        // Sleeps for what is left of the cycle: at 2500 ms it is 900 in, so 700 remain.
        m_rest.start(std::chrono::milliseconds(cycle - ((elapsed % cycle) + cycle) % cycle));
    }
}

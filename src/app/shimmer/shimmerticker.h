#pragma once
#include <QAbstractAnimation>
#include <QList>

#include "core/clock.h"

// The one animation behind every shimmer box: while any box is shown it reads the app clock on
// each animation frame and hands the sweep's progress to all boxes, so a screen full of boxes
// costs one animation and one clock read per frame.
//
// A cycle is an 800 ms sweep and an 800 ms pause; it starts when the first box appears after none
// were shown, so a placeholder that appears begins with a sweep. During the pause the animation
// rests and a timer on the app clock wakes it, so a still placeholder costs no frames.
class ShimmerTicker : public QAbstractAnimation {
public:
    // What the ticker drives: a shape that draws the sweep's progress (the shimmer boxes).
    class Box {
    public:
        // Progress of the sweep in [0, 1], or a negative value between sweeps.
        virtual void setSweep(qreal sweep) = 0;

    protected:
        ~Box() = default;
    };

    static constexpr qint64 kSweepMs = 800;
    static constexpr qint64 kPauseMs = 800;

    static ShimmerTicker &instance();

    void attach(Box *box);
    void detach(Box *box);

    // The sweep's progress in [0, 1] at `elapsedMs` into the cycle, negative during the pause.
    static qreal sweepAt(qint64 elapsedMs);
    qreal sweep() const { return m_sweep; }
    // Whether any box is shown.
    bool active() const { return !m_boxes.isEmpty(); }
    // When the running cycle began, on the app clock.
    qint64 cycleStart() const { return m_startMs; }

    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int) override;

private:
    ShimmerTicker();
    void refresh();

    QList<Box *> m_boxes;
    qint64 m_startMs = 0;
    qreal m_sweep = 0;
    core::ClockTimer m_rest;
};

#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <chrono>
#include <functional>

// Pull-to-refresh of the browse lists: the spinner shows at once, the reload starts 1500 ms
// later on the app clock, and the spinner ends when the reload has finished (or failed). A pull
// while one refresh runs is ignored. The QML side (PullToRefresh.qml) reports the pull: a drag
// past the top of the list, or F5.
class RefreshRunner : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDelay{1500};
    using Reload = std::function<QCoro::Task<>()>;

    explicit RefreshRunner(QObject *parent = nullptr) : QObject(parent) {}

    bool refreshing() const { return m_refreshing; }
    // False when a refresh is already running.
    bool pull(Reload reload, const char *where);

signals:
    void refreshingChanged();

private:
    QCoro::Task<> run(Reload reload);

    bool m_refreshing = false;
};

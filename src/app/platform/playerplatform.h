#pragma once
// The platform services of the players: the system interface and orientation, the
// application's lifecycle, the application volume and the picture-in-picture channel. The
// desktop implementations are made at first lookup; tests install fakes.
#include <QCoro/QCoroTask>
#include <algorithm>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace platform {

// The states the application passes through, in the platform's order.
enum class LifecycleState { Detached, Resumed, Inactive, Hidden, Paused };

// Orientation and system-bar requests. A desktop window has neither: the requests are taken
// and recorded, the window is left alone.
class SystemUi {
public:
    virtual ~SystemUi() = default;
    virtual QCoro::Task<> setPreferredOrientations(QStringList orientations);
    // `overlays`: the system bars shown in the "manual" mode.
    virtual QCoro::Task<> setEnabledSystemUiMode(QString mode, QStringList overlays = {});

    const QStringList &orientations() const { return m_orientations; }
    const QString &mode() const { return m_mode; }
    // Every request in order ("orientations:landscapeLeft,landscapeRight", "mode:immersiveSticky").
    const QStringList &requests() const { return m_requests; }

private:
    QStringList m_orientations;
    QString m_mode;
    QStringList m_requests;
};

// Reports the application's lifecycle to whoever listens.
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void stateChanged(platform::LifecycleState state);
};

// The desktop's lifecycle: minimising a window of the application reports hidden, then paused;
// bringing it back reports resumed. Losing the keyboard focus is no pause.
class DesktopAppLifecycle : public AppLifecycle {
    Q_OBJECT
public:
    explicit DesktopAppLifecycle(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_away = false;
};

class FakeAppLifecycle : public AppLifecycle {
    Q_OBJECT
public:
    using AppLifecycle::AppLifecycle;
    void report(LifecycleState state) { emit stateChanged(state); }
};

// The application's own volume (0 to 1) and mute state; the players apply it to their audio.
class SystemVolume {
public:
    virtual ~SystemVolume() = default;
    virtual QCoro::Task<double> getVolume() { co_return m_volume; }
    virtual QCoro::Task<bool> isMuted() { co_return m_muted; }
    virtual void setVolume(double volume) { m_volume = std::clamp(volume, 0.0, 1.0); }
    virtual void setMuted(bool muted) { m_muted = muted; }

private:
    double m_volume = 1.0;
    bool m_muted = false;
};

// The channel to the platform's picture-in-picture view. Outgoing messages are not answered;
// the platform may call "pipClosed" with a position in seconds.
class PipChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void invokeMethod(const QString &method, const QVariant &argument) = 0;
signals:
    void methodCalled(const QString &method, const QVariant &argument);
};

// The desktop has no picture-in-picture view: nothing receives the messages.
class DesktopPipChannel : public PipChannel {
    Q_OBJECT
public:
    using PipChannel::PipChannel;
    void invokeMethod(const QString &method, const QVariant &argument) override;
};

class FakePipChannel : public PipChannel {
    Q_OBJECT
public:
    using PipChannel::PipChannel;
    void invokeMethod(const QString &method, const QVariant &argument) override {
        sent.append({method, argument});
    }
    void deliver(const QString &method, const QVariant &argument) { emit methodCalled(method, argument); }
    QList<std::pair<QString, QVariant>> sent;
};

class PlayerPlatform {
public:
    static SystemUi &systemUi();
    static AppLifecycle &lifecycle();
    static SystemVolume &volume();
    static PipChannel &pip();

    static void setSystemUi(std::unique_ptr<SystemUi> service);
    static void setLifecycle(std::unique_ptr<AppLifecycle> service);
    static void setVolume(std::unique_ptr<SystemVolume> service);
    static void setPip(std::unique_ptr<PipChannel> service);
    static void reset();
};

}  // namespace platform

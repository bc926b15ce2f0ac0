#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>
#include <chrono>

#include "utils/sharedpre.h"

class ConnectivityProvider;
class HomeProvider;
class ProfileProvider;
namespace core {
class ClockTimer;
}

// The state of the application's root view: it loads the session before the first frame, and
// after it runs the start-up chain: connectivity, device id, usage events and the heartbeat,
// intro pages and server settings, the device check, the profile, the download boxes, the
// keep-awake lock and incoming links. No step ends the chain: a step that fails is logged and
// the next one runs.
class MyAppState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool startupDone READ startupDone NOTIFY startupDoneChanged)
public:
    static constexpr std::chrono::seconds kHeartbeatInterval{300};

    explicit MyAppState(QObject *parent = nullptr);
    // Switches the keep-awake lock off; the heartbeat ends with the state.
    ~MyAppState() override;

    // The window's root calls this before its first page opens, so that this state's
    // first-frame step runs before the first page's.
    Q_INVOKABLE void initState();

    // True once the first-frame chain has run to its end.
    bool startupDone() const { return m_startupDone; }

    // Waits until the chain's intro-pages step (intro pages, server settings) has finished,
    // failed or been skipped offline, at most `bound` on the app clock. Returns at once when no
    // application view runs.
    static QCoro::Task<> waitForIntroStep(std::chrono::milliseconds bound);

    // The steps; the chain awaits them in this order.
    QCoro::Task<> _getUserData();
    QCoro::Task<> firstFrameStep();
    // The settings and intro pages the first frame's steps read, asked for while it is drawn.
    static QCoro::Task<> askAhead();
    QCoro::Task<> _getDeviceInfo();
    QCoro::Task<> _fetchIntro();
    QCoro::Task<> _getData();

signals:
    void startupDoneChanged();
    void introStepFinished();

private:
    void startHeartbeat();
    void finishIntroStep();

    QPointer<ConnectivityProvider> connectivityProvider;
    QPointer<ProfileProvider> profileProvider;
    QPointer<HomeProvider> homeProvider;
    SharedPre sharedPre;
    core::ClockTimer *heartbeat = nullptr;
    bool m_introStepDone = false;
    bool m_startupDone = false;
    bool m_keepAwakeOn = false;
};

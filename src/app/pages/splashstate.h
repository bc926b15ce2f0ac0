#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>
#include <chrono>
#include <optional>

#include "utils/sharedpre.h"

class ConnectivityProvider;
class GeneralProvider;

// The first page: it waits for the start-up's intro pages and server settings, then replaces
// itself with the intro pages or the main frame. The whole wait, its own settings request
// included, is bounded: past the bound it decides with the settings the store already holds.
class SplashState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The splash page; its route is the one replaced.
    Q_PROPERTY(QObject *page MEMBER m_page)
public:
    // How long the splash waits, from its first frame, for the settings and the start-up's intro
    // step before it decides with what it has.
    static constexpr std::chrono::seconds kIntroWait{5};

    explicit SplashState(QObject *parent = nullptr);

    // Registers the first-frame step.
    Q_INVOKABLE void start();

    QCoro::Task<> _getData();
    QCoro::Task<> isFirstCheck();

    // "Intro" when the onboarding switch is "1", the intro was not seen ("seen" not "1") and
    // intro pages are held; "Bottombar" otherwise.
    static QString nextPage(const QString &onboardingStatus, const QString &seen, qsizetype introPages);

signals:
    void settingsSettled();

private:
    QCoro::Task<> fetchSettings();
    // What is left of the bound; the whole bound before the wait has started.
    std::chrono::milliseconds remainingWait() const;

    std::optional<qint64> m_deadline;
    bool m_settingsSettled = false;
    QPointer<QObject> m_page;
    QPointer<GeneralProvider> generalProvider;
    QPointer<ConnectivityProvider> connectivityProvider;
    SharedPre sharedPre;
    QString seen;
};

#include "platform/linuxurllauncher.h"

#include <QDesktopServices>
#include <QProcess>

#include "core/clock.h"
#include "core/trace.h"

namespace platform {

bool LinuxUrlLauncher::open(const QUrl &url) { return QDesktopServices::openUrl(url); }

QCoro::Task<bool> LinuxUrlLauncher::openAndConfirm(QUrl url) {
    // Not owned by this wait: a handler that keeps running (a browser it became) must not be
    // killed when the wait ends, so the process object goes only once the handler has.
    auto *handler = new QProcess;
    handler->setProgram(QStringLiteral("xdg-open"));
    // The address is one argument, never read by a shell.
    handler->setArguments({url.toString(QUrl::FullyEncoded)});
    handler->setStandardOutputFile(QProcess::nullDevice());
    handler->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    handler->start();

    const qint64 deadline = core::Clock::instance().nowMs() + kHandlerGrace.count();
    while (handler->state() != QProcess::NotRunning) {
        const qint64 left = deadline - core::Clock::instance().nowMs();
        if (left <= 0) break;
        co_await core::waitForSignal(handler, &QProcess::stateChanged, std::chrono::milliseconds(left));
    }
    if (handler->state() != QProcess::NotRunning) {
        QObject::connect(handler, &QProcess::finished, handler, &QObject::deleteLater);
        co_return true;
    }
    const bool opened = handler->error() != QProcess::FailedToStart &&
                        handler->exitStatus() == QProcess::NormalExit && handler->exitCode() == 0;
    if (!opened) {
        TRACE("xdg-open failed", handler->error() == QProcess::FailedToStart
                                     ? QStringLiteral("not started")
                                     : QStringLiteral("exit %1").arg(handler->exitCode()));
    }
    handler->deleteLater();
    co_return opened;
}

}  // namespace platform

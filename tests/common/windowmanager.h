#pragma once
// A window manager in the test's X server. Without one the server keeps a window where and as
// large as it was mapped whatever the window asks for: full screen only sets a flag. With one,
// the window's geometry really changes, and a test can check that it comes back.
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>
#include <memory>

#include "common/testsupport.h"

namespace testsupport {

class WindowManager {
public:
    // Starts openbox on the display of the running X server and waits until it manages `window`
    // (shown already): the window then has a frame around it. False when there is no X server or
    // no window manager to start.
    bool start(QWindow &window) {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
        const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (program.isEmpty()) return false;
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->start(program, {QStringLiteral("--sm-disable")});
        if (!m_process->waitForStarted(5000)) return false;
        if (!waitUntil([&] { return window.frameGeometry() != window.geometry(); }, 10000)) return false;
        // Taking over, the manager moves the focus: keys go to the window once it has it back.
        window.requestActivate();
        return waitUntil([&] { return window.isActive(); }, 10000);
    }

    ~WindowManager() {
        if (!m_process || m_process->state() == QProcess::NotRunning) return;
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) m_process->kill();
        m_process->waitForFinished(1000);
    }

private:
    std::unique_ptr<QProcess> m_process;
};

}  // namespace testsupport

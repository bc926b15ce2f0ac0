#include "webservice/networkthreads.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QThread>

namespace NetworkThreads {

int running() {
#if defined(Q_OS_LINUX)
    // Qt names each manager's thread "QNetworkAccessManager thread"; the kernel keeps the first
    // 15 bytes of a thread's name.
    int left = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccessM")) ++left;
    }
    return left;
#else
    return 0;
#endif
}

int awaitGone(std::chrono::milliseconds bound) {
    const QDeadlineTimer deadline(bound);
    int left = running();
    while (left && !deadline.hasExpired()) {
        QThread::msleep(5);
        left = running();
    }
    return left;
}

}  // namespace NetworkThreads

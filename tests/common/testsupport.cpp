#include "common/testsupport.h"

#include <QFile>
#include <QQuickItem>
#include <QVariantMap>
#include <QtTest/QTest>
#include <stdexcept>

#include "utils/messenger.h"

namespace testsupport {

QByteArray fixture(const QString &name) {
    QFile file(QStringLiteral(VELMORA_FIXTURES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name.toStdString());
    return file.readAll();
}

QString testHome() { return qEnvironmentVariable("VELMORA_HOME"); }

bool waitUntil(const std::function<bool()> &done, int ms) { return QTest::qWaitFor(done, ms); }

void settle(int ms) { QTest::qWait(ms); }

QQuickItem *findItem(QQuickItem *root, const QString &name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name)) return found;
    return nullptr;
}

QString lastToast() { return Messenger::instance().toast().value(QStringLiteral("message")).toString(); }

QString lastSnack() {
    const QVariantMap snack = Messenger::instance().snackBar();
    return snack.value(QStringLiteral("kind")).toString() + QLatin1Char(':') +
           snack.value(QStringLiteral("message")).toString();
}

}  // namespace testsupport

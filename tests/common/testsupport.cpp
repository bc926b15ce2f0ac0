#include "common/testsupport.h"

#include <QFile>
#include <stdexcept>

namespace testsupport {

QByteArray fixture(const QString &name) {
    QFile file(QStringLiteral(VELMORA_FIXTURES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name.toStdString());
    return file.readAll();
}

QString testHome() { return qEnvironmentVariable("VELMORA_HOME"); }

}  // namespace testsupport

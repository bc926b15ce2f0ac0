#pragma once
// A stand-in for the desktop's xdg-open, first on PATH while it lives. Each run writes its
// arguments, one a line, to a file of its own (calls/<n>), then ends as the test chose: with a
// failure (exit 3, no handler for the address), opened (exit 0), or staying until release(), as
// a handler that keeps the browser it started. With missing() no xdg-open can be found at all.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace testsupport {

class FakeXdgOpen {
public:
    enum class Ending { Fails, Opens, Stays };

    explicit FakeXdgOpen(Ending ending) : m_path(qgetenv("PATH")) {
        QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
        QDir(m_dir.path()).mkpath(QStringLiteral("calls"));
        const QByteArray root = m_dir.path().toUtf8();
        const QByteArray end = ending == Ending::Fails  ? QByteArray("exit 3")
                               : ending == Ending::Opens ? QByteArray("exit 0")
                                                         : "while [ ! -e '" + root + "/release' ]; do sleep 0.05; done\n"
                                                           "touch '" + root + "/ended'";
        QFile script(QDir(m_dir.path()).filePath(QStringLiteral("bin/xdg-open")));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n"
                     "n=$(ls '" + root + "/calls' | wc -l)\n"
                     "printf '%s\\n' \"$@\" > '" + root + "/calls/part'\n"
                     "mv '" + root + "/calls/part' '" + root + "/calls/'$n\n" +
                     end + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QDir(m_dir.path()).filePath(QStringLiteral("bin")).toUtf8() + ':' + m_path);
    }
    ~FakeXdgOpen() {
        release();
        qputenv("PATH", m_path);
    }
    FakeXdgOpen(const FakeXdgOpen &) = delete;
    FakeXdgOpen &operator=(const FakeXdgOpen &) = delete;

    // Only an empty folder on PATH: no xdg-open anywhere.
    void missing() { qputenv("PATH", QDir(m_dir.path()).filePath(QStringLiteral("calls")).toUtf8()); }
    void release() { QFile(QDir(m_dir.path()).filePath(QStringLiteral("release"))).open(QIODevice::WriteOnly); }
    bool ended() const { return QFile::exists(QDir(m_dir.path()).filePath(QStringLiteral("ended"))); }

    // The argument lists of the runs so far, in order.
    QList<QStringList> calls() const {
        QList<QStringList> out;
        for (int n = 0;; ++n) {
            QFile file(QDir(m_dir.path()).filePath(QStringLiteral("calls/%1").arg(n)));
            if (!file.open(QIODevice::ReadOnly)) return out;
            out.append(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        }
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

}  // namespace testsupport

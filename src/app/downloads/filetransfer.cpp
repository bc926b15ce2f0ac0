/*
 * Streams an HTTP response into a file while an event-loop job guards it against stalls. The
 * coroutine opens the part file, hands it with the network reply to a job, and sleeps until the
 * job signals completion. The job writes chunks as they arrive and keeps the first failure reason.
 * Once awake, the coroutine judges the outcome in order: the job's own error, the network error,
 * the status, the length. The running jobs sit in one shared set, which lets a shutdown fail them
 * together.
 */
#include "downloads/filetransfer.h"

#include <QCoro/QCoroSignal>
#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <memory>
#include <stdexcept>

#include <cstdio>
#include <unistd.h>

#include "core/clock.h"
#include "core/errors.h"
#include "downloads/downloadfiles.h"

namespace downloads {

namespace {

// Read when a job is constructed, so a changed limit affects later transfers and not those already
// running.
std::chrono::milliseconds g_idleLimit{30000};

// One running transfer: writes what arrives, reports progress and watches for a stall.
class TransferJob : public QObject {
    Q_OBJECT
public:
    TransferJob(QNetworkReply *reply, QFile *file, TransferProgress progress)
        : m_reply(reply), m_file(file), m_progress(std::move(progress)) {
        // The job owns the reply, so the reply is deleted together with the job.
        reply->setParent(this);
        m_idle.setSingleShot(true);
        m_idle.setInterval(g_idleLimit);
        connect(&m_idle, &core::ClockTimer::timeout, this, [this] { fail(QStringLiteral("the transfer stalled")); });
        connect(reply, &QNetworkReply::readyRead, this, &TransferJob::drain);
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            m_idle.start();
            // Without an announced length the network stack still reports a made-up total at the
            // end; only the server's own figure counts.
            if (!m_reply->header(QNetworkRequest::ContentLengthHeader).isValid()) total = -1;
            if (m_progress && m_error.isEmpty()) m_progress(received, total);
        });
        connect(reply, &QNetworkReply::finished, this, [this] {
            m_idle.stop();
            drain();
            // Resumed from the event loop, never from inside a call of this job (an abort
            // finishes the reply at once), since the waiting side then destroys the job.
            QMetaObject::invokeMethod(this, &TransferJob::done, Qt::QueuedConnection);
        });
        running().insert(this);
        // Started before the first byte, so a server that accepts the request but stays silent
        // also runs into the limit.
        m_idle.start();
    }
    ~TransferJob() override { running().remove(this); }

    static QSet<TransferJob *> &running() {
        static QSet<TransferJob *> jobs;
        return jobs;
    }

    void fail(const QString &why) {
        // The first reason is kept. It must be set before the abort, which makes the reply finish
        // at once and re-enters drain.
        if (m_error.isEmpty()) m_error = why;
        m_reply->abort();
    }

    QNetworkReply *reply() const { return m_reply; }
    const QString &error() const { return m_error; }
    qint64 written() const { return m_written; }

signals:
    void done();

private:
    void drain() {
        m_idle.start();
        const QByteArray chunk = m_reply->readAll();
        // After a failure the remaining bytes are dropped, so the drain triggered by the abort
        // does not write again.
        if (chunk.isEmpty() || !m_error.isEmpty()) return;
        if (m_file->write(chunk) != chunk.size()) {
            fail(QStringLiteral("the file cannot be written: ") + m_file->errorString());
            // Setting this after fail is early enough: done is queued, so fetch reads the flag
            // only later.
            m_diskFailure = true;
            return;
        }
        m_written += chunk.size();
    }

public:
    bool diskFailure() const { return m_diskFailure; }

private:
    QNetworkReply *m_reply;
    QFile *m_file;
    TransferProgress m_progress;
    core::ClockTimer m_idle;
    QString m_error;
    qint64 m_written = 0;
    bool m_diskFailure = false;
};

}  // namespace

std::chrono::milliseconds FileTransfer::idleLimit() { return g_idleLimit; }
void FileTransfer::setIdleLimit(std::chrono::milliseconds limit) { g_idleLimit = limit; }

QNetworkAccessManager &FileTransfer::client() {
    // Its own client: no backend headers go to video hosts. Long-lived, as the network stack wants.
    static QPointer<QNetworkAccessManager> manager;
    // The application owns the client and deletes it. The guarded pointer then turns null, so a
    // later call creates a new one instead of using a dangling pointer.
    if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

void FileTransfer::abortAll() {
    // Works on a copy of the set. Failing a job only queues its completion, so the waiting
    // coroutines destroy their jobs after this loop.
    const QSet<TransferJob *> jobs = TransferJob::running();
    for (TransferJob *job : jobs) job->fail(QStringLiteral("cancelled"));
}

// Arguments are taken by value because target is still needed after the suspension, when the
// caller's own strings may be gone.
QCoro::Task<> FileTransfer::fetch(QUrl source, QString target, TransferProgress progress) {
    const QString scheme = source.scheme().toLower();
    // Checked before the part file is created, so a refused address leaves nothing to remove.
    if (!source.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        source.host().isEmpty())
        throw AddressError(QStringLiteral("only http and https addresses are fetched"));

    const QString part = target + QLatin1String(kPartSuffix);
    auto file = std::make_unique<QFile>(part);
    // Truncating discards leftovers of an earlier attempt; a transfer starts from byte zero and
    // does not resume.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DiskError("the download file cannot be created: " + file->errorString().toStdString());
    // The rename keeps these permissions, so the finished file is also readable by its owner only.
    file->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    auto discard = [&] {
        file->close();
        QFile::remove(part);
    };

    QNetworkRequest request(source);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // The announced length must be the length of the file itself.
    request.setRawHeader("Accept-Encoding", "identity");
    // Declared after file, so the job is destroyed first and its raw file pointer stays valid
    // throughout its life.
    TransferJob job(client().get(request), file.get(), std::move(progress));
    co_await qCoro(&job, &TransferJob::done);

    QNetworkReply *reply = job.reply();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!job.error().isEmpty()) {
        discard();
        if (job.diskFailure()) throw DiskError(job.error().toStdString());
        throw core::TransportError(job.error(), status);
    }
    if (reply->error() != QNetworkReply::NoError) {
        const QString why = reply->errorString();
        discard();
        throw core::TransportError(why, status);
    }
    // A reply without a status gives 0 and is refused here too.
    if (status < 200 || status > 299) {
        discard();
        throw core::TransportError(QStringLiteral("the server answered with status %1").arg(status), status);
    }
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // With 1000 bytes announced and 990 written, the transfer fails; without an announced length
    // this check is skipped.
    if (announced.isValid() && announced.toLongLong() != job.written()) {
        discard();
        throw core::TransportError(QStringLiteral("the transfer ended after %1 of %2 bytes")
                                       .arg(job.written())
                                       .arg(announced.toLongLong()),
                                   status);
    }
    // Writes are buffered, so a full disk may show up only here. Syncing before the rename keeps
    // the target name from pointing at data not yet on disk.
    if (!file->flush() || ::fsync(file->handle()) != 0) {
        discard();
        throw DiskError("the download file cannot be written to disk");
    }
    file->close();
    // Unlike QFile::rename, this call replaces an existing target, in one step.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(part);
        throw DiskError("the download file cannot be put in place");
    }
}

}  // namespace downloads

#include "filetransfer.moc"

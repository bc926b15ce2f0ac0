#include "downloads/playbackcopy.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <functional>
#include <cmath>
#include <memory>
#include <stdexcept>

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/apppaths.h"
#include "core/trace.h"
#include "downloads/downloadfiles.h"
#include "downloads/remuxmodule.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"

namespace downloads {

namespace {

// A folder we made for ourselves, or one that is plainly ours: a real folder (not a link), owned by
// this user, that nobody else may write into. The temp folder's name is predictable, so another
// user could have made it first.
void requirePrivateFolder(const QString &path, bool ownOnly) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("the playback folder cannot be created");
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) throw std::runtime_error("the playback folder cannot be read");
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        throw std::runtime_error("the playback folder is not this user's own folder");
    if (ownOnly ? (st.st_mode & 077) != 0 : (st.st_mode & 022) != 0) {
        if (::chmod(native.constData(), 0700) != 0)
            throw std::runtime_error("the playback folder is open to other users");
    }
}

struct CopyState {
    QString input;
    QString output;
    QByteArray key;  // hexadecimal text; never logged
    std::atomic<bool> cancelled{false};
    // Filled by the worker, read on the UI thread after it has finished.
    QString error;
};

// The copy module, loaded with the first copy from beside the application library (wherever the
// program was started from) and kept for the rest of the run.
struct RemuxModule {
    RemuxFunction entry = nullptr;
    QString error;
};

const RemuxModule &remuxModule() {
    static const RemuxModule module = [] {
        RemuxModule m;
        Dl_info self{};
        if (::dladdr(reinterpret_cast<void *>(&wholeSeconds), &self) == 0 || !self.dli_fname) {
            m.error = QStringLiteral("the application library's folder is unknown");
            return m;
        }
        QLibrary library(QFileInfo(QFile::decodeName(self.dli_fname)).absoluteDir().filePath(QLatin1String(kRemuxModule)));
        if (!library.load()) {
            m.error = QStringLiteral("the playback copy module cannot be loaded: ") + library.errorString();
            return m;
        }
        m.entry = reinterpret_cast<RemuxFunction>(library.resolve(kRemuxEntry));
        if (!m.entry) m.error = QStringLiteral("the playback copy module has no entry point");
        return m;
    }();
    return module;
}

// Runs on the worker thread. `progress` is called with each new fraction.
bool runCopy(CopyState &state, RemuxFunction remux, const std::function<void(double)> &progress) {
    const QByteArray input = QFile::encodeName(state.input);
    const QByteArray part = QFile::encodeName(state.output + QLatin1String(kPartSuffix));
    const QByteArray output = QFile::encodeName(state.output);
    struct Reported {
        const std::function<void(double)> &report;
        double last = -1;
    } reported{progress};
    RemuxJob job;
    job.input = input.constData();
    job.part = part.constData();
    job.output = output.constData();
    job.key = state.key.constData();
    job.cancelled = &state.cancelled;
    job.context = &reported;
    job.position = [](void *context, std::int64_t processedMs, std::int64_t durationUs) {
        auto &r = *static_cast<Reported *>(context);
        // Streams interleave: the progress never steps back.
        if (const std::optional<double> p = copyProgress(processedMs, wholeSeconds(durationUs)); p && *p > r.last) {
            r.last = *p;
            r.report(*p);
        }
    };
    if (remux(&job)) return true;
    state.error = QString::fromUtf8(job.error);
    return false;
}

// Carries one copy's end from the worker thread to the UI thread.
class CopyJob : public QObject {
    Q_OBJECT
public:
    explicit CopyJob(std::shared_ptr<CopyState> state) : m_state(std::move(state)) {}

    void start() {
        std::shared_ptr<CopyState> state = m_state;
        const RemuxModule &module = remuxModule();
        if (!module.entry) {
            state->error = module.error;
            // Heard like any other end: the waiter listens from the next turn of the event loop.
            QMetaObject::invokeMethod(this, [this] {
                emit done(false);
                deleteLater();
            }, Qt::QueuedConnection);
            return;
        }
        QThread *thread = QThread::create([this, state, remux = module.entry] {
            // `this` is only used as the target of queued calls; it lives until the thread ends.
            const bool ok = runCopy(*state, remux, [this](double p) {
                QMetaObject::invokeMethod(this, [p] { Holders::player()->setDecryptProgress(p); },
                                          Qt::QueuedConnection);
            });
            m_ok = ok;
        });
        connect(thread, &QThread::finished, this, [this, thread] {
            thread->deleteLater();
            // A copy that ended just as its player went is not kept.
            if (m_state->cancelled.load() && m_ok) removePlaybackCopy(m_state->output);
            emit done(m_ok && !m_state->cancelled.load());
            // The waiter hears `done` through a queued call on this job; a deletion flushed early by a
            // nested loop would drop that call, so the job goes only after it.
            QMetaObject::invokeMethod(this, &QObject::deleteLater, Qt::QueuedConnection);
        });
        thread->start();
    }
    void cancel() { m_state->cancelled.store(true); }
    const CopyState &state() const { return *m_state; }

signals:
    void done(bool ok);

private:
    std::shared_ptr<CopyState> m_state;
    std::atomic<bool> m_ok{false};
};

}  // namespace

QString playbackFolder() {
    const QString base = core::AppPaths::temp();
    requirePrivateFolder(base, false);
    const QString folder = QDir(base).filePath(QStringLiteral("playback"));
    requirePrivateFolder(folder, true);
    return folder;
}

QString playbackCopyPath(const QString &storedFile) {
    return QDir(playbackFolder()).filePath(QFileInfo(storedFile).fileName());
}

qint64 wholeSeconds(qint64 durationUs) { return durationUs / 1000000; }

std::optional<double> copyProgress(qint64 processedMs, qint64 totalSeconds) {
    if (totalSeconds <= 0) return std::nullopt;
    const double elapsed = std::round(double(processedMs) / 1000.0);
    return std::clamp(elapsed / double(totalSeconds), 0.0, 1.0);
}

void wipePlaybackCopies() {
    try {
        const QString folder = playbackFolder();
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) QFile::remove(it.next());
    } catch (const std::exception &e) {
        TRACE("wipePlaybackCopies", e.what());
    }
}

void removePlaybackCopy(const QString &copy) {
    try {
        const QString folder = QFileInfo(playbackFolder()).canonicalFilePath();
        const QFileInfo info(copy);
        if (info.isFile() && !info.isSymLink() && info.canonicalPath() == folder) QFile::remove(info.filePath());
    } catch (const std::exception &e) {
        TRACE("removePlaybackCopy", e.what());
    }
}

}  // namespace downloads

namespace Utils {

QCoro::Task<std::optional<QString>> decryptUsingFFMPEG(QString storedFile, QString key, QString iv,
                                                       QObject *context) {
    Q_UNUSED(iv);  // the demuxer takes the key alone
    PlayerProvider *player = Holders::player();
    if (!QFileInfo(storedFile).isFile()) co_return std::nullopt;
    QPointer<QObject> page(context);
    QString copy;
    try {
        copy = downloads::playbackCopyPath(storedFile);
    } catch (const std::exception &e) {
        TRACE("decryptUsingFFMPEG Error during decryption: ", e.what());
        player->setDecryptProgress(0);
        co_return std::nullopt;
    }
    player->setDecryptProgress(0);

    auto state = std::make_shared<downloads::CopyState>();
    state->input = storedFile;
    state->output = copy;
    state->key = key.toLatin1();
    auto *job = new downloads::CopyJob(state);
    if (context) {
        // Not tied to the job: the copy goes with its page, also long after the copy has ended.
        QObject::connect(context, &QObject::destroyed, [state, copy] {
            state->cancelled.store(true);
            downloads::removePlaybackCopy(copy);
        });
    }
    job->start();
    const bool ok = co_await qCoro(job, &downloads::CopyJob::done);
    if (!ok) {
        if (!state->cancelled.load())
            TRACE("decryptUsingFFMPEG Error during decryption: ", state->error);
        player->setDecryptProgress(0);
        co_return std::nullopt;
    }
    if (context && !page) {
        downloads::removePlaybackCopy(copy);
        co_return std::nullopt;
    }
    player->setDecryptProgress(1);
    co_return copy;
}

}  // namespace Utils

#include "playbackcopy.moc"

#include "downloads/playbackcopy.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <functional>
#include <cmath>
#include <memory>
#include <stdexcept>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include "core/apppaths.h"
#include "core/trace.h"
#include "downloads/downloadfiles.h"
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

QString avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

struct CopyState {
    QString input;
    QString output;
    QByteArray key;  // hexadecimal text; never logged
    std::atomic<bool> cancelled{false};
    // Filled by the worker, read on the UI thread after it has finished.
    QString error;
};

// Frees what the copy opened, on every way out.
struct Contexts {
    AVFormatContext *in = nullptr;
    AVFormatContext *out = nullptr;
    AVPacket *packet = nullptr;
    ~Contexts() {
        av_packet_free(&packet);
        if (out) {
            if (out->pb) avio_closep(&out->pb);
            avformat_free_context(out);
        }
        avformat_close_input(&in);
    }
};

int interrupted(void *opaque) { return static_cast<CopyState *>(opaque)->cancelled.load() ? 1 : 0; }

// Runs on the worker thread. `progress` is called with each new fraction.
bool runCopy(CopyState &state, const std::function<void(double)> &progress) {
    const QString part = state.output + QLatin1String(kPartSuffix);
    const QByteArray inPath = QFile::encodeName(state.input);
    const QByteArray partPath = QFile::encodeName(part);
    const QByteArray finalPath = QFile::encodeName(state.output);
    Contexts c;
    auto fail = [&](const QString &why) {
        state.error = why;
        if (c.out && c.out->pb) avio_closep(&c.out->pb);
        ::unlink(partPath.constData());
        return false;
    };

    c.in = avformat_alloc_context();
    if (!c.in) return fail(QStringLiteral("out of memory"));
    c.in->interrupt_callback = {&interrupted, &state};
    AVDictionary *options = nullptr;
    av_dict_set(&options, "decryption_key", state.key.constData(), 0);
    int rc = avformat_open_input(&c.in, inPath.constData(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) return fail(QStringLiteral("cannot open the stored file: ") + avError(rc));
    if ((rc = avformat_find_stream_info(c.in, nullptr)) < 0)
        return fail(QStringLiteral("cannot read the stored streams: ") + avError(rc));
    const qint64 total = c.in->duration > 0 ? wholeSeconds(c.in->duration) : 0;

    // The container follows the copy's own name, as the stored file's does.
    const AVOutputFormat *format = av_guess_format(nullptr, finalPath.constData(), nullptr);
    if (!format) format = av_guess_format("mp4", nullptr, nullptr);
    if ((rc = avformat_alloc_output_context2(&c.out, format, nullptr, partPath.constData())) < 0)
        return fail(QStringLiteral("cannot prepare the copy: ") + avError(rc));

    // The best video and the best audio stream, copied as they are.
    std::vector<int> map(c.in->nb_streams, -1);
    for (AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
        const int index = av_find_best_stream(c.in, type, -1, -1, nullptr, 0);
        if (index < 0) continue;
        AVStream *out = avformat_new_stream(c.out, nullptr);
        if (!out) return fail(QStringLiteral("out of memory"));
        if ((rc = avcodec_parameters_copy(out->codecpar, c.in->streams[index]->codecpar)) < 0)
            return fail(QStringLiteral("cannot copy a stream: ") + avError(rc));
        out->codecpar->codec_tag = 0;
        out->time_base = c.in->streams[index]->time_base;
        map[size_t(index)] = out->index;
    }
    if (c.out->nb_streams == 0) return fail(QStringLiteral("the stored file has no audio or video"));

    // The copy is the user's own: created 0600 before anything is written into it.
    const int fd = ::open(partPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fail(QStringLiteral("cannot create the copy"));
    ::close(fd);
    c.out->interrupt_callback = {&interrupted, &state};
    if ((rc = avio_open2(&c.out->pb, partPath.constData(), AVIO_FLAG_WRITE, &c.out->interrupt_callback, nullptr)) < 0)
        return fail(QStringLiteral("cannot write the copy: ") + avError(rc));
    if ((rc = avformat_write_header(c.out, nullptr)) < 0)
        return fail(QStringLiteral("cannot write the copy: ") + avError(rc));

    c.packet = av_packet_alloc();
    if (!c.packet) return fail(QStringLiteral("out of memory"));
    double reported = -1;
    while (true) {
        if (state.cancelled.load()) return fail(QStringLiteral("cancelled"));
        rc = av_read_frame(c.in, c.packet);
        if (rc == AVERROR_EOF) break;
        if (rc < 0) return fail(QStringLiteral("cannot read the stored file: ") + avError(rc));
        const int target = c.packet->stream_index < int(map.size()) ? map[size_t(c.packet->stream_index)] : -1;
        if (target < 0) {
            av_packet_unref(c.packet);
            continue;
        }
        AVStream *from = c.in->streams[c.packet->stream_index];
        AVStream *to = c.out->streams[target];
        if (c.packet->pts != AV_NOPTS_VALUE) {
            const qint64 ms = av_rescale_q(c.packet->pts, from->time_base, AVRational{1, 1000});
            if (const std::optional<double> p = copyProgress(ms, total); p && *p > reported) {  // streams interleave: never step back
                reported = *p;
                progress(*p);
            }
        }
        av_packet_rescale_ts(c.packet, from->time_base, to->time_base);
        c.packet->stream_index = target;
        c.packet->pos = -1;
        rc = av_interleaved_write_frame(c.out, c.packet);
        av_packet_unref(c.packet);
        if (rc < 0) return fail(QStringLiteral("cannot write the copy: ") + avError(rc));
    }
    if ((rc = av_write_trailer(c.out)) < 0) return fail(QStringLiteral("cannot finish the copy: ") + avError(rc));
    if ((rc = avio_closep(&c.out->pb)) < 0) return fail(QStringLiteral("cannot finish the copy: ") + avError(rc));
    if (state.cancelled.load()) return fail(QStringLiteral("cancelled"));
    if (::rename(partPath.constData(), finalPath.constData()) != 0) return fail(QStringLiteral("cannot place the copy"));
    return true;
}

// Carries one copy's end from the worker thread to the UI thread.
class CopyJob : public QObject {
    Q_OBJECT
public:
    explicit CopyJob(std::shared_ptr<CopyState> state) : m_state(std::move(state)) {}

    void start() {
        std::shared_ptr<CopyState> state = m_state;
        QThread *thread = QThread::create([this, state] {
            // `this` is only used as the target of queued calls; it lives until the thread ends.
            const bool ok = runCopy(*state, [this](double p) {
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

qint64 wholeSeconds(qint64 durationUs) { return durationUs / AV_TIME_BASE; }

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

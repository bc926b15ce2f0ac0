// The playable copy: a clip encrypted here is copied back to its plain streams, in-process, into a
// private folder, with progress, and nothing of it outlives its player.
#include <gtest/gtest.h>

#include <QAudioOutput>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <QVideoSink>
#include <media.h>  // the stand-in's clip maker
#include <sys/stat.h>

#include "common/tracebuilt.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include "core/task.h"
#include "downloads/playbackcopy.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"

using namespace downloads;

namespace {

// The muxer takes the key as this hex text, 32 digits for 16 bytes, and the log test later
// searches for the same spelling.
const QByteArray kKey = "000102030405060708090a0b0c0d0e0f";
// Handed to decryptUsingFFMPEG only. encrypt() never uses it, and a copy made with it must still
// match the plain packets.
const QByteArray kIv = "6b6579697669766b6579697669766b65";

// Tests `done` before running any events, so a condition that already holds returns true at once.
// It keeps turning the event loop because copying and playback report through it, and gives false
// once `ms` of real time have passed. Unlike QTest::qWaitFor, processEvents leaves deferred
// deletions pending.
bool waitForPlayback(const std::function<bool()> &done, int ms = 15000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The stand-in's small clip, made once for the executable.
QString plainClip() {
    // Must outlive every test that reads the clip, so it is static and built before `path`, whose
    // initialiser writes into it.
    static QTemporaryDir dir;
    static const QString path = [] {
        standin::Media media(dir.path().toStdString());
        const auto file = media.video(320);
        // An empty path stands for failure, and SetUp stops the test on it.
        return file ? QString::fromStdString(*file) : QString();
    }();
    return path;
}

// Re-muxes `in` into `out` with every sample encrypted (AES-CTR) under kKey.
bool encrypt(const QString &in, const QString &out) {
    // Both contexts start null so that the cleanup at the end can run whichever step failed:
    // freeing or closing a null context does nothing.
    AVFormatContext *src = nullptr;
    AVFormatContext *dst = nullptr;
    bool ok = false;
    if (avformat_open_input(&src, QFile::encodeName(in).constData(), nullptr, nullptr) == 0 &&
        avformat_find_stream_info(src, nullptr) >= 0 &&
        avformat_alloc_output_context2(&dst, nullptr, "mp4", QFile::encodeName(out).constData()) >= 0) {
        for (unsigned i = 0; i < src->nb_streams; ++i) {
            AVStream *s = avformat_new_stream(dst, nullptr);
            avcodec_parameters_copy(s->codecpar, src->streams[i]->codecpar);
            // The tag belongs to the source container. Zero lets the mp4 muxer choose one that is
            // valid for its own format.
            s->codecpar->codec_tag = 0;
            s->time_base = src->streams[i]->time_base;
        }
        AVDictionary *opts = nullptr;
        av_dict_set(&opts, "encryption_scheme", "cenc-aes-ctr", 0);
        av_dict_set(&opts, "encryption_key", kKey.constData(), 0);
        av_dict_set(&opts, "encryption_kid", "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf", 0);
        if (avio_open(&dst->pb, QFile::encodeName(out).constData(), AVIO_FLAG_WRITE) >= 0 &&
            avformat_write_header(dst, &opts) >= 0) {
            AVPacket *p = av_packet_alloc();
            while (av_read_frame(src, p) >= 0) {
                // Writing the header may change the output time base, so it is read from the
                // stream for each packet. A timestamp of 500 in 1/1000 units becomes 6400 in
                // 1/12800 units, both half a second.
                av_packet_rescale_ts(p, src->streams[p->stream_index]->time_base, dst->streams[p->stream_index]->time_base);
                av_interleaved_write_frame(dst, p);
                av_packet_unref(p);
            }
            av_packet_free(&p);
            // The trailer completes the mp4's index, without which the file cannot be read back,
            // so success is decided here.
            ok = av_write_trailer(dst) >= 0;
        }
        // avformat_write_header takes out the options it used and leaves the rest in the
        // dictionary, which stays the caller's to free.
        av_dict_free(&opts);
        // Freeing the output context does not close its file, so this comes first. `pb` is null if
        // the file never opened.
        if (dst->pb) avio_closep(&dst->pb);
    }
    avformat_free_context(dst);
    avformat_close_input(&src);
    return ok;
}

// The bytes of every video packet, in order.
QList<QByteArray> videoPackets(const QString &path) {
    QList<QByteArray> out;
    AVFormatContext *ctx = nullptr;
    if (avformat_open_input(&ctx, QFile::encodeName(path).constData(), nullptr, nullptr) != 0) return out;
    avformat_find_stream_info(ctx, nullptr);
    const int video = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket *p = av_packet_alloc();
    while (av_read_frame(ctx, p) >= 0) {
        // Copies the bytes, since the packet's buffer is released on the next line. The demuxer
        // gets no key, so an encrypted file yields its samples still encrypted.
        if (p->stream_index == video) out << QByteArray(reinterpret_cast<const char *>(p->data), p->size);
        av_packet_unref(p);
    }
    av_packet_free(&p);
    avformat_close_input(&ctx);
    return out;
}

// Hidden files are listed too, so a leftover whose name starts with a dot also counts.
QStringList copiesLeft() { return QDir(playbackFolder()).entryList(QDir::Files | QDir::Hidden); }

// Every message of the process while it lives, trace lines included.
class CapturedLog {
public:
    // Empties the list before the handler goes in, so a test sees only messages logged during its
    // own capture.
    CapturedLog() {
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.trace.debug=true"));
        lines().clear();
        // Qt takes a plain function pointer here, so the lambda can capture nothing and the lines
        // have to live in a static list.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &msg) {
            lines() << msg;
        });
    }
    ~CapturedLog() {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    static QStringList &lines() {
        static QStringList all;
        return all;
    }

private:
    QtMessageHandler m_previous;
};

// Each test gets its own temporary folder with a freshly encrypted clip, while the plain clip and
// the playback folder are shared by the whole process.
class PlaybackCopy : public ::testing::Test {
protected:
    void SetUp() override {
        Holders::reset();
        ASSERT_FALSE(plainClip().isEmpty()) << "the stand-in could not make its clip";
        stored = dir.filePath(QStringLiteral("MyMoviePart21257.mp4"));
        if (!QFile::exists(stored)) ASSERT_TRUE(encrypt(plainClip(), stored));
        // Without this, a copy left by an earlier test would be counted by copiesLeft().
        wipePlaybackCopies();
    }
    void TearDown() override { Holders::reset(); }

    // Blocks until the copy ends, for at most 30 seconds. `page` is the object whose deletion ends
    // the copy's life, and a failed copy gives nullopt.
    std::optional<QString> copy(QObject *page) {
        return core::runTask(Utils::decryptUsingFFMPEG(stored, QString::fromLatin1(kKey), QString::fromLatin1(kIv), page),
                             std::chrono::seconds(30));
    }

    QTemporaryDir dir;
    QString stored;
};

}  // namespace

TEST(PlaybackCopyRules, DurationAndProgressFollowWholeSeconds) {
    // The input is in microseconds: 3600 + 120 + 3 seconds and a remainder that is not counted.
    EXPECT_EQ(wholeSeconds(3'723'450'000), 3723);  // 01:02:03.45
    EXPECT_EQ(wholeSeconds(400'000), 0);           // 00:00:00.40
    struct Case {
        qint64 ms, total;
        std::optional<double> progress;
    };
    // Milliseconds done against whole seconds in total: 1'800'400 ms counts as 1800 s, and 1800 /
    // 3600 is 0.5. 4000 of 3600 s is held at 1.0, a negative time at 0.0, and a total of zero
    // gives no progress instead of a division by zero.
    const Case cases[] = {{1'800'400, 3600, 0.5}, {4'000'000, 3600, 1.0}, {1'499, 3, 1.0 / 3}, {-5000, 10, 0.0},
                          {500, 0, std::nullopt}};
    for (const Case &c : cases) EXPECT_EQ(copyProgress(c.ms, c.total), c.progress) << c.ms;
    EXPECT_EQ(playbackCopyPath(QStringLiteral("/x/y/MyMoviePart21257.mp4")),
              QDir(playbackFolder()).filePath(QStringLiteral("MyMoviePart21257.mp4")));
}

TEST_F(PlaybackCopy, DecryptsInProcessWithProgressAndLeavesWithItsPlayer) {
    ASSERT_NE(videoPackets(stored), videoPackets(plainClip()));  // really encrypted
    PlayerProvider *player = Holders::player();
    // A value left over from an earlier copy. The first change seen below must be 0.0, which shows
    // that a new copy starts the progress again.
    player->setDecryptProgress(0.7);
    QList<double> seen;
    QObject::connect(player, &Holder::changed, player, [&] { seen << player->decryptProgress(); });
    const QByteArray path = qgetenv("PATH");
    // With no search path, an external program could not be found by its name. The path is put
    // back right after the copy, before an assertion can leave the test early.
    qputenv("PATH", "");
    auto *page = new QObject;
    const std::optional<QString> result = copy(page);
    qputenv("PATH", path);

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, playbackCopyPath(stored));
    EXPECT_EQ(videoPackets(*result), videoPackets(plainClip()));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), 0.0);
    EXPECT_EQ(seen.last(), 1.0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // More than two reports means that something arrived besides the start and the end.
    EXPECT_GT(seen.size(), 2);
    EXPECT_EQ(copiesLeft(), QStringList{QStringLiteral("MyMoviePart21257.mp4")});
    struct stat st {};
    // lstat does not follow links, so a link in the folder's place would be examined itself. The
    // mask keeps the nine permission bits, and 0700 gives access to the owner alone.
    ASSERT_EQ(::lstat(QFile::encodeName(playbackFolder()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    delete page;
    // No event loop runs after the deletion, so the file has to be gone by the time `delete`
    // returns.
    EXPECT_TRUE(copiesLeft().isEmpty());
}

TEST_F(PlaybackCopy, TheCopyPlays) {
    auto *page = new QObject;
    const std::optional<QString> result = copy(page);
    ASSERT_TRUE(result.has_value());
    QMediaPlayer mediaPlayer;
    QVideoSink sink;
    mediaPlayer.setVideoSink(&sink);
    mediaPlayer.setSource(QUrl::fromLocalFile(*result));
    mediaPlayer.play();
    // An error ends the wait as well, so a clip that cannot be decoded is reported by the next
    // check and not after the full 15 seconds.
    EXPECT_TRUE(waitForPlayback([&] { return mediaPlayer.position() > 300 || mediaPlayer.error() != QMediaPlayer::NoError; }));
    EXPECT_EQ(mediaPlayer.error(), QMediaPlayer::NoError) << mediaPlayer.errorString().toStdString();
    EXPECT_GT(mediaPlayer.position(), 300);
    // Playback stops before the page goes, because the file being played is deleted with the page.
    mediaPlayer.stop();
    delete page;
}

TEST_F(PlaybackCopy, FailuresGiveNothingAndLeaveNothing) {
    PlayerProvider *player = Holders::player();
    player->setDecryptProgress(0.4);
    EXPECT_FALSE(core::runTask(Utils::decryptUsingFFMPEG(dir.filePath(QStringLiteral("missing.mp4")),
                                                         QString::fromLatin1(kKey), QString(), nullptr)));
    EXPECT_EQ(player->decryptProgress(), 0.4);  // untouched

    const QString text = dir.filePath(QStringLiteral("notes.mp4"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a video at all");
    f.close();
    EXPECT_FALSE(core::runTask(Utils::decryptUsingFFMPEG(text, QString::fromLatin1(kKey), QString(), nullptr)));
    // The file exists, so this attempt gets as far as resetting the progress before it fails. The
    // missing file above failed earlier and left 0.4 in place.
    EXPECT_EQ(player->decryptProgress(), 0.0);
    EXPECT_TRUE(copiesLeft().isEmpty());
}

TEST_F(PlaybackCopy, TheCopyEndsAlsoWhenAWaitFlushesDeletionsFirst) {
    auto *page = new QObject;
    bool finished = false;
    std::optional<QString> result;
    // The coroutine's lambda is a temporary that dies while the copy is still running. Everything
    // it needs is therefore passed as a parameter, which the coroutine keeps, and not captured.
    core::spawn(
        [](QString file, QObject *context, bool *done, std::optional<QString> *out) -> QCoro::Task<> {
            *out = co_await Utils::decryptUsingFFMPEG(file, QString::fromLatin1(kKey), QString::fromLatin1(kIv), context);
            *done = true;
        }(stored, page, &finished, &result),
        "copy under a nested wait");
    // This wait sends deferred deletions after every turn of the loop, as nested loops do.
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 30000));
    EXPECT_TRUE(result.has_value());
    delete page;
}

TEST_F(PlaybackCopy, APlayerClosingMidCopyCancelsIt) {
    auto *page = new QObject;
    bool finished = false;
    // Starts with a value so that the nullopt expected at the end can only come from the finished
    // copy.
    std::optional<QString> result = QStringLiteral("unset");
    core::spawn(
        [](QString file, QObject *context, bool *done, std::optional<QString> *out) -> QCoro::Task<> {
            *out = co_await Utils::decryptUsingFFMPEG(file, QString::fromLatin1(kKey), QString(), context);
            *done = true;
        }(stored, page, &finished, &result),
        "cancelled copy");
    // No event loop turn lies between starting the copy and this deletion, so the page is gone
    // before any queued work of the copy can run.
    delete page;
    ASSERT_TRUE(waitForPlayback([&] { return finished; }));
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(copiesLeft().isEmpty());
}

TEST_F(PlaybackCopy, KeysNeverReachTheLog) {
    CapturedLog log;
    auto *page = new QObject;
    EXPECT_TRUE(copy(page).has_value());
    delete page;
    // A failing copy logs its reason too.
    const QString text = dir.filePath(QStringLiteral("notes.mp4"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a video at all");
    f.close();
    EXPECT_FALSE(core::runTask(Utils::decryptUsingFFMPEG(text, QString::fromLatin1(kKey), QString::fromLatin1(kIv), nullptr)));
    const QString all = CapturedLog::lines().join(QLatin1Char('\n'));
    // Ignores case because hex digits may be printed either way. These checks come before the
    // skip, so they also count in builds without the trace.
    EXPECT_FALSE(all.contains(QString::fromLatin1(kKey), Qt::CaseInsensitive));
    EXPECT_FALSE(all.contains(QString::fromLatin1(kIv), Qt::CaseInsensitive));
    // The log that was searched holds the copy's lines where the trace is built.
    SKIP_WHERE_TRACE_IS_COMPILED_OUT();
    EXPECT_TRUE(all.contains(QStringLiteral("decryptUsingFFMPEG Error during decryption")));
}

TEST_F(PlaybackCopy, AFolderThatIsNotPrivatelyOursIsRefused) {
    const QString folder = playbackFolder();
    // The link below needs this name to be free, and creating it would fail while the real folder
    // exists.
    QDir(folder).removeRecursively();
    QTemporaryDir other;
    ASSERT_TRUE(QFile::link(other.path(), folder));
    EXPECT_FALSE(copy(nullptr).has_value());
    // The refusal has to come before any write, or the copy would have landed in the folder behind
    // the link.
    EXPECT_TRUE(QDir(other.path()).entryList(QDir::Files).isEmpty());
    // Removes the link and not the folder it points to, so later tests can have a real folder here
    // again.
    QFile::remove(folder);
}

#include "widget/networkimagecache.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>
#include <QSaveFile>
#include <QThreadPool>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <algorithm>

#include "core/apppaths.h"
#include "core/errors.h"
#include "core/task.h"
#include "core/trace.h"

namespace {

// Writes the picture's file in the thread pool: the write ends with a sync to the disk, which on a
// busy disk holds the caller for a long while, and the interface thread must not wait for it.
QFuture<bool> writeFile(const QString &file, const QByteArray &bytes) {
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> written = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, file, bytes] {
        QSaveFile out(file);
        promise->addResult(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit());
        promise->finish();
    });
    return written;
}

}  // namespace

NetworkImageCache::NetworkImageCache(const QString &folder, qint64 limitBytes, QObject *parent)
    : QObject(parent), m_folder(folder), m_limit(limitBytes),
      m_network(new QNetworkAccessManager(this)) {
    QDir().mkpath(m_folder);
    const auto files = QDir(m_folder).entryInfoList(QDir::Files);
    for (const QFileInfo &info : files) m_size += info.size();
}

NetworkImageCache::~NetworkImageCache() = default;

NetworkImageCache &NetworkImageCache::instance() {
    // It goes with the application object, its network manager with it: that manager's thread,
    // left running while the process exits, meets the network stack's globals half torn down.
    static QPointer<NetworkImageCache> cache;
    if (!cache)
        cache = new NetworkImageCache(QDir(core::AppPaths::cache()).filePath(QStringLiteral("images")),
                                      kDefaultLimit, QCoreApplication::instance());
    return *cache;
}

QString NetworkImageCache::fileFor(const QUrl &url) const {
    const QByteArray digest =
        QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex();
    return QDir(m_folder).filePath(QString::fromLatin1(digest));
}

QString NetworkImageCache::cachedFile(const QUrl &url) const {
    const QString file = fileFor(url);
    if (!QFileInfo::exists(file)) return QString();
    markUsed(file);
    return file;
}

void NetworkImageCache::markUsed(const QString &file) {
    // Trimming drops the pictures used longest ago: every hit counts as a use.
    QFile used(file);
    if (used.open(QIODevice::ReadOnly))
        used.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
}

qint64 NetworkImageCache::pictureLimit() const {
    // One picture may take a quarter of the cache at most, so it never empties the cache.
    return std::min(kMaxPictureBytes, m_limit / 4);
}

QCoro::Task<QString> NetworkImageCache::fetch(QUrl url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw core::FormatError("not a picture address: " + url.toString().toStdString());

    if (const QString file = cachedFile(url); !file.isEmpty()) co_return file;
    std::shared_ptr<Pending> pending = m_pending.value(url);
    if (!pending) {
        pending = std::make_shared<Pending>();
        m_pending.insert(url, pending);
        core::spawn(download(url, pending), "picture download");
    }
    PendingAwaiter waiting{pending};
    co_return co_await waiting;
}

QCoro::Task<> NetworkImageCache::download(QUrl url, std::shared_ptr<Pending> pending) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(20000);
    QNetworkReply *reply = m_network->get(request);
    // The cache may go while the file is written in the pool; its waiters still get the file.
    const QPointer<NetworkImageCache> self(this);
    // A reply larger than one picture may be (or one that never ends) is cut off, not kept in memory.
    const qint64 limit = pictureLimit();
    const auto tooLarge = std::make_shared<bool>(false);
    const auto checkSize = [reply, limit, tooLarge](qint64 received) {
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (!*tooLarge && (received > limit || announced > limit)) {
            *tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [checkSize] { checkSize(0); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [checkSize](qint64 received, qint64) { checkSize(received); });
    if (!reply->isFinished()) co_await reply;
    reply->deleteLater();
    try {
        if (*tooLarge)
            throw core::TransportError(QStringLiteral("the picture is larger than %1 bytes").arg(limit));
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError && status == 0)
            throw core::TransportError(reply->errorString());
        if (status < 200 || status > 299)
            throw core::TransportError(QStringLiteral("picture request answered %1").arg(status), status);
        const QByteArray bytes = reply->readAll();
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        if (QImageReader(&buffer).format().isEmpty())
            throw core::TransportError(QStringLiteral("the reply is no picture"), status);
        const QString file = fileFor(url);
        if (!co_await writeFile(file, bytes)) {
            // The picture still shows this time; it is fetched again next time.
            qWarning().noquote() << "picture cache: cannot write" << file;
            throw core::TransportError(QStringLiteral("the picture cannot be kept"));
        }
        pending->file = file;
        if (self) stored(bytes.size());
    } catch (...) {
        pending->error = std::current_exception();
    }
    TRACE("picture", url.toString());
    pending->done = true;
    if (self) m_pending.remove(url);
    const auto waiters = std::exchange(pending->waiters, {});
    for (auto waiter : waiters) waiter.resume();
}

void NetworkImageCache::stored(qint64 bytes) {
    m_size += bytes;
    trim();
}

void NetworkImageCache::setLimit(qint64 bytes) {
    m_limit = bytes;
    trim();
}

void NetworkImageCache::trim() {
    if (m_size <= m_limit) return;
    auto files = QDir(m_folder).entryInfoList(QDir::Files);
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    // Down to 90 % of the limit, so that the next pictures do not trim again at once.
    const qint64 target = m_limit - m_limit / 10;
    m_size = 0;
    for (const QFileInfo &info : files) m_size += info.size();
    for (const QFileInfo &info : files) {
        if (m_size <= target) break;
        if (QFile::remove(info.absoluteFilePath())) m_size -= info.size();
    }
}

void NetworkImageCache::clear() {
    const auto files = QDir(m_folder).entryInfoList(QDir::Files);
    for (const QFileInfo &info : files) QFile::remove(info.absoluteFilePath());
    m_size = 0;
}

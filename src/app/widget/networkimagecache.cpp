#include "widget/networkimagecache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QCoro/QCoroNetworkReply>
#include <algorithm>

#include "core/apppaths.h"
#include "core/errors.h"
#include "core/task.h"
#include "core/trace.h"

NetworkImageCache::NetworkImageCache(const QString &folder, qint64 limitBytes, QObject *parent)
    : QObject(parent), m_folder(folder), m_limit(limitBytes),
      m_network(new QNetworkAccessManager(this)) {
    QDir().mkpath(m_folder);
    const auto files = QDir(m_folder).entryInfoList(QDir::Files);
    for (const QFileInfo &info : files) m_size += info.size();
}

NetworkImageCache::~NetworkImageCache() = default;

NetworkImageCache &NetworkImageCache::instance() {
    static NetworkImageCache *cache =
        new NetworkImageCache(QDir(core::AppPaths::cache()).filePath(QStringLiteral("images")));
    return *cache;
}

QString NetworkImageCache::fileFor(const QUrl &url) const {
    const QByteArray digest =
        QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex();
    return QDir(m_folder).filePath(QString::fromLatin1(digest));
}

QString NetworkImageCache::cachedFile(const QUrl &url) const {
    const QString file = fileFor(url);
    return QFileInfo::exists(file) ? file : QString();
}

QCoro::Task<QString> NetworkImageCache::fetch(QUrl url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw core::FormatError("not a picture address: " + url.toString().toStdString());

    const QString file = fileFor(url);
    if (QFileInfo::exists(file)) {
        // Marks the picture as used now, so trimming keeps it longest.
        QFile used(file);
        if (used.open(QIODevice::ReadOnly))
            used.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
        co_return file;
    }
    std::shared_ptr<Pending> pending = m_pending.value(url);
    if (!pending) {
        pending = std::make_shared<Pending>();
        m_pending.insert(url, pending);
        core::spawn(download(url, pending), "picture download");
    }
    co_return co_await PendingAwaiter{pending};
}

QCoro::Task<> NetworkImageCache::download(QUrl url, std::shared_ptr<Pending> pending) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(20000);
    QNetworkReply *reply = m_network->get(request);
    co_await reply;
    reply->deleteLater();
    try {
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
        pending->file = fileFor(url);
        store(pending->file, bytes);
    } catch (...) {
        pending->error = std::current_exception();
    }
    TRACE("picture", url.toString());
    pending->done = true;
    m_pending.remove(url);
    const auto waiters = std::exchange(pending->waiters, {});
    for (auto waiter : waiters) waiter.resume();
}

void NetworkImageCache::store(const QString &file, const QByteArray &bytes) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        // The picture still shows this time; it is fetched again next time.
        qWarning().noquote() << "picture cache: cannot write" << file;
        throw core::TransportError(QStringLiteral("the picture cannot be kept"));
    }
    m_size += bytes.size();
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

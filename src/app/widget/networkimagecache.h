#pragma once
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <coroutine>
#include <exception>
#include <memory>

class QNetworkAccessManager;

// The disk cache of network pictures, in "images" of the application's cache folder. A picture
// is fetched once and then served from its file, also after a restart; the folder is kept under
// a size limit by removing the pictures used longest ago. Requests for a picture that is on its
// way share the one download.
class NetworkImageCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultLimit = 200 * 1024 * 1024;
    // The largest picture kept; a smaller cache takes pictures up to a quarter of its limit.
    static constexpr qint64 kMaxPictureBytes = 8 * 1024 * 1024;

    explicit NetworkImageCache(const QString &folder, qint64 limitBytes = kDefaultLimit,
                               QObject *parent = nullptr);
    ~NetworkImageCache() override;

    // The process's cache (created at first use in the application's cache folder).
    static NetworkImageCache &instance();

    // The picture's file, fetching it first when the cache lacks it. Fails with
    // core::TransportError (no answer, a status outside 2xx, or a reply that is no picture)
    // or core::FormatError (an address that is not http or https).
    QCoro::Task<QString> fetch(QUrl url);
    // The picture's file when it is cached (marking it used), else the empty text.
    QString cachedFile(const QUrl &url) const;
    // The size above which a picture is refused.
    qint64 pictureLimit() const;

    QString folder() const { return m_folder; }
    qint64 sizeOnDisk() const { return m_size; }
    void setLimit(qint64 bytes);
    void clear();

private:
    struct Pending {
        bool done = false;
        QString file;
        std::exception_ptr error;
        QList<std::coroutine_handle<>> waiters;
    };
    struct PendingAwaiter {
        std::shared_ptr<Pending> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.append(handle); }
        QString await_resume() {
            if (state->error) std::rethrow_exception(state->error);
            return state->file;
        }
    };

    QString fileFor(const QUrl &url) const;
    static void markUsed(const QString &file);
    QCoro::Task<> download(QUrl url, std::shared_ptr<Pending> pending);
    void stored(qint64 bytes);
    void trim();

    QString m_folder;
    qint64 m_limit;
    qint64 m_size = 0;
    QNetworkAccessManager *m_network;
    QHash<QUrl, std::shared_ptr<Pending>> m_pending;
};

#pragma once
// The one HTTP client of the backend operations: a long-lived QNetworkAccessManager whose
// connections are reused by every request of the process.
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <chrono>
#include <coroutine>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "webservice/backendconfig.h"

class QNetworkAccessManager;

// One entry of a multipart form: a text field, or a file part when fileName is set.
struct FormField {
    QString name;
    QByteArray value;
    QString fileName;
    QString contentType;

    static FormField text(const QString &name, const QString &value) { return {name, value.toUtf8(), {}, {}}; }
};

// What a request carries: nothing, JSON text, or a multipart form in field order.
struct NoBody {};
struct JsonBody {
    QByteArray text;
};
using FormBody = QList<FormField>;
using RequestBody = std::variant<NoBody, JsonBody, FormBody>;

class DioClient {
public:
    static DioClient &instance();

    // The backend root, ending in "/"; invalid when the configured root was refused.
    QUrl baseUrl() const { return m_config.root; }
    // The backend root followed by an operation's path word.
    QUrl operationUrl(const QString &pathWord) const;
    // `path` at the root of the backend's host, outside the backend root.
    QUrl hostUrl(const QString &path) const;

    std::chrono::milliseconds connectTimeout() const { return m_connectTimeout; }
    std::chrono::milliseconds receiveTimeout() const { return m_receiveTimeout; }
    // Tests shorten the waits; the application keeps 15 s to connect and 20 s between
    // received chunks.
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive);
    // Reads the backend root and the extra CA from the environment again.
    void reloadConfiguration();

    // POSTs `body` to `url`. Returns the body of a 2xx reply; anything else throws
    // core::TransportError (the body of a non-2xx reply is not read); a body larger than
    // core::kMaxReplyBytes throws core::FormatError.
    QCoro::Task<QByteArray> post(QUrl url, RequestBody body);

    // Sends a read that a page is about to make, before that page is ready for its reply, so the
    // two run side by side. The first `uses` posts of the same request (address and body alike)
    // take its reply instead of asking again: while it is on its way they wait for it, and for
    // kAheadKept after it has come. A post waiting for it when it fails fails the same way (its
    // own request would have met the same network); once failed it is forgotten, and later posts
    // ask for themselves. Forms are never sent ahead.
    void prefetch(QUrl url, RequestBody body, int uses = 1);
    static constexpr std::chrono::milliseconds kAheadKept{10000};
    // Forgets every early reply not yet taken; posts already waiting for one still get it.
    void dropEarly() { m_early.clear(); }

    // Shared with the plain client of outside services (HttpClient): one connection pool and
    // one trust set-up for the whole process.
    QNetworkAccessManager *networkManager() const { return m_manager.get(); }
    // Gives the request the extra trusted authorities when there are any; otherwise it keeps
    // the system's, which the TLS library sets up on the network thread at the first secure
    // connection instead of on the interface thread before the first picture.
    void applyTrust(QNetworkRequest &request) const {
        if (m_ssl) request.setSslConfiguration(*m_ssl);
    }
    // Why the trust set-up is unusable (an extra CA file without certificates); empty when fine.
    const QString &trustProblem() const { return m_caProblem; }

    ~DioClient();
    DioClient(const DioClient &) = delete;
    DioClient &operator=(const DioClient &) = delete;

private:
    // A request's hold on one of the connections to its host; released when destroyed.
    class HostSlot {
    public:
        HostSlot(DioClient *client, QString key) : m_client(client), m_key(std::move(key)) {}
        HostSlot(const HostSlot &) = delete;
        HostSlot &operator=(const HostSlot &) = delete;
        ~HostSlot();

    private:
        DioClient *m_client;
        QString m_key;
    };
    struct Turn {
        bool granted = false;
        std::coroutine_handle<> waiter;
    };
    struct TurnAwaiter {
        std::shared_ptr<Turn> turn;
        bool await_ready() const noexcept { return turn->granted; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { turn->waiter = handle; }
        void await_resume() const noexcept {}
    };
    struct HostQueue {
        int busy = 0;
        std::deque<std::shared_ptr<Turn>> waiting;
    };

    // A reply asked for ahead, and the posts waiting for it.
    struct Early {
        int uses = 0;
        bool settled = false;
        QByteArray bytes;
        std::exception_ptr error;
        std::chrono::steady_clock::time_point settledAt;
        std::vector<std::coroutine_handle<>> waiters;
    };
    struct EarlyAwaiter {
        std::shared_ptr<Early> early;
        bool await_ready() const noexcept { return early->settled; }
        void await_suspend(std::coroutine_handle<> handle) { early->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

    DioClient();
    QCoro::Task<QByteArray> send(QUrl url, RequestBody body);
    static QString earlyKey(const QUrl &url, const RequestBody &body);
    // The early reply a post of `key` may take (one use is spent), or none.
    std::shared_ptr<Early> takeEarly(const QString &key);
    void applyConfiguration(BackendConfig config);
    static QString hostKey(const QUrl &url);
    // A turn granted at once while the host has a free connection, else queued behind the others.
    std::shared_ptr<Turn> takeTurn(const QString &key);
    void releaseSlot(const QString &key);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    BackendConfig m_config;
    std::optional<QSslConfiguration> m_ssl;
    QList<QSslCertificate> m_extraTrust;
    QString m_caProblem;
    std::chrono::milliseconds m_connectTimeout{15000};
    std::chrono::milliseconds m_receiveTimeout{20000};
    std::map<QString, HostQueue> m_hosts;
    std::map<QString, std::shared_ptr<Early>> m_early;
};

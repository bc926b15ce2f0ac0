#pragma once
// The one HTTP client of the backend operations: a long-lived QNetworkAccessManager whose
// connections are reused by every request of the process.
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <chrono>
#include <coroutine>
#include <deque>
#include <map>
#include <memory>
#include <variant>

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

    // Shared with the plain client of outside services (HttpClient): one connection pool and
    // one trust set-up for the whole process.
    QNetworkAccessManager *networkManager() const { return m_manager.get(); }
    const QSslConfiguration &sslConfiguration() const { return m_ssl; }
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

    DioClient();
    void applyConfiguration(BackendConfig config);
    static QString hostKey(const QUrl &url);
    // A turn granted at once while the host has a free connection, else queued behind the others.
    std::shared_ptr<Turn> takeTurn(const QString &key);
    void releaseSlot(const QString &key);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    BackendConfig m_config;
    QSslConfiguration m_ssl;
    QString m_caProblem;
    std::chrono::milliseconds m_connectTimeout{15000};
    std::chrono::milliseconds m_receiveTimeout{20000};
    std::map<QString, HostQueue> m_hosts;
};

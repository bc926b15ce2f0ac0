#include "webservice/dioclient.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>

#include "core/clock.h"
#include "core/errors.h"
#include "core/task.h"
#include "webservice/backendreach.h"

Q_LOGGING_CATEGORY(lcHttp, "velmora.http")

namespace {

// Aborts a reply that does not connect in time, or that goes quiet for too long once it has.
class ReplyWatch : public QObject {
public:
    ReplyWatch(QNetworkReply *reply, std::chrono::milliseconds connect, std::chrono::milliseconds receive)
        : QObject(reply), m_reply(reply), m_receive(receive) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &core::ClockTimer::timeout, this, [this] {
            m_timedOut = m_connected ? "no reply within the receive time-out" : "no connection within the connect time-out";
            m_reply->abort();
        });
        const auto activity = [this] {
            m_connected = true;
            m_timer.start(m_receive);
        };
        QObject::connect(reply, &QNetworkReply::encrypted, this, activity);
        QObject::connect(reply, &QNetworkReply::uploadProgress, this, activity);
        QObject::connect(reply, &QNetworkReply::requestSent, this, activity);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, this, activity);
        QObject::connect(reply, &QNetworkReply::readyRead, this, activity);
        QObject::connect(reply, &QNetworkReply::downloadProgress, this, activity);
        QObject::connect(reply, &QNetworkReply::finished, this, [this] { m_timer.stop(); });
        m_timer.start(connect);
    }
    const char *timedOut() const { return m_timedOut; }

private:
    QNetworkReply *m_reply;
    std::chrono::milliseconds m_receive;
    core::ClockTimer m_timer;
    bool m_connected = false;
    const char *m_timedOut = nullptr;
};

// The backend knows its user by body fields only: a cookie it sets is neither kept nor sent back.
class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Qt 6.4 opens at most this many connections to one host and queues the rest inside the network
// manager, where a waiting request would already be running against its connect time-out.
constexpr int kConnectionsPerHost = 6;

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

}  // namespace

DioClient &DioClient::instance() {
    // Never destroyed: requests may still be finishing while the process shuts down (its
    // network manager goes with the application object, see the constructor).
    static DioClient *client = new DioClient();
    return *client;
}

DioClient::DioClient() : m_manager(std::make_unique<QNetworkAccessManager>()) {
    m_manager->setCookieJar(new NoCookieJar(m_manager.get()));
    // The manager goes with the application object rather than with the process: its network
    // thread keeps the connections, and left running while the process exits it meets the
    // network stack's globals half torn down (a crash at exit on a busy machine). Requests
    // after that fail as the network would.
    qAddPostRoutine([] { instance().m_manager.reset(); });
    applyConfiguration(BackendConfig::fromEnvironment());
}

DioClient::~DioClient() = default;

void DioClient::reloadConfiguration() { applyConfiguration(BackendConfig::fromEnvironment()); }

void DioClient::applyConfiguration(BackendConfig config) {
    const QUrl oldRoot = m_config.root;
    const QList<QSslCertificate> oldTrust = m_extraTrust;
    m_config = std::move(config);
    m_ssl.reset();
    m_extraTrust.clear();
    m_caProblem.clear();
    if (!m_config.refusal.isEmpty()) qCWarning(lcHttp).noquote() << m_config.refusal;
    if (!m_config.extraCaFile.isEmpty()) {
        const QList<QSslCertificate> certificates =
            QSslCertificate::fromPath(m_config.extraCaFile, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
        if (certificates.isEmpty()) {
            m_caProblem = QStringLiteral("the extra CA file \"%1\" holds no readable certificate").arg(m_config.extraCaFile);
            qCWarning(lcHttp).noquote() << m_caProblem;
        } else {
            m_extraTrust = certificates;
            m_ssl = QSslConfiguration::defaultConfiguration();
            m_ssl->addCaCertificates(certificates);
        }
    }
    // A changed trust setting must not ride on connections opened under the old one. Unchanged,
    // the connections stay: dropping them strands the replies still on their way (they never
    // finish, and keep their place among the host's connections for good).
    if (m_manager && (m_config.root != oldRoot || m_extraTrust != oldTrust)) m_manager->clearConnectionCache();
}

void DioClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive) {
    m_connectTimeout = connect;
    m_receiveTimeout = receive;
}

QUrl DioClient::operationUrl(const QString &pathWord) const {
    if (!m_config.root.isValid()) return QUrl();
    return m_config.root.resolved(QUrl(pathWord));
}

QUrl DioClient::hostUrl(const QString &path) const {
    if (!m_config.root.isValid()) return QUrl();
    QUrl url = m_config.root;
    url.setPath(path);
    return url;
}

QString DioClient::earlyKey(const QUrl &url, const RequestBody &body) {
    const QByteArray *text = std::get_if<JsonBody>(&body) ? &std::get<JsonBody>(body).text : nullptr;
    return url.toString() + QLatin1Char('\n') + (text ? QString::fromUtf8(*text) : QString());
}

void DioClient::prefetch(QUrl url, RequestBody body, int uses) {
    if (std::holds_alternative<FormBody>(body) || uses < 1) return;
    const QString key = earlyKey(url, body);
    auto early = std::make_shared<Early>();
    early->uses = uses;
    // A newer early request of the same kind replaces an older one; posts already waiting on
    // the older one keep it.
    m_early[key] = early;
    core::spawn([](DioClient *self, QUrl url, RequestBody body, std::shared_ptr<Early> early) -> QCoro::Task<> {
        try {
            early->bytes = co_await self->send(std::move(url), std::move(body));
        } catch (...) {
            early->error = std::current_exception();
        }
        early->settled = true;
        early->settledAt = std::chrono::steady_clock::now();
        // The waiting posts go on from the event loop, not from inside this request's end.
        if (!self->m_manager) co_return;  // the application has closed
        for (std::coroutine_handle<> waiter : std::exchange(early->waiters, {}))
            QMetaObject::invokeMethod(self->m_manager.get(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }(this, std::move(url), std::move(body), early), "early request");
}

std::shared_ptr<DioClient::Early> DioClient::takeEarly(const QString &key) {
    const auto it = m_early.find(key);
    if (it == m_early.end()) return nullptr;
    std::shared_ptr<Early> early = it->second;
    const bool stale = early->settled && (early->error || std::chrono::steady_clock::now() - early->settledAt > kAheadKept);
    if (stale) {
        m_early.erase(it);
        return nullptr;
    }
    if (--early->uses <= 0) m_early.erase(it);
    return early;
}

QCoro::Task<QByteArray> DioClient::post(QUrl url, RequestBody body) {
    if (std::shared_ptr<Early> early = m_early.empty() ? nullptr : takeEarly(earlyKey(url, body))) {
        if (!early->settled) {
            EarlyAwaiter waiting{early};
            co_await waiting;
        }
        if (early->error) std::rethrow_exception(early->error);
        // A copy: QCoro 0.8 moves from an lvalue handed to co_return, and the reply has other takers.
        co_return QByteArray(early->bytes);
    }
    QByteArray reply = co_await send(std::move(url), std::move(body));
    co_return reply;
}

QCoro::Task<QByteArray> DioClient::send(QUrl url, RequestBody body) {
    if (!m_config.refusal.isEmpty()) throw core::TransportError(m_config.refusal);
    if (!m_caProblem.isEmpty()) throw core::TransportError(m_caProblem);
    if (!url.isValid()) throw core::TransportError(QStringLiteral("no valid address to post to"));
    if (!m_manager) throw core::TransportError(QStringLiteral("the application has closed"));

    QNetworkRequest request(url);
    applyTrust(request);
    // A redirect is not a reply: it fails like any other status outside 2xx.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, 30);

    // Waiting for a free connection is not connecting: the connect clock starts once one is ours.
    const QString host = hostKey(url);
    if (std::shared_ptr<Turn> turn = takeTurn(host); !turn->granted) {
        TurnAwaiter waiting{std::move(turn)};
        co_await waiting;
    }
    const HostSlot slot(this, host);
    if (!m_manager) throw core::TransportError(QStringLiteral("the application has closed"));

    std::unique_ptr<QNetworkReply, DeleteLater> reply;
    if (auto *form = std::get_if<FormBody>(&body)) {
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const FormField &field : *form) {
            QHttpPart part;
            QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(field.name);
            if (!field.fileName.isEmpty()) {
                QString safeName = field.fileName;
                safeName.replace(QLatin1Char('"'), QLatin1Char('_')).replace(QLatin1Char('\r'), QLatin1Char('_'))
                        .replace(QLatin1Char('\n'), QLatin1Char('_'));
                disposition += QStringLiteral("; filename=\"%1\"").arg(safeName);
                part.setHeader(QNetworkRequest::ContentTypeHeader, field.contentType);
            }
            part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
            part.setBody(field.value);
            multipart->append(part);
        }
        reply.reset(m_manager->post(request, multipart));
        multipart->setParent(reply.get());
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const QByteArray bytes = std::holds_alternative<JsonBody>(body) ? std::get<JsonBody>(body).text : QByteArray();
        reply.reset(m_manager->post(request, bytes));
    }

    QPointer<ReplyWatch> watch = new ReplyWatch(reply.get(), m_connectTimeout, m_receiveTimeout);
    // A reply too large to be one of the backend's is cut off as it comes, not gathered in memory.
    const auto tooLarge = std::make_shared<bool>(false);
    QNetworkReply *watched = reply.get();
    const auto checkSize = [watched, tooLarge](qint64 received) {
        const qint64 announced = watched->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (!*tooLarge && (received > core::kMaxReplyBytes || announced > core::kMaxReplyBytes)) {
            *tooLarge = true;
            watched->abort();
        }
    };
    QObject::connect(watched, &QNetworkReply::metaDataChanged, watched, [checkSize] { checkSize(0); });
    QObject::connect(watched, &QNetworkReply::downloadProgress, watched,
                     [checkSize](qint64 received, qint64) { checkSize(received); });
    if (!reply->isFinished()) co_await reply.get();

    if (*tooLarge)
        throw core::FormatError("reply is larger than " + std::to_string(core::kMaxReplyBytes) + " bytes");

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (watch && watch->timedOut()) throw core::TransportError(QString::fromLatin1(watch->timedOut()));
    if (status.isValid()) {
        const int code = status.toInt();
        if (code < 200 || code > 299)
            throw core::TransportError(QStringLiteral("HTTP status %1 from %2").arg(code).arg(url.path()), code);
    }
    if (reply->error() != QNetworkReply::NoError) throw core::TransportError(reply->errorString());
    BackendReach::instance().noteAnswered();
    co_return reply->readAll();
}

QString DioClient::hostKey(const QUrl &url) {
    return url.scheme().toLower() + QLatin1Char('|') + url.host().toLower() + QLatin1Char('|') +
           QString::number(url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80));
}

std::shared_ptr<DioClient::Turn> DioClient::takeTurn(const QString &key) {
    auto turn = std::make_shared<Turn>();
    HostQueue &queue = m_hosts[key];
    if (queue.busy < kConnectionsPerHost) {
        ++queue.busy;
        turn->granted = true;
    } else {
        queue.waiting.push_back(turn);
    }
    return turn;
}

void DioClient::releaseSlot(const QString &key) {
    auto it = m_hosts.find(key);
    if (it == m_hosts.end()) return;
    HostQueue &queue = it->second;
    if (queue.waiting.empty()) {
        if (--queue.busy == 0) m_hosts.erase(it);
        return;
    }
    // The slot passes straight to the next request in line; it goes on from the event loop, not
    // from inside the request that just ended.
    std::shared_ptr<Turn> next = std::move(queue.waiting.front());
    queue.waiting.pop_front();
    next->granted = true;
    if (!m_manager) return;  // the application has closed
    QMetaObject::invokeMethod(
        m_manager.get(), [next] { if (next->waiter) std::exchange(next->waiter, {}).resume(); },
        Qt::QueuedConnection);
}

DioClient::HostSlot::~HostSlot() {
    if (m_client) m_client->releaseSlot(m_key);
}

#include "webservice/httpclient.h"

#include <QCoro/QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

#include "core/errors.h"
#include "core/trace.h"

namespace {

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, DeleteLater>;

// Builds the request, or fails when the address may not be fetched: only web addresses, so that
// an address from a reply can never read a local file or reach another kind of service.
QNetworkRequest makeRequest(const QUrl &url, const HttpHeaders &headers) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        throw core::TransportError(QStringLiteral("not a web address: %1").arg(url.toDisplayString(QUrl::RemoveQuery)));
    const DioClient &client = DioClient::instance();
    if (!client.trustProblem().isEmpty()) throw core::TransportError(client.trustProblem());

    QNetworkRequest request(url);
    request.setSslConfiguration(client.sslConfiguration());
    // Redirects are followed, but never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // No transfer progress for this long ends the request (connecting included).
    request.setTransferTimeout(int(std::max(client.connectTimeout(), client.receiveTimeout()).count()));
    for (const auto &[name, value] : headers) request.setRawHeader(name, value);
    return request;
}

QCoro::Task<HttpReply> finish(ReplyPtr reply) {
    if (!reply->isFinished()) co_await reply.get();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        const QString why = reply->error() == QNetworkReply::OperationCanceledError
                                ? QStringLiteral("no reply within the time-out")
                                : reply->errorString();
        throw core::TransportError(why);
    }
    HttpReply result;
    result.status = status.toInt();
    result.body = reply->readAll();
    for (const auto &pair : reply->rawHeaderPairs()) result.headers.append(pair);
    TRACE(QStringLiteral("http %1").arg(reply->url().toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)),
          result.status);
    co_return result;
}

}  // namespace

QByteArray HttpReply::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

QCoro::Task<HttpReply> HttpClient::send(QByteArray method, QUrl url, HttpHeaders headers,
                                        QByteArray body) {
    const QNetworkRequest request = makeRequest(url, headers);
    ReplyPtr reply(DioClient::instance().networkManager()->sendCustomRequest(request, method, body));
    co_return co_await finish(std::move(reply));
}

QCoro::Task<HttpReply> HttpClient::get(QUrl url, HttpHeaders headers) {
    return send("GET", std::move(url), std::move(headers), {});
}

QCoro::Task<HttpReply> HttpClient::deleteResource(QUrl url, HttpHeaders headers) {
    return send("DELETE", std::move(url), std::move(headers), {});
}

QCoro::Task<HttpReply> HttpClient::post(QUrl url, QByteArray body, QByteArray contentType,
                                        HttpHeaders headers) {
    headers.prepend({QByteArrayLiteral("Content-Type"), contentType});
    return send("POST", std::move(url), std::move(headers), std::move(body));
}

QCoro::Task<HttpReply> HttpClient::postForm(QUrl url, QUrlQuery form, HttpHeaders headers) {
    // QUrlQuery leaves '+' (and a few other sub-delimiters) as they are, but a form body's reader
    // takes '+' for a space, so "a+b" would arrive as "a b": every name and value is encoded here.
    QByteArray body;
    for (const auto &[name, value] : form.queryItems(QUrl::FullyDecoded)) {
        if (!body.isEmpty()) body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return post(std::move(url), std::move(body), QByteArrayLiteral("application/x-www-form-urlencoded"),
                std::move(headers));
}

QCoro::Task<HttpReply> HttpClient::postMultipart(QUrl url, FormBody form, HttpHeaders headers) {
    const QNetworkRequest request = makeRequest(url, headers);
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const FormField &field : form) {
        QHttpPart part;
        QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(field.name);
        if (!field.fileName.isEmpty()) {
            QString safeName = field.fileName;
            for (QChar bad : {QLatin1Char('"'), QLatin1Char('\r'), QLatin1Char('\n')}) safeName.replace(bad, QLatin1Char('_'));
            disposition += QStringLiteral("; filename=\"%1\"").arg(safeName);
            part.setHeader(QNetworkRequest::ContentTypeHeader, field.contentType);
        }
        part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        part.setBody(field.value);
        multipart->append(part);
    }
    ReplyPtr reply(DioClient::instance().networkManager()->post(request, multipart));
    multipart->setParent(reply.get());
    co_return co_await finish(std::move(reply));
}

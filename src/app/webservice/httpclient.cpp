/*
 * Sends plain HTTP requests through the shared QNetworkAccessManager and hands back status,
 * headers and body whatever the status is. Each request takes the same path: makeRequest() vets
 * the address and sets up the request, a manager call starts it, and finish() waits for the reply
 * and turns it into an HttpReply or a TransportError. The variants with a deadline or a size limit
 * abort the reply from a signal handler and note that in a shared flag. They must test the flag
 * after finish(), which can return a cut-off body as a normal result.
 */
#include "webservice/httpclient.h"

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/errors.h"
#include "core/trace.h"

namespace {

// The shared manager; gone once the application object is.
QNetworkAccessManager &manager() {
    QNetworkAccessManager *shared = DioClient::instance().networkManager();
    if (!shared) throw core::TransportError(QStringLiteral("the application has closed"));
    return *shared;
}

// A coroutine may be resumed from inside the reply's own finished signal, so the reply is deleted
// later from the event loop, not while it is still emitting.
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
    // An unusable extra CA file fails every request here; going on would silently use the system's
    // authorities alone.
    if (!client.trustProblem().isEmpty()) throw core::TransportError(client.trustProblem());

    QNetworkRequest request(url);
    client.applyTrust(request);
    // Redirects are followed, but never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // No transfer progress for this long ends the request (connecting included).
    request.setTransferTimeout(int(std::max(client.connectTimeout(), client.receiveTimeout()).count()));
    // setRawHeader() replaces an earlier value of the same name, so of repeated names in the list
    // the last one wins.
    for (const auto &[name, value] : headers) request.setRawHeader(name, value);
    return request;
}

// Takes over the reply and waits for its end. Callers that still need the reply afterwards must
// keep their own pointer or flag, since it is released with this coroutine.
QCoro::Task<HttpReply> finish(ReplyPtr reply) {
    if (!reply->isFinished()) co_await reply.get();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status exists once the reply's head has come, so 404 or 500 is a result, not a failure. A
    // transfer aborted after its head also passes here, with only the bytes received so far.
    if (!status.isValid()) {
        // Both abort() and the transfer time-out end a reply with this error code.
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
    // A header that is present with an empty value gives the same answer as a missing one.
    return {};
}

QCoro::Task<HttpReply> HttpClient::send(QByteArray method, QUrl url, HttpHeaders headers,
                                        QByteArray body) {
    const QNetworkRequest request = makeRequest(url, headers);
    ReplyPtr reply(manager().sendCustomRequest(request, method, body));
    co_return co_await finish(std::move(reply));
}

QCoro::Task<HttpReply> HttpClient::get(QUrl url, HttpHeaders headers) {
    return send("GET", std::move(url), std::move(headers), {});
}

QCoro::Task<HttpReply> HttpClient::getWithin(QUrl url, std::chrono::milliseconds limit, HttpHeaders headers) {
    const QNetworkRequest request = makeRequest(url, headers);
    ReplyPtr reply(manager().get(request));
    auto expired = std::make_shared<bool>(false);
    // As a child of the reply the timer is destroyed with it, so it cannot fire for a reply that
    // is gone.
    auto *deadline = new core::ClockTimer(reply.get());
    deadline->setSingleShot(true);
    // The flag is set before abort(), because abort() emits finished and may resume the waiting
    // coroutine before it returns.
    QObject::connect(deadline, &core::ClockTimer::timeout, reply.get(), [expired, r = reply.get()] {
        *expired = true;
        r->abort();
    });
    deadline->start(limit);
    HttpReply result = co_await finish(std::move(reply));
    // Aborted after its head had come: what arrived is not the whole reply.
    if (*expired) throw core::TransportError(QStringLiteral("no reply within the time-out"));
    co_return result;
}

QCoro::Task<HttpReply> HttpClient::getCapped(QUrl url, qint64 maxBytes, HttpHeaders headers) {
    const QNetworkRequest request = makeRequest(url, headers);
    ReplyPtr reply(manager().get(request));
    auto tooLarge = std::make_shared<bool>(false);
    // The reply itself moves into finish() below, so the handler keeps a plain pointer; the
    // connection ends with the reply.
    QNetworkReply *watched = reply.get();
    // The announced length is known with the head; the bytes so far with every chunk.
    QObject::connect(watched, &QNetworkReply::downloadProgress, watched,
                     [watched, tooLarge, maxBytes](qint64 received, qint64 total) {
                         // An unknown length is reported as -1 and passes, leaving the received
                         // count to decide. With maxBytes 1000, an announced 5000 aborts at the
                         // first progress signal; with no length, the first count above 1000 does.
                         // Exactly 1000 is allowed.
                         if (*tooLarge || (received <= maxBytes && total <= maxBytes)) return;
                         *tooLarge = true;
                         watched->abort();
                     });
    std::optional<HttpReply> result;
    try {
        result = co_await finish(std::move(reply));
    } catch (const core::RequestFailure &) {
        // An abort before the head makes finish() throw; that error is dropped here so that the
        // size error below replaces it. Other failures pass on unchanged.
        if (!*tooLarge) throw;
    }
    // Reached with a cut-off result or with none when the limit was hit. Past this line the result
    // is always set, since any other failure was rethrown.
    if (*tooLarge) throw core::FormatError("reply larger than " + std::to_string(maxBytes) + " bytes");
    co_return std::move(*result);
}

QCoro::Task<HttpReply> HttpClient::deleteResource(QUrl url, HttpHeaders headers) {
    return send("DELETE", std::move(url), std::move(headers), {});
}

QCoro::Task<HttpReply> HttpClient::post(QUrl url, QByteArray body, QByteArray contentType,
                                        HttpHeaders headers) {
    // Put first so that a Content-Type among the caller's own headers, applied later, overrides
    // this one.
    headers.prepend({QByteArrayLiteral("Content-Type"), contentType});
    return send("POST", std::move(url), std::move(headers), std::move(body));
}

QCoro::Task<HttpReply> HttpClient::postWithin(QUrl url, QByteArray body, QByteArray contentType,
                                              HttpHeaders headers, std::chrono::milliseconds limit) {
    headers.prepend({QByteArrayLiteral("Content-Type"), contentType});
    const QNetworkRequest request = makeRequest(url, headers);
    ReplyPtr reply(manager().sendCustomRequest(request, "POST", body));
    auto expired = std::make_shared<bool>(false);
    // Lives in the coroutine's frame across the wait and stops when the coroutine ends, by result
    // or by exception.
    core::ClockTimer deadline;
    deadline.setSingleShot(true);
    QPointer<QNetworkReply> watched(reply.get());
    QObject::connect(&deadline, &core::ClockTimer::timeout, reply.get(), [watched, expired] {
        // A reply that has already finished is left alone and not marked expired, so its complete
        // result still counts.
        if (!watched || !watched->isRunning()) return;
        *expired = true;
        watched->abort();
    });
    deadline.start(limit);
    HttpReply result = co_await finish(std::move(reply));
    // Aborted after its head had come: what arrived is not the whole reply.
    if (*expired) throw core::TransportError(QStringLiteral("no reply within the time-out"));
    co_return result;
}

QCoro::Task<HttpReply> HttpClient::postForm(QUrl url, QUrlQuery form, HttpHeaders headers) {
    // QUrlQuery leaves '+' (and a few other sub-delimiters) as they are, but a form body's reader
    // takes '+' for a space, so "a+b" would arrive as "a b": every name and value is encoded here.
    QByteArray body;
    // Decoding fully first avoids encoding twice: a stored "%26" becomes "&" and goes out as
    // "%26", not "%2526". Repeated names are kept, in order.
    for (const auto &[name, value] : form.queryItems(QUrl::FullyDecoded)) {
        if (!body.isEmpty()) body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return post(std::move(url), std::move(body), QByteArrayLiteral("application/x-www-form-urlencoded"),
                std::move(headers));
}

namespace {
QHttpPart formPart(const QString &name, const QString &fileName, const QString &contentType) {
    QHttpPart part;
    QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(name);
    if (!fileName.isEmpty()) {
        // A quote would end the quoted file name early and a line break would end the header line,
        // so each becomes "_": a"b.srt is sent as a_b.srt.
        QString safeName = fileName;
        for (QChar bad : {QLatin1Char('"'), QLatin1Char('\r'), QLatin1Char('\n')}) safeName.replace(bad, QLatin1Char('_'));
        disposition += QStringLiteral("; filename=\"%1\"").arg(safeName);
        part.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    }
    part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
    return part;
}

QCoro::Task<HttpReply> sendMultipart(QUrl url, FormBody form, std::optional<FileField> file, HttpHeaders headers) {
    const QNetworkRequest request = makeRequest(url, headers);
    auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const FormField &field : form) {
        QHttpPart part = formPart(field.name, field.fileName, field.contentType);
        part.setBody(field.value);
        multipart->append(part);
    }
    if (file) {
        // The file must stay open until the body has been sent, so it belongs to the multipart; if
        // opening fails, the throw frees both.
        auto *source = new QFile(file->filePath, multipart.get());
        if (!source->open(QIODevice::ReadOnly))
            throw core::TransportError(QStringLiteral("cannot read %1: %2").arg(file->fileName, source->errorString()));
        QHttpPart part = formPart(file->name, file->fileName, file->contentType);
        part.setBodyDevice(source);
        multipart->append(part);
    }
    ReplyPtr reply(manager().post(request, multipart.get()));
    // The manager reads the multipart while sending, so it must live as long as the reply. Handing
    // it to the reply makes one chain of ownership: reply, multipart, file.
    multipart.release()->setParent(reply.get());
    co_return co_await finish(std::move(reply));
}
}  // namespace

QCoro::Task<HttpReply> HttpClient::postMultipart(QUrl url, FormBody form, HttpHeaders headers) {
    return sendMultipart(std::move(url), std::move(form), std::nullopt, std::move(headers));
}

QCoro::Task<HttpReply> HttpClient::postMultipartFile(QUrl url, FormBody form, FileField file, HttpHeaders headers) {
    return sendMultipart(std::move(url), std::move(form), std::move(file), std::move(headers));
}

#pragma once
// The plain HTTP client of everything that is not a backend operation: usage events, push
// sending, comments, checkout, cash receipts, contact, subtitle files and lookups.
//
// It shares the backend client's network manager and trust set-up (DioClient), so it reuses
// its connections and trusts exactly the same certificates. Unlike the backend client it does
// not judge the reply: any HTTP status comes back with its body. Only a request that produced
// no HTTP reply at all (connection, time-out, TLS, an address that is not http or https) fails,
// with core::TransportError.
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <chrono>

#include "webservice/dioclient.h"

struct HttpReply {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    bool ok() const { return status >= 200 && status <= 299; }
    // The first header of that name (case-insensitive); empty when none.
    QByteArray header(const QByteArray &name) const;
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// A file part of a multipart form that is sent from a file.
struct FileField {
    QString name;
    QString filePath;
    QString fileName;
    QString contentType;
};

class HttpClient {
public:
    static QCoro::Task<HttpReply> get(QUrl url, HttpHeaders headers = {});
    // As get(), but the request is given up (core::TransportError) when its reply is not complete
    // within `limit` on the app clock.
    static QCoro::Task<HttpReply> getWithin(QUrl url, std::chrono::milliseconds limit, HttpHeaders headers = {});
    // As get(), but the transfer is broken off as soon as the reply announces or brings more
    // than `maxBytes` of body, which fails the request (core::FormatError): nothing larger is
    // ever held in memory.
    static QCoro::Task<HttpReply> getCapped(QUrl url, qint64 maxBytes, HttpHeaders headers = {});
    static QCoro::Task<HttpReply> deleteResource(QUrl url, HttpHeaders headers = {});
    // A body of the given content type ("application/json", ...).
    static QCoro::Task<HttpReply> post(QUrl url, QByteArray body, QByteArray contentType,
                                       HttpHeaders headers = {});
    // As post(), but the whole exchange (sending and the reply) must end within `limit` on the
    // application clock; past it the request is abandoned with core::TransportError.
    static QCoro::Task<HttpReply> postWithin(QUrl url, QByteArray body, QByteArray contentType,
                                             HttpHeaders headers, std::chrono::milliseconds limit);
    // An "application/x-www-form-urlencoded" form.
    static QCoro::Task<HttpReply> postForm(QUrl url, QUrlQuery form, HttpHeaders headers = {});
    // A multipart form, fields in order.
    static QCoro::Task<HttpReply> postMultipart(QUrl url, FormBody form, HttpHeaders headers = {});
    // The same with one more file part at the end, read from `filePath` while it is sent (never
    // whole in memory); a file that cannot be opened fails the request (core::TransportError).
    static QCoro::Task<HttpReply> postMultipartFile(QUrl url, FormBody form, FileField file, HttpHeaders headers = {});

    // Any method; `body` may be empty.
    static QCoro::Task<HttpReply> send(QByteArray method, QUrl url, HttpHeaders headers,
                                       QByteArray body);
};

#pragma once
// The frame every backend operation follows: build the body from the session values as they are
// now, post it, read the reply into the operation's envelope. Used by the ApiService sources only.
#include <QCoro/QCoroTask>
#include <exception>

#include "core/record.h"
#include "webservice/dioclient.h"

namespace apiframe {

// "user_id": the signed-in user's id as text, or the integer 0 when nobody is signed in.
rec::Json userId();
// The same in a form: the id, or the text "0".
QString formUserId();
// "device_id": the device id, or null while it is unknown.
rec::Json deviceId();
// "is_kids_profile": 1 while the kids profile is active, else 0.
rec::Json isKidsProfile();

inline rec::Json text(const QString &value) { return rec::textJson(value); }

JsonBody json(const rec::Json &object);

template <class Envelope>
QCoro::Task<Envelope> call(QUrl url, RequestBody body) {
    try {
        const QByteArray bytes = co_await DioClient::instance().post(std::move(url), std::move(body));
        co_return rec::readReply<Envelope>(bytes);
    } catch (...) {
        // What was asked ahead along with a read that failed may be just as unusable (a portal's
        // page, a backend down): the steps after the failure ask for themselves.
        DioClient::instance().dropEarly();
        throw;
    }
}

template <class Envelope>
QCoro::Task<Envelope> call(const char *pathWord, RequestBody body) {
    return call<Envelope>(DioClient::instance().operationUrl(QString::fromLatin1(pathWord)), std::move(body));
}

// A task that fails with `error` when awaited, for failures found while building a request.
template <class Envelope>
QCoro::Task<Envelope> failed(std::exception_ptr error) {
    std::rethrow_exception(error);
    co_return Envelope{};
}

}  // namespace apiframe

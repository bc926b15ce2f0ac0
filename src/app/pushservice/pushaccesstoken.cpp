/*
 * Holds one access token for the whole process and mints another when it is absent or close to
 * expiry. mint() signs an assertion with the service account, posts it to the account's token
 * address and stores token, expiry and project id together. Nothing is stored before the reply has
 * been checked, so a failed mint leaves the former token in place. projectId() is empty until the
 * first mint succeeds.
 */
#include "pushservice/pushaccesstoken.h"

#include <QDateTime>
#include <QUrlQuery>

#include "core/clock.h"
#include "core/errors.h"
#include "pushservice/serviceaccount.h"
#include "utils/constant.h"
#include "utils/sessionutils.h"
#include "webservice/httpclient.h"

namespace push {

namespace {
struct Held {
    QString token;
    qint64 expiresAtMs = 0;  // application clock
    QString projectId;
};
Held &held() {
    static Held value;
    return value;
}
}  // namespace

QCoro::Task<QString> PushAccessToken::get() {
    // With a lifetime of 3600 seconds, the token is handed out for 3540 seconds from the request;
    // after that the 60 second margin leads to mint().
    const Held &current = held();
    // co_return moves from what it is given: hand out a copy, never the held token itself.
    if (!current.token.isEmpty() && core::Clock::instance().nowMs() < current.expiresAtMs - kRenewMarginMs)
        co_return QString(current.token);
    co_return co_await mint();
}

QCoro::Task<QString> PushAccessToken::mint() {
    const ServiceAccount account = ServiceAccount::fromJson(Utils::loadJsonFromAssets());
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("urn:ietf:params:oauth:grant-type:jwt-bearer"));
    form.addQueryItem(QStringLiteral("assertion"),
                      QString::fromLatin1(signedAssertion(account, QString::fromLatin1(kMessagingScope),
                                                          QDateTime::currentSecsSinceEpoch())));
    // Read before the request, so time spent on the network shortens the assumed life and the
    // expiry is not set too late.
    const qint64 askedAtMs = core::Clock::instance().nowMs();
    const HttpReply reply = co_await HttpClient::postForm(account.tokenUri, form);
    if (!reply.ok())
        throw core::TransportError(QStringLiteral("the token address refused the push credentials"), reply.status);
    // The final false turns parse exceptions off: a malformed body gives a value that is no object
    // and ends in the FormatError below.
    const auto json = nlohmann::json::parse(reply.body.begin(), reply.body.end(), nullptr, false);
    const auto token = json.is_object() ? json.find("access_token") : json.end();
    if (token == json.end() || !token->is_string() || token->get<std::string>().empty())
        throw core::FormatError("the token address answered without an access token");
    const auto lifetime = json.find("expires_in");
    // A missing or non-integer lifetime, such as the text "3600", counts as one hour.
    const qint64 lifetimeSecs = lifetime != json.end() && lifetime->is_number_integer() ? lifetime->get<qint64>() : 3600;

    Held &next = held();
    next.token = QString::fromStdString(token->get<std::string>());
    next.expiresAtMs = askedAtMs + lifetimeSecs * 1000;
    next.projectId = account.projectId;
    Constant::fcmAccessToken = next.token;
    co_return QString(next.token);
}

QString PushAccessToken::projectId() { return held().projectId; }

void PushAccessToken::forget() {
    held() = Held{};
    // mint() also copies the token here, so both places are emptied together.
    Constant::fcmAccessToken.reset();
}

}  // namespace push

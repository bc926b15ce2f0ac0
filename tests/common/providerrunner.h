#pragma once
// Plays the viewer on the stand-in's Google sign-in page: follows the authorization address to
// its redirect, as the provider's page does once an account is picked.
#include <QUrlQuery>
#include <functional>
#include <httplib.h>
#include <optional>

#include "auth/oauthflowrunner.h"
#include "auth/signinerror.h"
#include "utils/sessionutils.h"

namespace testsupport {

class ProviderRunner : public auth::OAuthFlowRunner {
public:
    explicit ProviderRunner(int port, QString account = {}) : m_port(port), m_account(std::move(account)) {}

    // The sign-in fails with this text instead.
    std::optional<QString> fail;
    // What the page finally sends the viewer to, from what the provider answered.
    std::function<QUrl(QUrl)> tamper = [](QUrl url) { return url; };

    QCoro::Task<QUrl> authenticate(QUrl authorization, QUrl redirect) override {
        if (fail) throw auth::SignInError(*fail);
        // The account the viewer picks on the page; the stand-in's Free Viewer when none.
        if (!m_account.isEmpty()) {
            QUrlQuery query(authorization);
            query.addQueryItem(QStringLiteral("login_hint"), m_account);
            authorization.setQuery(query);
        }
        httplib::Client client("127.0.0.1", m_port);
        auto reply = client.Get(
            authorization.toString(QUrl::FullyEncoded | QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString());
        if (!reply || reply->status != 302) throw auth::SignInError(QStringLiteral("no redirect"));
        const QUrl location(QString::fromStdString(reply->get_header_value("Location")));
        if (!auth::isRedirectTarget(location, redirect)) throw auth::SignInError(QStringLiteral("wrong redirect"));
        co_return tamper(location);
    }

private:
    int m_port;
    QString m_account;
};

// While it lives, a Google sign-in is the stand-in's demo viewer picking that account on the
// stand-in's page (at `baseUrl`, port `port`); afterwards no session is kept.
class DemoGoogleSignIn {
public:
    DemoGoogleSignIn(const std::string &baseUrl, int port) {
        qputenv("VELMORA_OAUTH_URL", QByteArray::fromStdString(baseUrl + "/oauth"));
        auth::OAuthFlowRunner::setInstance(std::make_unique<ProviderRunner>(port, QStringLiteral("demo@velmora.example")));
    }
    ~DemoGoogleSignIn() {
        auth::OAuthFlowRunner::setInstance(nullptr);
        Utils::saveUserCreds({}, {}, {}, {}, {}, {}, {}, {}, {}, {});
    }
    DemoGoogleSignIn(const DemoGoogleSignIn &) = delete;
    DemoGoogleSignIn &operator=(const DemoGoogleSignIn &) = delete;
};

}  // namespace testsupport

/*
 * Holds one address and, once started, loads it into the web view only if it has the backend's
 * scheme, host and port. The address must be set before the start, because later changes are
 * ignored; a refused page ends with the same failure key as a load that failed. The bridge's
 * signals are passed on as one change signal, after which loading and failure can be read again.
 */
#include "players/playerwebviewstate.h"

#include "core/trace.h"
#include "utils/navigator.h"
#include "webservice/dioclient.h"

PlayerWebViewState::PlayerWebViewState(QObject *parent) : QObject(parent) {
    connect(&m_controller, &WebViewBridge::loadingChanged, this, &PlayerWebViewState::changed);
    connect(&m_controller, &WebViewBridge::progressChanged, this, &PlayerWebViewState::changed);
    connect(&m_controller, &WebViewBridge::failedChanged, this, [this] {
        if (m_controller.failed()) m_failure = QStringLiteral("player_cannot_play");
        emit changed();
    });
}

void PlayerWebViewState::setUrl(const QString &url) {
    if (m_started || m_url == url) return;
    m_url = url;
    emit changed();
}

bool PlayerWebViewState::loading() const {
    return m_failure.isEmpty() && (m_controller.loading() || m_controller.progress() < 100);
}

bool PlayerWebViewState::isBackendPage(const QUrl &url) {
    const QUrl backend = DioClient::instance().hostUrl(QStringLiteral("/"));
    const QString scheme = url.scheme().toLower();
    // A port that is not written reads as -1, so an address spelling out 443 does not match a
    // backend address without a port.
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
           url.userInfo().isEmpty() && url.scheme().compare(backend.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(backend.host(), Qt::CaseInsensitive) == 0 && url.port() == backend.port();
}

void PlayerWebViewState::start() {
    if (m_started) return;
    // Set before the check, so after a refusal neither a new address nor a second start has an
    // effect.
    m_started = true;
    const QUrl page(m_url);
    if (!isBackendPage(page)) {
        TRACE("PlayerWebView refused a page of another host", page.host());
        m_failure = QStringLiteral("player_cannot_play");
        emit changed();
        return;
    }
    QUrl origin;
    origin.setScheme(page.scheme());
    origin.setHost(page.host());
    origin.setPort(page.port());
    m_controller.setHomeOrigin(origin);
    m_controller.load(page);
    emit changed();
}

void PlayerWebViewState::leave() { Navigator::instance().popRouteOf(this, false); }

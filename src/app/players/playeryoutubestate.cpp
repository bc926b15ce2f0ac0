/*
 * Turns a title's or trailer's address into an eleven-character video id, loads the embeddable
 * player for it and, when the viewer leaves, reads the stop position back out of the page.
 * Initialisation settles the playing slot first, then shows the player and starts a delayed
 * coroutine that plays the video by script. The created flag links the two ends: it is set only
 * for a usable address, and only then does going back question the page.
 */
#include "players/playeryoutubestate.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>
#include <cmath>

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "players/orientationmanager.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "utils/constant.h"
#include "webservice/dioclient.h"

namespace {
// The page's video element: the embedded player plays in one.
const QString kPlayScript = QStringLiteral(
    "(function () { var v = document.querySelector('video');"
    " if (!v) return false; v.play(); return true; })()");
// Without a video element the answer is 0, which going back treats as no place to keep.
const QString kTimeScript = QStringLiteral(
    "(function () { var v = document.querySelector('video'); return v ? v.currentTime : 0; })()");

// The service's own site, for the player's origin and referrer variables.
QUrl siteOrigin() {
    // Only scheme, host and port are copied, so no path or query gets into the player's variables.
    const QUrl host = DioClient::instance().hostUrl(QStringLiteral("/"));
    QUrl origin;
    origin.setScheme(host.scheme());
    origin.setHost(host.host());
    origin.setPort(host.port());
    return origin;
}
}  // namespace

PlayerYoutubeState::PlayerYoutubeState(QObject *parent) : HostedPlayerState(parent) {}

// A bare id is accepted as it stands; otherwise the forms are tried in turn and the first match
// gives the id. Each form demands a separator or the end after the eleven characters, so a longer
// run is rejected instead of cut. For example, a watch address with the query
// list=PL1&v=abcdefghijk&t=5 gives abcdefghijk, since v may follow other parameters.
QString PlayerYoutubeState::convertUrlToId(const QString &address) {
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    static const QRegularExpression forms[] = {
        QRegularExpression(QStringLiteral(
            R"(^https?://(?:www\.|m\.|music\.)?youtube\.com/watch\?(?:[^#]*&)?v=([A-Za-z0-9_-]{11})(?:[&#].*)?$)")),
        QRegularExpression(QStringLiteral(
            R"(^https?://(?:www\.|m\.)?youtube(?:-nocookie)?\.com/(?:embed|shorts|live|v)/([A-Za-z0-9_-]{11})(?:[/?&#].*)?$)")),
        QRegularExpression(QStringLiteral(R"(^https?://youtu\.be/([A-Za-z0-9_-]{11})(?:[/?&#].*)?$)")),
    };
    const QString text = address.trimmed();
    if (bare.match(text).hasMatch()) return text;
    for (const QRegularExpression &form : forms) {
        const QRegularExpressionMatch m = form.match(text);
        if (m.hasMatch()) return m.captured(1);
    }
    return {};
}

QUrl PlayerYoutubeState::embedUrl(const QUrl &root, const QString &videoId, const QUrl &origin) {
    QUrl url = HostedPlayerEndpoints::withId(root, videoId);
    // Returned before the query is added, so the caller can still tell by isEmpty that there is
    // nothing to play.
    if (url.isEmpty()) return url;
    const QString site = origin.toString(QUrl::FullyEncoded);
    QUrlQuery query;
    const std::pair<const char *, QString> variables[] = {
        {"autoplay", QStringLiteral("1")},    {"mute", QStringLiteral("0")},
        {"cc_lang_pref", QStringLiteral("en")}, {"cc_load_policy", QStringLiteral("1")},
        {"color", QStringLiteral("white")},   {"controls", QStringLiteral("1")},
        {"disablekb", QStringLiteral("1")},   {"enablejsapi", QStringLiteral("1")},
        {"fs", QStringLiteral("1")},          {"hl", QStringLiteral("en")},
        {"iv_load_policy", QStringLiteral("1")}, {"loop", QStringLiteral("0")},
        {"modestbranding", QStringLiteral("1")}, {"playsinline", QStringLiteral("1")},
        {"rel", QStringLiteral("1")},         {"origin", site},
        {"widget_referrer", site},
    };
    for (const auto &[name, value] : variables)
        query.addQueryItem(QString::fromLatin1(name), value);
    url.setQuery(query);
    return url;
}

void PlayerYoutubeState::start() {
    core::spawn(OrientationManager::forceLandscape(), "PlayerYoutube forceLandscape");
    HostedPlayerState::start();
}

QCoro::Task<> PlayerYoutubeState::playerInit() {
    QPointer<PlayerYoutubeState> self(this);
    if (holdsSlot()) {
        bool goOn = false;
        try {
            goOn = co_await takeSlotOrAsk();
        } catch (const std::exception &e) {
            TRACE("PlayerYoutube slot request failed", e.what());
            if (self) fail(QStringLiteral("player_slot_failed"));
            co_return;
        }
        if (!goOn || !self) co_return;
    }
    const QString id = convertUrlToId(titlePlay() ? m_model.videoUrl : m_model.trailerUrl);
    TRACE("PlayerYoutube video id", id);
    const QUrl url = embedUrl(endpoints().youtubeEmbedRoot, id, siteOrigin());
    showPlayer(url);
    // With no usable address the created flag stays false, no view is counted and going back does
    // not run the time script.
    if (url.isEmpty()) co_return;
    m_playerCreated = true;
    emit changed();
    core::spawn(playSoon(), "PlayerYoutube play");
    if (titlePlay()) countView();
}

QCoro::Task<> PlayerYoutubeState::playSoon() {
    QPointer<PlayerYoutubeState> self(this);
    co_await core::sleepFor(kPlayAfter);
    // The page may be gone or no longer open after the wait; self is tested first because isOpen
    // needs the object.
    if (!self || !isOpen()) co_return;
    co_await channel()->evaluate(kPlayScript);
    if (self) emit self->changed();
}

QCoro::Task<> PlayerYoutubeState::onBackPressed() {
    QPointer<PlayerYoutubeState> self(this);
    // Done before the page is asked for its time, so leaving landscape does not wait for the
    // answer.
    leaveLandscape();
    double seconds = 0;
    if (m_playerCreated) {
        const QVariant answer = co_await channel()->evaluate(kTimeScript);
        if (!self) co_return;
        bool ok = false;
        seconds = answer.toDouble(&ok);
        // An answer that is not a number, not finite or negative counts as 0, so no place is kept
        // for it.
        if (!ok || !std::isfinite(seconds) || seconds < 0) seconds = 0;
    }
    // Rounded down to whole seconds: 83.7 becomes 83, while 0.9 becomes 0 and closes the page with
    // false.
    m_playerCPosition = qint64(std::floor(seconds));
    TRACE("PlayerYoutube stop position", m_playerCPosition);
    PlayerProvider *holder = Holders::player();
    // Given back for every premium title played online.
    if (online() && titlePlay() && m_model.isPremium == 1)
        core::spawn(holder->addRemoveDevice(2), "PlayerYoutube release slot");
    if (titlePlay() && m_playerCPosition > 0) {
        // Leaving never waits for the backend: a viewer's place is kept until it takes it.
        if (Constant::userID) {
            holder->keepPlace(m_model, m_playerCPosition, 0);
        } else if (online()) {
            core::spawn(holder->addToContinue(QString::number(m_model.videoId), QString::number(m_model.episodeId),
                                              QString::number(m_model.videoType),
                                              QString::number(m_model.subVideoType),
                                              QString::number(m_playerCPosition)),
                        "PlayerYoutube continue watching");
        }
        if (self) closePage(true);
        co_return;
    }
    if (self) closePage(false);
}

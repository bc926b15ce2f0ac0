/*
 * Chooses a player page from a request's upload type and address and opens it, and prepares what
 * playback needs: the quality and subtitle lists held in Constant, the DRM grant and the
 * screen-capture block. openPlayer first settles whether the backend's web page must play the
 * title, and only otherwise lets playerPage choose. The lists are for the next player, so they
 * have to be set before openPlayer. The grant is not fetched there either: the caller gets it from
 * getVdoCipherOTP and passes it in the model.
 */
#include "navigation/playerutils.h"

#include <QUrl>
#include <algorithm>
#include <utility>

#include "core/errors.h"
#include "core/trace.h"
#include "platform/platformservices.h"
#include "platform/screencapture.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/sharedpre.h"
#include "utils/snackbarutils.h"
#include "webservice/apiservice.h"
#include "webservice/dioclient.h"

namespace Utils {

namespace {

// Video services with players of their own.
const QLatin1String kYoutubeHost("youtube.com");
const QLatin1String kYoutubeShortHost("youtu.be");
const QLatin1String kVimeoHost("vimeo.com");
const QLatin1String kVimeoPlayerHost("player.vimeo.com");
// Outside embed services that only the backend's web player page can play.
const QLatin1String kEmbedHostMarkers[] = {QLatin1String("dailymotion.com"), QLatin1String("player.twitch.tv"),
                                           QLatin1String("iframe.mediadelivery.net")};

bool _isYtOrVimeoUrl(const QString &address) {
    const QString lower = address.toLower();
    return lower.contains(kYoutubeHost) || lower.contains(kYoutubeShortHost) || lower.contains(kVimeoHost) ||
           lower.contains(kVimeoPlayerHost);
}

// Tests run from exclusions to matches, so their order matters. The address is embedUrl when the
// model has one, else videoUrl, and is lowercased because the markers are compared in lower case.
bool _shouldOpenInWebView(const PlayerModel &model) {
    const QString address = model.embedUrl.value_or(model.videoUrl).toLower();
    const QString uploadType = model.uploadType.toLower();
    const QString playType = model.playType.toLower();
    TRACE("shouldOpenInWebView address", QUrl(address).toDisplayString(QUrl::RemoveQuery));
    TRACE("shouldOpenInWebView uploadType", uploadType);
    TRACE("shouldOpenInWebView playType", playType);
    // The bare words match more than the host constants do: youtube-nocookie.com contains
    // "youtube" and so stays off the web player too.
    if (address.contains(QLatin1String("youtube")) || address.contains(kYoutubeShortHost) ||
        address.contains(QLatin1String("vimeo")))
        return false;
    // Has to stay above the embed_url test, or a trailer with that upload type would open in the
    // web player.
    if (playType == QLatin1String("trailer")) return false;
    if (uploadType == QLatin1String("vdocipher_id")) return false;
    if (uploadType == QLatin1String("embed_url")) return true;
    if (address.contains(QLatin1String("<iframe")) || address.contains(QLatin1String("/embed"))) return true;
    for (const QLatin1String &marker : kEmbedHostMarkers)
        if (address.contains(marker)) return true;
    return false;
}

// An address for the log: its query string may carry a signed token. A build without the
// trace never calls it.
[[maybe_unused]] QString traceAddress(const QString &address) {
    // A text with no scheme is not handled as a URL but cut at its first question mark:
    // "host/v.mp4?sig=1" is logged as "host/v.mp4".
    const QUrl url(address);
    return url.isValid() && !url.scheme().isEmpty() ? url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)
                                                    : address.section(QLatin1Char('?'), 0, 0);
}

// Unlike _shouldOpenInWebView this reads videoUrl only, never embedUrl. An upload type it does not
// know gets PlayerVideo.
QString playerPage(const PlayerModel &model) {
    const QString uploadType = model.uploadType.toLower();
    const QString address = model.videoUrl.toLower();
    if (uploadType == QLatin1String("youtube")) return QStringLiteral("PlayerYoutube");
    if (uploadType == QLatin1String("vimeo")) return QStringLiteral("PlayerVimeo");
    if (uploadType == QLatin1String("external") || uploadType == QLatin1String("live_stream_url")) {
        TRACE("openPlayer uploadType", uploadType);
        TRACE("openPlayer address", traceAddress(address));
        // For these two types the address decides: a youtu.be link gives PlayerYoutube, a
        // player.vimeo.com link PlayerVimeo, and a plain .mp4 address PlayerVideo.
        if (!_isYtOrVimeoUrl(address)) return QStringLiteral("PlayerVideo");
        return address.contains(QLatin1String("vimeo")) ? QStringLiteral("PlayerVimeo") : QStringLiteral("PlayerYoutube");
    }
    // PlayerVdoCipher is chosen only when the model already carries the cipher details.
    if (uploadType == QLatin1String("vdocipher_id"))
        return model.cipherMediaDetails ? QStringLiteral("PlayerVdoCipher") : QStringLiteral("PlayerVideo");
    return QStringLiteral("PlayerVideo");
}

// Hides the busy overlay however the grant request ends, the caller's page closing included.
struct OverlayShown {
    OverlayShown() { LoadingOverlay::instance().show(); }
    ~OverlayShown() { LoadingOverlay::instance().hide(); }
    // Each show must be matched by one hide; a copy would run the destructor a second time without
    // a show of its own.
    OverlayShown(const OverlayShown &) = delete;
    OverlayShown &operator=(const OverlayShown &) = delete;
};

}  // namespace

QCoro::Task<QVariant> openPlayer(QObject *context, PlayerModel model) {
    if (!PageGuard(context)) co_return QVariant();
    Navigator &navigator = Navigator::instance();
    if (_shouldOpenInWebView(model)) {
        // An episode is played by its own id: episodeId 7 with videoId 42 gives
        // /admin_panel/player/7, and episodeId 0 gives /admin_panel/player/42.
        const qint64 id = model.episodeId > 0 ? model.episodeId : model.videoId;
        const QUrl url = DioClient::instance().hostUrl(QStringLiteral("/admin_panel/player/%1").arg(id));
        TRACE("openPlayer web player", url.toString());
        co_return co_await navigator.push(QStringLiteral("PlayerWebView"), {{QStringLiteral("url"), url.toString()}},
                                          Navigator::Transition::Standard);
    }
    const QString page = playerPage(model);
    const QVariant result = co_await navigator.push(page, {{QStringLiteral("model"), QVariant::fromValue(model)}},
                                                    Navigator::Transition::None);
    TRACE("isContinue", result.toString());
    co_return result;
}

void setQualityURLs(const QString &url1080, const QString &url320, const QString &url480,
                    const QString &url720) {
    QList<QualityModel> qualities;
    // Puts the addresses in rising order, which is not the parameter order. All four parameters
    // have the same type, so a swapped call compiles and only mislabels the streams.
    const std::pair<const char *, const QString *> pairs[] = {
        {"320p", &url320}, {"480p", &url480}, {"720p", &url720}, {"1080p", &url1080}};
    for (const auto &[label, url] : pairs)
        if (!url->isEmpty()) qualities.append(QualityModel{QString::fromLatin1(label), *url});
    TRACE("setQualityURLs count", qualities.size());
    // A player that opened earlier keeps the list it copied; only the next one sees this one.
    Constant::resolutionsUrls = qualities;
    TRACE("resolutionsUrls length", Constant::resolutionsUrls.size());
}

void setSubtitleURLs(const QString &label1, const QString &label2, const QString &label3,
                     const QString &url1, const QString &url2, const QString &url3) {
    QList<SubTitleModel> subtitles;
    const std::pair<const QString *, const QString *> pairs[] = {{&label1, &url1}, {&label2, &url2}, {&label3, &url3}};
    for (const auto &[label, url] : pairs) {
        // Skipped before the label search, so an empty address cannot wipe out a track that is
        // already listed.
        if (url->isEmpty()) continue;
        // Labels are compared exactly, case included. English/a, Hindi/b, English/c gives
        // English/c, then Hindi/b.
        auto same = std::find_if(subtitles.begin(), subtitles.end(),
                                 [&](const SubTitleModel &entry) { return entry.label == *label; });
        if (same != subtitles.end()) same->url = *url;
        else subtitles.append(SubTitleModel{*label, *url});
    }
    Constant::subtitleUrls = subtitles;
    TRACE("subtitleUrls length", Constant::subtitleUrls.size());
}

void clearQualitySubtitle() {
    Constant::resolutionsUrls = {};
    Constant::subtitleUrls = {};
}

QCoro::Task<std::optional<VdoCipherModel>> getVdoCipherOTP(QObject *context, QString vdocipherId) {
    Q_UNUSED(context);
    TRACE("getVdoCipherOTP id", vdocipherId);
    OverlayShown overlay;
    VdoCipherModel reply;
    try {
        // Only a RequestFailure becomes an absent result; another exception passes on to the
        // caller, and the overlay's destructor still runs.
        reply = co_await ApiService().generateCipherOTP(vdocipherId);
    } catch (const core::RequestFailure &error) {
        TRACE("getVdoCipherOTP failed", QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
    const qint64 status = reply.status.value_or(0);
    if (status != 200 || !reply.result) {
        // A 400 carries its message at the top level, any other refusal inside the result. A 200
        // without a result has no message to show and passes silently.
        const QString message = status == 400 ? reply.message.value_or(QString())
                                : reply.result ? reply.result->message.value_or(QString())
                                               : QString();
        if (!message.isEmpty()) showToast(message);
    } else {
        // The grant is a playback password: only whether it came.
        TRACE("getVdoCipherOTP status", status);
        TRACE("getVdoCipherOTP otp present", reply.result->otp.has_value());
        TRACE("getVdoCipherOTP playbackInfo present", reply.result->playbackInfo.has_value());
    }
    // Refused replies come back as well, so a caller must check the status and the result before
    // using the grant.
    co_return reply;
}

// A setting that is missing, or anything other than "1", means no automatic start.
bool getTrailerAutoPlay() {
    return SharedPre().readServerSetting(QStringLiteral("auto_play_trailer")).value_or(QString()) ==
           QLatin1String("1");
}

void preventScreenCapture() {
    const bool protectedNow = platform::PlatformServices::screenCapture().protect();
    TRACE("preventScreenCapture", protectedNow);
}

}  // namespace Utils

/*
 * Turns title, show and episode records into the request the player starts with. Both plan
 * builders settle the source first, by the embed test or the trailer rule, and fill the request
 * afterwards, because the live flag, the web headers, the DRM id and the playable flag all depend
 * on the upload type that step leaves. A missing source is reported in the plan, with a text key,
 * rather than as an error, so a caller reads the playable flag before starting. The episode
 * request is a shorter route that copies one episode as it stands, with no embed test and no
 * playable check.
 */
#include "pages/details/detailplayrequest.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include "utils/rentrule.h"

namespace detailplay {

namespace {

// The public video service: its pages play in its own player, never as an embed.
const QLatin1String kVideoServiceHost("youtube.com");
const QLatin1String kVideoServiceShortHost("youtu.be");
// Pages of other sites' embeddable players.
const QLatin1String kEmbedHostMarkers[] = {
    QLatin1String("dailymotion.com/embed"), QLatin1String("player.twitch.tv"), QLatin1String("iframe.mediadelivery.net"),
    QLatin1String("streamable.com/e/"),     QLatin1String("fast.wistia.net"),  QLatin1String("jwplayer.com/players"),
    QLatin1String("facebook.com/plugins/video")};

// An absent field and an empty one read the same from here on, so later tests need only check for
// empty text or zero.
QString text(const std::optional<QString> &value) { return value.value_or(QString()); }
qint64 num(const std::optional<qint64> &value) { return value.value_or(0); }

// tryEmbed fills one of the two on a hit: markup goes to html, an address to url. A value that is
// set but empty counts as no embed.
struct Embed {
    std::optional<QString> url;
    std::optional<QString> html;
    bool any() const { return !text(url).isEmpty() || !text(html).isEmpty(); }
};

// Makes `candidate` the embed when it passes the test; the upload type then says so.
bool tryEmbed(const QString &candidate, Embed &embed, QString &uploadType) {
    const QString trimmed = candidate.trimmed();
    if (trimmed.isEmpty() || !looksLikeEmbed(trimmed)) return false;
    if (trimmed.startsWith(QLatin1Char('<'))) embed.html = trimmed;
    else embed.url = trimmed;
    uploadType = QStringLiteral("embed_url");
    return true;
}

// The first hit wins and an embed found earlier is never replaced, so the order of the list is the
// order of preference. Without a hit the upload type stays as the record gave it.
void searchCandidates(const QStringList &candidates, Embed &embed, QString &uploadType) {
    for (const QString &candidate : candidates) {
        if (embed.any()) return;
        if (tryEmbed(candidate, embed, uploadType)) return;
    }
}

// Outside a trailer an embed is enough by itself: with an empty 320 source and an embed page in
// the 1080 one, the address is empty and the title still plays. A trailer is never searched for
// embeds, so it needs an address.
bool playableNow(const QString &playType, const QString &uploadType, const Embed &embed, const QString &address) {
    if (playType != kTrailer && (uploadType.compare(QLatin1String("embed_url"), Qt::CaseInsensitive) == 0 || embed.any()))
        return true;
    return !address.isEmpty();
}

// The trailer as the player gets it: a YouTube trailer by its watch address, any other one as it
// stands, with the type the own player takes.
void trailerSource(const QString &trailerType, const QString &trailerUrl, QString &address, QString &uploadType) {
    // A title whose trailer type is set but whose address is blank has no trailer: no watch
    // address is made up for it, so the page says there is none.
    address = trailerUrl.trimmed().isEmpty() ? QString() : trailerUrl;
    if (isYoutubeTrailer(trailerType, trailerUrl)) {
        uploadType = QStringLiteral("youtube");
        if (!address.isEmpty() && !address.contains(QLatin1String("http")))
            address = youtubeWatchAddress(address.trimmed());
        return;
    }
    const QString type = trailerType.trimmed().toLower();
    // An unset type falls back to "server_video"; any other is passed on trimmed and in lower
    // case.
    uploadType = type.isEmpty() || type == QLatin1String("youtube") ? QStringLiteral("server_video") : type;
}

}  // namespace

// The video service is ruled out before the markers are tried, since its own embed addresses
// contain "/embed" and would match. The text is compared in lower case, so a new marker has to be
// written in lower case too.
bool looksLikeEmbed(const std::optional<QString> &value) {
    if (!value) return false;
    const QString lower = value->toLower();
    if (lower.contains(kVideoServiceHost) || lower.contains(kVideoServiceShortHost)) return false;
    for (const char *marker : {"<iframe", "/embed", "video_embed_url", ".php"})
        if (lower.contains(QLatin1String(marker))) return true;
    for (const QLatin1String &marker : kEmbedHostMarkers)
        if (lower.contains(marker)) return true;
    return false;
}

// The type alone is enough, even with a blank address. Otherwise the address decides: "abc_123"
// passes as a bare id, while "trailer.mp4" fails because of its dot.
bool isYoutubeTrailer(const QString &trailerType, const QString &address) {
    if (trailerType.trimmed().compare(QLatin1String("youtube"), Qt::CaseInsensitive) == 0) return true;
    const QString lower = address.trimmed().toLower();
    if (lower.isEmpty()) return false;
    if (lower.contains(kVideoServiceHost) || lower.contains(kVideoServiceShortHost)) return true;
    // A bare video id: letters, digits, "-" and "_" only.
    static const QRegularExpression bareId(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return bareId.match(address.trimmed()).hasMatch();
}

QString youtubeWatchAddress(const QString &videoId) {
    QUrl url(QStringLiteral("https://www.youtube.com/watch"));
    QUrlQuery query;
    // Encoding the id first keeps reserved characters inside the value: "a&b" goes in as "a%26b"
    // instead of starting a second query item.
    query.addQueryItem(QStringLiteral("v"), QString::fromLatin1(QUrl::toPercentEncoding(videoId)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

Plan videoPlan(const contentdetailmodel::Result &title, const QString &playType) {
    Plan plan;
    const bool trailer = playType == kTrailer;
    QString address;
    QString uploadType;
    Embed embed;
    plan.trailer = trailer;
    if (trailer) {
        trailerSource(text(title.trailerType), text(title.trailerUrl), address, uploadType);
    } else {
        plan.qualities = {text(title.video1080), text(title.video320), text(title.video480), text(title.video720)};
        address = text(title.video320);
        uploadType = text(title.videoUploadType);
        if (uploadType != QLatin1String("youtube")) tryEmbed(address, embed, uploadType);
        // The 320 source was tried just before, so a hit there ends this search at once. A hit
        // here changes the upload type but not the address, which still holds the 320 source.
        searchCandidates({text(title.video1080), text(title.video720), text(title.video480)}, embed, uploadType);
    }

    PlayerModel &m = plan.model;
    m.playType = trailer ? kTrailer : kVideo;
    // Read after the embed search: a live title whose source turned out to be an embed is no
    // longer marked live.
    m.isLive = !trailer && uploadType.compare(QLatin1String("live_stream_url"), Qt::CaseInsensitive) == 0;
    m.videoId = num(title.id);
    m.videoTitle = text(title.name);
    m.videoType = num(title.videoType);
    m.subVideoType = num(title.subVideoType);
    m.typeId = num(title.typeId);
    m.episodeId = 0;
    // Starting over and trailers begin at zero; a stored stop time of 90000 is passed on only for
    // an ordinary play.
    m.stopTime = playType == kStartOver || trailer ? 0 : num(title.stopTime);
    m.isPremium = num(title.isPremium);
    m.isBuy = num(title.isBuy);
    m.isRent = num(title.isRent);
    m.rentBuy = Utils::rentBuyNow(title.rentBuy, title.rentExpiryDate);
    m.videoUrl = address;
    m.trailerUrl = text(title.trailerUrl);
    m.uploadType = uploadType;
    m.videoThumb = text(title.landscape);
    m.currentEpiPos = 0;
    m.embedUrl = embed.url;
    m.embedHtml = embed.html;
    if (uploadType.compare(QLatin1String("embed_url"), Qt::CaseInsensitive) == 0) m.webHeaders = QMap<QString, QString>();

    plan.playable = playableNow(playType, uploadType, embed, address);
    plan.missingKey = trailer ? QStringLiteral("trailer_not_found") : QStringLiteral("video_not_found");
    // An embed hit has already replaced the upload type, so such a title gets no DRM id.
    if (!trailer && uploadType.compare(QLatin1String("vdocipher_id"), Qt::CaseInsensitive) == 0)
        plan.drmVideoId = text(title.video320);
    return plan;
}

Plan showPlan(const contentdetailmodel::Result &show, const QList<episodebyseasonmodel::Result> &episodes,
              int position, const QString &playType, const PageIds &page) {
    Plan plan;
    const bool trailer = playType == kTrailer;
    // A trailer is the show's own: it plays without an episode.
    const bool hasEpisode = position >= 0 && position < episodes.size();
    // A copy, since with an empty list or a position outside it there is no element to refer to
    // and a default record is read instead.
    const episodebyseasonmodel::Result episode = hasEpisode ? episodes.at(position) : episodebyseasonmodel::Result();
    QString address;
    QString uploadType;
    Embed embed;
    plan.trailer = trailer;
    if (trailer) {
        // A trailer plays the show's trailer: the episode's sources never stand in for it.
        trailerSource(text(show.trailerType), text(show.trailerUrl), address, uploadType);
    } else {
        plan.qualities = {text(episode.video1080), text(episode.video320), text(episode.video480),
                          text(episode.video720)};
        address = text(episode.video320);
        uploadType = text(episode.videoUploadType);
        tryEmbed(address, embed, uploadType);
        searchCandidates({text(episode.video1080), text(episode.video720), text(episode.video480),
                          text(show.trailerUrl)},
                         embed, uploadType);
    }

    PlayerModel &m = plan.model;
    m.playType = trailer ? kTrailer : kShow;
    m.isLive = false;
    // The player counts views and keeps the resume position under the show.
    m.videoId = page.videoId;
    m.videoTitle = text(show.name);
    m.videoType = page.videoType;
    m.subVideoType = page.subVideoType;
    m.typeId = page.typeId;
    m.episodeId = num(episode.id);
    m.stopTime = playType == kStartOver || trailer ? 0 : num(episode.stopTime);
    m.isPremium = num(episode.isPremium);
    m.isBuy = num(episode.isBuy);
    // The rental is read from the show, whereas the premium and purchase flags above come from the
    // episode.
    m.isRent = num(show.isRent);
    m.rentBuy = Utils::rentBuyNow(show.rentBuy, show.rentExpiryDate);
    m.videoUrl = address;
    m.trailerUrl = text(show.trailerUrl);
    m.uploadType = uploadType;
    m.videoThumb = text(episode.landscape);
    // A position outside the list, such as -1 or 12 among 12 episodes, is passed on as 0.
    m.currentEpiPos = hasEpisode ? position : 0;
    // Every loaded episode, so that the next episode is the one after this in the list.
    m.episodeList = episodes;
    m.embedUrl = embed.url;
    m.embedHtml = embed.html;
    if (uploadType == QLatin1String("embed_url")) m.webHeaders = QMap<QString, QString>();

    plan.playable = playableNow(playType, uploadType, embed, address);
    plan.missingKey = trailer ? QStringLiteral("trailer_not_found") : QStringLiteral("video_not_found");
    if (!trailer && uploadType == QLatin1String("vdocipher_id")) plan.drmVideoId = text(episode.video320);
    return plan;
}

// The position must lie inside the list, as it is not checked here. The show id comes from the
// episode, the video types from the show and the type id from the caller. The stored stop time is
// passed on as it is, so the episode resumes where it was left.
PlayerModel episodeRequest(const contentdetailmodel::Result &show, const QList<episodebyseasonmodel::Result> &episodes,
                           int position, qint64 typeId) {
    const episodebyseasonmodel::Result &episode = episodes.at(position);
    PlayerModel m;
    m.playType = kShow;
    m.isLive = false;
    m.videoId = num(episode.showId);
    m.videoTitle = text(show.name);
    m.videoType = num(show.videoType);
    m.subVideoType = num(show.subVideoType);
    m.typeId = typeId;
    m.episodeId = num(episode.id);
    m.stopTime = num(episode.stopTime);
    m.isPremium = num(episode.isPremium);
    m.isBuy = num(episode.isBuy);
    m.isRent = num(show.isRent);
    m.rentBuy = Utils::rentBuyNow(show.rentBuy, show.rentExpiryDate);
    m.videoUrl = text(episode.video320);
    m.trailerUrl = text(show.trailerUrl);
    m.uploadType = text(episode.videoUploadType);
    m.videoThumb = text(episode.landscape);
    m.securityKey = QString();
    m.currentEpiPos = position;
    m.episodeList = episodes;
    return m;
}

}  // namespace detailplay

#pragma once
// The play requests of the detail pages: which address a play control plays, whether the source is
// an embeddable web player, and the PlayerModel the player gets. Pure functions, so every rule can
// be checked without a page; the pages add the access gate, the DRM grant and the player itself.
#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "model/contentdetailmodel.h"
#include "model/episodebyseasonmodel.h"
#include "model/playermodel.h"

namespace detailplay {

inline const QString kVideo = QStringLiteral("Video");
inline const QString kShow = QStringLiteral("Show");
inline const QString kStartOver = QStringLiteral("startOver");
inline const QString kTrailer = QStringLiteral("Trailer");

// Whether a source text is an embeddable web player (an iframe, an embed path, a page of a known
// embed service); the public video service's own addresses never are.
bool looksLikeEmbed(const std::optional<QString> &text);

// A trailer is a YouTube one when its type says so, when its address is on YouTube, or when the
// address is a bare video id. Every other trailer plays in the own player.
bool isYoutubeTrailer(const QString &trailerType, const QString &address);
// The watch address of a YouTube video id.
QString youtubeWatchAddress(const QString &videoId);

// What a play control leads to, before the DRM grant.
struct Plan {
    PlayerModel model;
    // False: nothing to play; the page shows `missingKey` instead.
    bool playable = false;
    QString missingKey;
    // A trailer empties the quality and subtitle lists; every other play fills the quality list
    // with these addresses (argument order of setQualityURLs: 1080, 320, 480, 720).
    bool trailer = false;
    std::array<QString, 4> qualities;
    // Set when the player needs a DRM grant for this id first.
    std::optional<QString> drmVideoId;
};

// The video page: `playType` is "Video", "startOver" or "Trailer".
Plan videoPlan(const contentdetailmodel::Result &title, const QString &playType);

// The page's own ids, which the show page's requests carry.
struct PageIds {
    qint64 videoId = 0;
    qint64 videoType = 0;
    qint64 subVideoType = 0;
    qint64 typeId = 0;
};

// The show page: the episode at `position` of `episodes` (the caller has checked it names one,
// except for a trailer, which plays without one); `playType` is "Show", "startOver" or "Trailer".
Plan showPlan(const contentdetailmodel::Result &show, const QList<episodebyseasonmodel::Result> &episodes,
              int position, const QString &playType, const PageIds &page);

// A row of the episode list: the episode at `position` of `episodes`, resuming at its stop time.
PlayerModel episodeRequest(const contentdetailmodel::Result &show, const QList<episodebyseasonmodel::Result> &episodes,
                           int position, qint64 typeId);

}  // namespace detailplay

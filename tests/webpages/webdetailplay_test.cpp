// The play requests of the browser-layout detail pages, built from records without a page.
#include <gtest/gtest.h>

#include "webpages/webdetailplay.h"

using namespace detailplay;

namespace {

const QString kMp4 = QStringLiteral("https://media.example/320.mp4");
const QString kTrailerMp4 = QStringLiteral("https://media.example/trailer.mp4");

// Only the upload type and the 320 source vary. The other three sources hold different text, so a
// check against kMp4 proves which one was picked, and the non-zero stopTime makes a start from 0
// visible.
contentdetailmodel::Result title(const QString &upload, const QString &video320 = kMp4) {
    contentdetailmodel::Result t;
    t.id = 7;
    t.name = QStringLiteral("Seven");
    t.videoType = 1;
    t.typeId = 3;
    t.subVideoType = 0;
    t.videoUploadType = upload;
    t.video320 = video320;
    t.video480 = QStringLiteral("b");
    t.video720 = QStringLiteral("c");
    t.video1080 = QStringLiteral("d");
    t.stopTime = 90000;
    t.isPremium = 1;
    t.isRent = 1;
    t.trailerType = QStringLiteral("server_video");
    t.trailerUrl = kTrailerMp4;
    t.landscape = QStringLiteral("https://media.example/land.png");
    return t;
}

// Addresses are built from the id, so episode(1002) has e1002.mp4 and e1002.png, and a check on
// either tells which episode was chosen. The showId matches the id that show() sets.
episodebyseasonmodel::Result episode(qint64 id, const QString &upload = QStringLiteral("server_video")) {
    episodebyseasonmodel::Result e;
    e.id = id;
    e.showId = 101;
    e.stopTime = 90000;
    e.isPremium = 1;
    e.isBuy = 0;
    e.videoUploadType = upload;
    e.video320 = QStringLiteral("https://media.example/e%1.mp4").arg(id);
    e.landscape = QStringLiteral("https://media.example/e%1.png").arg(id);
    return e;
}

// Reuses title() with a show's ids. The typeId of 2 differs from the 9 in kPage, so a check on
// typeId tells whose ids a plan took. The name is unset to cover a show that has none.
contentdetailmodel::Result show() {
    contentdetailmodel::Result s = title(QStringLiteral("server_video"));
    s.id = 101;
    s.videoType = 2;
    s.typeId = 2;
    s.name.reset();
    return s;
}

const PageIds kPage{.videoId = 101, .videoType = 2, .subVideoType = 0, .typeId = 9};

}  // namespace

TEST(WebDetailPlay, TheVideoPageTakesItsSourcesAsTheDetailsGiveThem) {
    // Each row gives a play word and upload type, then the expected stop time, live flag and
    // upload type. The title always stores 90000, so the rows expecting 0 show that starting over
    // and trailers ignore the saved position.
    const struct {
        QString playType;
        QString upload;
        qint64 stopTime;
        bool live;
        QString uploadType;
    } cases[] = {
        {kVideo, QStringLiteral("server_video"), 90000, false, QStringLiteral("server_video")},
        {kStartOver, QStringLiteral("server_video"), 0, false, QStringLiteral("server_video")},
        {kVideo, QStringLiteral("live_stream_url"), 90000, true, QStringLiteral("live_stream_url")},
        {kStartOver, QStringLiteral("live_stream_url"), 0, true, QStringLiteral("live_stream_url")},
        // A trailer is never live and plays as its own type.
        {kTrailer, QStringLiteral("live_stream_url"), 0, false, QStringLiteral("server_video")},
    };
    for (const auto &c : cases) {
        const Plan p = webdetailplay::videoPlan(title(c.upload), c.playType);
        SCOPED_TRACE(c.playType.toStdString() + " " + c.upload.toStdString());
        EXPECT_TRUE(p.playable);
        // Starting over is not a play type of its own in the model: it comes out as kVideo, and
        // only the stop time of 0 sets it apart.
        EXPECT_EQ(p.model.playType, c.playType == kTrailer ? kTrailer : kVideo);
        EXPECT_EQ(p.model.stopTime, c.stopTime);
        EXPECT_EQ(p.model.isLive, c.live);
        EXPECT_EQ(p.model.uploadType, c.uploadType);
        // The title's own source travels with trailers too; the player takes a trailer's address
        // from trailerUrl.
        EXPECT_EQ(p.model.videoUrl, kMp4);
        EXPECT_EQ(p.model.trailerUrl, kTrailerMp4);
        EXPECT_EQ(p.model.videoId, 7);
        EXPECT_EQ(p.model.typeId, 3);
        EXPECT_EQ(p.model.isPremium, 1);
        EXPECT_EQ(p.model.isRent, 1);
        // A plain file or live title leaves all four of these unset; one that is set makes the
        // whole expression true and fails the row.
        EXPECT_FALSE(p.model.embedUrl || p.model.embedHtml || p.model.webHeaders || p.model.episodeList);
    }
}

TEST(WebDetailPlay, TheVideoPageAsksForAGrantOnlyForADrmTitleThatIsNotATrailer) {
    // For this upload type the 320 source holds the DRM id instead of an address, and the plan
    // hands it over as drmVideoId.
    contentdetailmodel::Result t = title(QStringLiteral("vdocipher_id"), QStringLiteral("drm-42"));
    EXPECT_EQ(webdetailplay::videoPlan(t, kVideo).drmVideoId, QStringLiteral("drm-42"));
    EXPECT_EQ(webdetailplay::videoPlan(t, kStartOver).drmVideoId, QStringLiteral("drm-42"));
    // The trailer gets the DRM type as well, so the missing grant below follows from the play word
    // and not from the trailer's type.
    t.trailerType = QStringLiteral("vdocipher_id");
    EXPECT_FALSE(webdetailplay::videoPlan(t, kTrailer).drmVideoId);
}

// Each half removes just the address its play word needs and leaves the other in place. A video
// without a source is not replaced by its trailer, nor a trailer by the video, and the key names
// the one that was asked for.
TEST(WebDetailPlay, AVideoPageWithoutAnAddressSaysWhichOneIsMissing) {
    Plan p = webdetailplay::videoPlan(title(QStringLiteral("server_video"), QString()), kVideo);
    EXPECT_FALSE(p.playable);
    EXPECT_EQ(p.missingKey, QStringLiteral("video_not_found"));
    contentdetailmodel::Result noTrailer = title(QStringLiteral("server_video"));
    noTrailer.trailerUrl = QString();
    p = webdetailplay::videoPlan(noTrailer, kTrailer);
    EXPECT_FALSE(p.playable);
    EXPECT_EQ(p.missingKey, QStringLiteral("trailer_not_found"));
}

TEST(WebDetailPlay, WithoutLoadedEpisodesOnlyTheShowsTrailerPlays) {
    const auto trailer = webdetailplay::showPlan(show(), {}, -1, kTrailer, kPage);
    EXPECT_FALSE(trailer.needsGate);
    ASSERT_TRUE(trailer.plan.playable);
    const PlayerModel &m = trailer.plan.model;
    EXPECT_EQ(m.playType, kTrailer);
    EXPECT_EQ(m.videoId, 101);
    EXPECT_EQ(m.typeId, 2);  // the show's own ids, not the page's
    EXPECT_EQ(m.episodeId, 0);
    EXPECT_EQ(m.stopTime, 0);
    EXPECT_EQ(m.videoUrl, kTrailerMp4);
    EXPECT_EQ(m.uploadType, QStringLiteral("server_video"));
    // The show has no name, so the title is empty.
    EXPECT_EQ(m.videoTitle, QString());

    contentdetailmodel::Result noTrailer = show();
    noTrailer.trailerUrl = QString();
    EXPECT_EQ(webdetailplay::showPlan(noTrailer, {}, -1, kTrailer, kPage).plan.missingKey,
              QStringLiteral("trailer_not_found"));
    // Position 0 would be valid in a filled list, but with no episodes there is nothing at it, so
    // both episode words must fail with the episode's key and without asking for the gate.
    for (const QString &word : {kShow, kStartOver}) {
        const auto p = webdetailplay::showPlan(show(), {}, 0, word, kPage);
        EXPECT_FALSE(p.plan.playable);
        EXPECT_FALSE(p.needsGate);
        EXPECT_EQ(p.plan.missingKey, QStringLiteral("episode_not_found"));
    }
}

// Loaded episodes with no place chosen in them (a season's list being redone): the show's trailer
// still plays, and a tap on an episode play says it has none rather than doing nothing.
TEST(WebDetailPlay, LoadedEpisodesWithoutAChosenOnePlayTheTrailerAndSayAnEpisodeIsMissing) {
    // Two episodes make 0 and 1 the valid positions, so -1 and 2 test just below and just past the
    // range.
    for (int position : {-1, 2}) {
        SCOPED_TRACE(position);
        const auto trailer = webdetailplay::showPlan(show(), {episode(1001), episode(1002)}, position, kTrailer, kPage);
        ASSERT_TRUE(trailer.plan.playable);
        EXPECT_FALSE(trailer.needsGate);
        EXPECT_EQ(trailer.plan.model.playType, kTrailer);
        EXPECT_EQ(trailer.plan.model.videoUrl, kTrailerMp4);
        EXPECT_EQ(trailer.plan.model.episodeId, 0);
        // The position is reported as -1 even when 2 was passed in, so an out-of-range index never
        // reaches the player.
        EXPECT_EQ(trailer.plan.model.currentEpiPos, -1);
        for (const QString &word : {kShow, kStartOver}) {
            const auto p = webdetailplay::showPlan(show(), {episode(1001), episode(1002)}, position, word, kPage);
            EXPECT_FALSE(p.plan.playable) << word.toStdString();
            EXPECT_EQ(p.plan.missingKey, QStringLiteral("episode_not_found")) << word.toStdString();
            EXPECT_FALSE(p.needsGate) << word.toStdString();
        }
    }
}

TEST(WebDetailPlay, TheChosenEpisodePlaysUnderThePagesIdsWithEveryLoadedEpisode) {
    // Only the middle episode has the DRM type. Choosing position 1 therefore gives a grant that
    // neither neighbour would, and an index off by one shows up in the id, the address and the
    // grant.
    const QList<episodebyseasonmodel::Result> episodes{episode(1001), episode(1002, QStringLiteral("vdocipher_id")),
                                                       episode(1003)};
    // The gate and the grant apply to both episode words. The trailer row expects neither,
    // although the chosen episode is a DRM one, and it swaps the episode's address for the
    // trailer's.
    const struct {
        QString word;
        qint64 stopTime;
        QString url;
        bool gate;
        bool grant;
    } cases[] = {
        {kShow, 90000, QStringLiteral("https://media.example/e1002.mp4"), true, true},
        {kStartOver, 0, QStringLiteral("https://media.example/e1002.mp4"), true, true},
        {kTrailer, 0, kTrailerMp4, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        const auto p = webdetailplay::showPlan(show(), episodes, 1, c.word, kPage);
        ASSERT_TRUE(p.plan.playable);
        EXPECT_EQ(p.needsGate, c.gate);
        // drmVideoId is optional, so this checks only whether a grant is wanted, not which id it
        // carries.
        EXPECT_EQ(bool(p.plan.drmVideoId), c.grant);
        const PlayerModel &m = p.plan.model;
        // As with videos, starting over comes out as the ordinary play type, here kShow, with a
        // stop time of 0.
        EXPECT_EQ(m.playType, c.word == kTrailer ? kTrailer : kShow);
        EXPECT_EQ(m.videoId, 101);  // the episode's show
        EXPECT_EQ(m.typeId, 9);     // the page's ids
        // With an episode chosen, the trailer's model carries that episode's id too, unlike the 0
        // it has when none is chosen.
        EXPECT_EQ(m.episodeId, 1002);
        EXPECT_EQ(m.stopTime, c.stopTime);
        EXPECT_EQ(m.videoUrl, c.url);
        EXPECT_EQ(m.trailerUrl, kTrailerMp4);
        EXPECT_EQ(m.videoThumb, QStringLiteral("https://media.example/e1002.png"));
        EXPECT_EQ(m.isPremium, 1);
        // The episode fixture sets no rent flag; the 1 matches the one the show gets from title().
        EXPECT_EQ(m.isRent, 1);
        EXPECT_EQ(m.currentEpiPos, 1);
        // The whole list travels in its original order, so currentEpiPos stays a valid index into
        // it: 1 is episode 1002.
        EXPECT_EQ(m.episodeList, episodes);
    }
}

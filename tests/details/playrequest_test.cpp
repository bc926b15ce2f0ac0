// The play requests of the detail pages, built from records without a page.
#include <gtest/gtest.h>

#include "pages/details/detailplayrequest.h"

using namespace detailplay;

namespace {

// Addresses fill the qualities from 320 up to 1080, and a short list is padded with null strings
// so that the four index reads below stay in range. The list is taken by value, so the padding
// changes a local copy. `{kMp4}` gives a 320 address and three null ones.
contentdetailmodel::Result title(const QString &upload, QStringList addresses) {
    while (addresses.size() < 4) addresses << QString();
    contentdetailmodel::Result t;
    t.id = 7;
    t.name = QStringLiteral("Seven");
    t.videoType = 1;
    t.typeId = 1;
    t.subVideoType = 0;
    t.videoUploadType = upload;
    t.video320 = addresses[0];
    t.video480 = addresses[1];
    t.video720 = addresses[2];
    t.video1080 = addresses[3];
    // Not zero, so a request that starts at the beginning can be told from one that carried the
    // resume point over.
    t.stopTime = 1200;
    t.videoDuration = 60000;
    // Each record starts with a playable trailer, so a test of a missing or different one has to
    // overwrite these two fields.
    t.trailerType = QStringLiteral("server_video");
    t.trailerUrl = QStringLiteral("https://media.example/trailer.mp4");
    t.landscape = QStringLiteral("https://media.example/land.png");
    return t;
}

const QString kMp4 = QStringLiteral("https://media.example/320.mp4");
const QString kFrame = QStringLiteral("<iframe src=\"https://player.example/embed/9\"></iframe>");

}  // namespace

TEST(DetailPlayRequest, TheEmbedTestKnowsEmbedsAndNeverTakesTheVideoServicesPages) {
    // The YouTube iframe row holds both an iframe tag and an `/embed/` path and still expects
    // false, so the YouTube test has to win over the embed marks. The Dailymotion row shows that a
    // video service's address as such is not excluded.
    const struct {
        std::optional<QString> text;
        bool embed;
    } cases[] = {
        {std::nullopt, false},
        {kMp4, false},
        {kFrame, true},
        {QStringLiteral("https://site.example/embed/4"), true},
        {QStringLiteral("https://site.example/player.php?id=4"), true},
        {QStringLiteral("https://www.dailymotion.com/embed/video/x8"), true},
        {QStringLiteral("<iframe src=\"https://www.youtube.com/embed/abc\"></iframe>"), false},
        {QStringLiteral("https://youtu.be/abc"), false},
    };
    for (const auto &c : cases) EXPECT_EQ(looksLikeEmbed(c.text), c.embed) << c.text.value_or("(none)").toStdString();
}

TEST(DetailPlayRequest, VideoPlaysItsFirstQualityAndStartOverBeginsAtZero) {
    // Four different addresses, so the checks below can tell which quality landed in which place.
    const contentdetailmodel::Result t = title(QStringLiteral("server_video"), {kMp4, "b", "c", "d"});
    const Plan video = videoPlan(t, kVideo);
    EXPECT_TRUE(video.playable);
    EXPECT_FALSE(video.trailer);
    EXPECT_EQ(video.model.playType, kVideo);
    EXPECT_EQ(video.model.videoUrl, kMp4);
    EXPECT_EQ(video.model.stopTime, 1200);
    EXPECT_EQ(video.model.uploadType, QStringLiteral("server_video"));
    // The expected order is 1080, 320, 480, 720: `d` was given as the 1080 address and comes
    // first, although the address played is the 320 one.
    const std::array<QString, 4> qualities{QStringLiteral("d"), kMp4, QStringLiteral("b"), QStringLiteral("c")};
    EXPECT_EQ(video.qualities, qualities);
    // These are optionals, so this asks that none was set at all. An embed request differs: its
    // web headers are present but empty.
    EXPECT_FALSE(video.model.embedUrl || video.model.embedHtml || video.model.webHeaders);
    EXPECT_FALSE(video.drmVideoId);

    // The same record with another play type: the request goes out as a plain video, and the stop
    // time drops from 1200 to 0.
    const Plan over = videoPlan(t, kStartOver);
    EXPECT_EQ(over.model.playType, kVideo);
    EXPECT_EQ(over.model.stopTime, 0);
}

TEST(DetailPlayRequest, EmbedsAreFoundInTheOtherQualitiesButNeverReplaceTheAddress) {
    // An iframe with leading spaces in the 1080 address of a title without a 320 one.
    Plan p = videoPlan(title(QStringLiteral("server_video"), {"", "", "", QStringLiteral("   ") + kFrame}), kVideo);
    EXPECT_TRUE(p.playable);
    // Equal to the frame without its three leading spaces, so the markup is trimmed before it is
    // stored.
    EXPECT_EQ(p.model.embedHtml, kFrame);
    EXPECT_FALSE(p.model.embedUrl);
    EXPECT_EQ(p.model.uploadType, QStringLiteral("embed_url"));
    EXPECT_EQ(p.model.webHeaders, (QMap<QString, QString>()));
    // The video address stays the empty 320 one. The embed found under 1080 is not copied into it.
    EXPECT_EQ(p.model.videoUrl, QString());

    // A YouTube title's own address is never an embed; an embed-like 720 address still is.
    p = videoPlan(title(QStringLiteral("youtube"), {kFrame}), kVideo);
    EXPECT_EQ(p.model.uploadType, QStringLiteral("youtube"));
    EXPECT_FALSE(p.model.embedHtml);
    // The 720 address is the third entry, so the empty 480 one keeps its place. The iframe under
    // 320 is passed over and the later quality decides the upload type.
    p = videoPlan(title(QStringLiteral("youtube"), {kFrame, "", QStringLiteral("https://site.example/embed/3")}), kVideo);
    EXPECT_EQ(p.model.uploadType, QStringLiteral("embed_url"));
    EXPECT_EQ(p.model.embedUrl, QStringLiteral("https://site.example/embed/3"));
}

TEST(DetailPlayRequest, WhatCountsAsSomethingToPlay) {
    const struct {
        QString upload;
        QString playType;
        bool playable;
        QString missing;
    } cases[] = {
        {QStringLiteral("server_video"), kVideo, false, QStringLiteral("video_not_found")},
        {QStringLiteral("embed_url"), kVideo, true, QStringLiteral("video_not_found")},
        {QStringLiteral("EMBED_URL"), kStartOver, true, QStringLiteral("video_not_found")},
    };
    for (const auto &c : cases) {
        // No address in any quality, so the upload type alone decides, and the third row shows
        // that its letter case does not matter.
        const Plan p = videoPlan(title(c.upload, {}), c.playType);
        EXPECT_EQ(p.playable, c.playable) << c.upload.toStdString();
        // The key is filled in for playable requests too, so it cannot serve as a test for
        // failure; `playable` is that test.
        EXPECT_EQ(p.missingKey, c.missing);
    }
    // This upload type makes a video playable without an address. The trailer must not inherit
    // that.
    contentdetailmodel::Result noTrailer = title(QStringLiteral("embed_url"), {});
    noTrailer.trailerUrl = QString();
    const Plan trailer = videoPlan(noTrailer, kTrailer);
    EXPECT_FALSE(trailer.playable);
    EXPECT_EQ(trailer.missingKey, QStringLiteral("trailer_not_found"));
    // A blank address is no trailer whatever its type says: no watch address is made from nothing.
    for (const char *type : {"youtube", "server_video", ""}) {
        for (const char *blank : {"", "  "}) {
            SCOPED_TRACE(std::string(type) + " '" + blank + "'");
            noTrailer.trailerType = QString::fromLatin1(type);
            noTrailer.trailerUrl = QString::fromLatin1(blank);
            const Plan plan = videoPlan(noTrailer, kTrailer);
            EXPECT_FALSE(plan.playable);
            // Checked apart from `playable`: a watch address built from a blank id would not be
            // empty, and neither would two spaces passed on untrimmed.
            EXPECT_TRUE(plan.model.videoUrl.isEmpty()) << plan.model.videoUrl.toStdString();
        }
    }
}

TEST(DetailPlayRequest, TrailersPlayInTheOwnPlayerUnlessTheyAreOnYouTube) {
    // With no type given, the address decides: a full media address plays as `server_video`, a
    // bare id becomes a YouTube watch address. A `youtu.be` address overrides a `server_video`
    // type and is played unchanged.
    const struct {
        QString type;
        QString url;
        QString upload;
        QString played;
    } cases[] = {
        {QStringLiteral("server_video"), QStringLiteral("https://media.example/t.mp4"), QStringLiteral("server_video"),
         QStringLiteral("https://media.example/t.mp4")},
        {QString(), QStringLiteral("https://media.example/t.m3u8"), QStringLiteral("server_video"),
         QStringLiteral("https://media.example/t.m3u8")},
        {QStringLiteral("external"), QStringLiteral("https://media.example/t.mp4"), QStringLiteral("external"),
         QStringLiteral("https://media.example/t.mp4")},
        {QStringLiteral("YouTube"), QStringLiteral("aqz-KE-bpKQ"), QStringLiteral("youtube"),
         QStringLiteral("https://www.youtube.com/watch?v=aqz-KE-bpKQ")},
        {QString(), QStringLiteral("aqz-KE-bpKQ"), QStringLiteral("youtube"),
         QStringLiteral("https://www.youtube.com/watch?v=aqz-KE-bpKQ")},
        {QStringLiteral("server_video"), QStringLiteral("https://youtu.be/aqz"), QStringLiteral("youtube"),
         QStringLiteral("https://youtu.be/aqz")},
    };
    for (const auto &c : cases) {
        // A live title with its own address and a stop time of 1200, so anything the trailer
        // request wrongly took from the video would show in the checks below.
        contentdetailmodel::Result t = title(QStringLiteral("live_stream_url"), {kMp4});
        t.trailerType = c.type;
        t.trailerUrl = c.url;
        const Plan p = videoPlan(t, kTrailer);
        EXPECT_TRUE(p.trailer);
        EXPECT_EQ(p.model.playType, kTrailer);
        EXPECT_EQ(p.model.uploadType, c.upload) << c.url.toStdString();
        EXPECT_EQ(p.model.videoUrl, c.played);
        EXPECT_EQ(p.model.stopTime, 0);
        EXPECT_FALSE(p.model.isLive);
        EXPECT_FALSE(p.model.embedUrl || p.model.embedHtml);
    }
    // The same kind of title played as a video is live, which proves that the false value in the
    // loop comes from the trailer.
    EXPECT_TRUE(videoPlan(title(QStringLiteral("live_stream_url"), {kMp4}), kVideo).model.isLive);
    // The DRM id is the title's 320 address, and a trailer of the same title carries none.
    EXPECT_EQ(videoPlan(title(QStringLiteral("vdocipher_id"), {QStringLiteral("drm-1")}), kVideo).drmVideoId,
              QStringLiteral("drm-1"));
    EXPECT_FALSE(videoPlan(title(QStringLiteral("vdocipher_id"), {QStringLiteral("drm-1")}), kTrailer).drmVideoId);
}

TEST(DetailPlayRequest, AnEpisodeCarriesTheShowsRentFlagsAndEveryLoadedEpisode) {
    // The show has no address of its own, so what makes the request playable has to come from the
    // episode.
    contentdetailmodel::Result show = title(QStringLiteral("server_video"), {});
    show.id = 107;
    show.isRent = 1;
    show.rentBuy = 1;
    // The opposite of the episodes' value, so the check for 1 below proves that the premium flag
    // is the episode's, while the rent flags exist on the show alone here.
    show.isPremium = 0;
    QList<episodebyseasonmodel::Result> episodes;
    for (int i = 0; i < 12; ++i) {
        episodebyseasonmodel::Result e;
        e.id = 2000 + i;
        e.showId = 107;
        e.video320 = kMp4;
        e.videoUploadType = QStringLiteral("server_video");
        e.isPremium = 1;
        e.isBuy = 0;
        // Id and stop time both follow the index: position 10 gives episode 2010 and stop time
        // 1000.
        e.stopTime = 100 * i;
        episodes << e;
    }
    const Plan p = showPlan(show, episodes, 10, kShow, {.videoId = 107, .videoType = 2, .subVideoType = 0, .typeId = 2});
    EXPECT_TRUE(p.playable);
    EXPECT_EQ(p.model.playType, kShow);
    EXPECT_EQ(p.model.videoId, 107);
    EXPECT_EQ(p.model.episodeId, 2010);
    EXPECT_EQ(p.model.stopTime, 1000);
    EXPECT_EQ(p.model.isPremium, 1);
    EXPECT_EQ(p.model.isBuy, 0);
    EXPECT_EQ(p.model.isRent, 1);
    EXPECT_EQ(p.model.rentBuy, 1);
    EXPECT_EQ(p.model.currentEpiPos, 10);
    // Stops the test here if the list is absent, because the next line dereferences it.
    ASSERT_TRUE(p.model.episodeList);
    EXPECT_EQ(p.model.episodeList->size(), 12);

    // The show page takes an episode's iframe whatever its upload type; its trailer stays a trailer.
    episodes[0].video320 = kFrame;
    // `videoPlan` leaves an iframe in a YouTube title's 320 address alone, but `showPlan` is
    // expected to turn the same pair into an embed.
    episodes[0].videoUploadType = QStringLiteral("youtube");
    const PageIds ids{.videoId = 107, .videoType = 2, .subVideoType = 0, .typeId = 2};
    EXPECT_EQ(showPlan(show, episodes, 0, kShow, ids).model.uploadType, QStringLiteral("embed_url"));
    const Plan trailer = showPlan(show, episodes, 0, kTrailer, ids);
    EXPECT_EQ(trailer.model.uploadType, QStringLiteral("server_video"));
    EXPECT_EQ(trailer.model.videoUrl, QStringLiteral("https://media.example/trailer.mp4"));
    EXPECT_FALSE(trailer.model.embedHtml);

    // Builds the player model directly, without a plan around it. Position 11 is the last of the
    // twelve episodes, and the ids and rent flag must match what `showPlan` gives.
    const PlayerModel row = episodeRequest(show, episodes, 11, 2);
    EXPECT_EQ(row.videoId, 107);
    EXPECT_EQ(row.episodeId, 2011);
    EXPECT_EQ(row.currentEpiPos, 11);
    EXPECT_EQ(row.episodeList->size(), 12);
    EXPECT_EQ(row.isRent, 1);
}

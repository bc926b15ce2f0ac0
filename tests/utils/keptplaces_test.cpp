// The continue-watching places kept on this computer, laid over what the holders hold: the lists
// offer the kept titles first with their kept stop times, the title pages and episode lists
// resume from them, and only the signed-in viewer's own profile's places count.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "utils/constant.h"
#include "utils/keptplaces.h"
#include "utils/localdatabase.h"

namespace {

using Entry = continuewatchingmodel::Result;

// Builds a place kept for viewer "1", the same id SetUp signs in. The name and addresses carry the
// video id, so a test can tell that an entry was filled from the kept place: place(7, 5000) gives
// "Kept 7" and an address ending in 7.mp4.
KeptPlace place(qint64 video, qint64 stop, qint64 keptAt = 1000) {
    KeptPlace p;
    p.userId = QStringLiteral("1");
    p.videoId = video;
    p.videoType = 1;
    p.stopTime = stop;
    p.keptAt = keptAt;
    p.typeId = 3;
    p.name = QStringLiteral("Kept %1").arg(video);
    p.landscape = QStringLiteral("https://img.example/%1.jpg").arg(video);
    p.uploadType = QStringLiteral("server_video");
    p.videoUrl = QStringLiteral("https://media.example/%1.mp4").arg(video);
    p.durationMs = 600000;
    return p;
}

// An entry as a list would hold it. Its name starts with "Listed" where place() writes "Kept", and
// its default video type 1 is the one place() sets.
Entry entry(qint64 id, qint64 stop, qint64 videoType = 1) {
    Entry e;
    e.id = id;
    e.videoType = videoType;
    e.subVideoType = 0;
    e.stopTime = stop;
    e.name = QStringLiteral("Listed %1").arg(id);
    return e;
}

// An entry without an id comes out as 0, so it still shows up in a comparison instead of being
// dropped.
QList<qint64> ids(const QList<Entry> &list) {
    QList<qint64> out;
    for (const Entry &e : list) out << e.id.value_or(0);
    return out;
}

// The places and the session live in process-wide state, so each test starts on a store file of
// its own as viewer "1" outside the kids profile, and TearDown undoes all of it.
class KeptPlacesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        utils::LocalDatabase::reopen(dir.filePath(QStringLiteral("store.db")));
        Constant::userID = QStringLiteral("1");
        Constant::userIsKid = false;
    }
    void TearDown() override {
        // The places are forgotten while the test's own store is still open; the reopen() at the
        // end moves on from it.
        KeptPlaces::instance().forgetAll();
        Constant::userID.reset();
        Constant::userIsKid.reset();
        utils::LocalDatabase::reopen();
    }
    static void keep(const KeptPlace &p) { KeptPlaces::instance().keepQuietly(p); }

    // Lives until after TearDown, so the store file's directory is still there while the places
    // are being forgotten.
    QTemporaryDir dir;
};

TEST_F(KeptPlacesTest, AContinueWatchingListOffersTheKeptTitlesFirstWithTheirKeptPlace) {
    const struct {
        const char *name;
        QList<KeptPlace> kept;
        QList<Entry> listed;
        // The ids expected after the kept places are laid over the list, first to last.
        QList<qint64> order;
    } cases[] = {
        {"a title the list lacks comes first", {place(7, 5000)}, {entry(3, 10)}, {7, 3}},
        {"a title further down moves up", {place(7, 5000)}, {entry(3, 10), entry(7, 100), entry(9, 5)}, {7, 3, 9}},
        {"the title left last leads", {place(3, 1, 1000), place(7, 2, 2000)}, {entry(5, 10)}, {7, 3, 5}},
        {"an empty list gets the kept title", {place(7, 5000)}, {}, {7}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one instance: without this, title 3 kept by the third row would also turn
        // up in the fourth, which expects 7 alone.
        KeptPlaces::instance().forgetAll();
        for (const KeptPlace &p : c.kept) keep(p);
        // applyTo edits the list in place, so it works on a copy of the constant row.
        QList<Entry> list = c.listed;
        EXPECT_TRUE(KeptPlaces::instance().applyTo(list));
        EXPECT_EQ(ids(list), c.order);
        for (const KeptPlace &p : c.kept) {
            // Looked up by id because the position was already checked above; the assertion after
            // it guards the dereference.
            const auto it = std::find_if(list.begin(), list.end(), [&](const Entry &e) { return e.id == p.videoId; });
            ASSERT_NE(it, list.end());
            EXPECT_EQ(it->stopTime, p.stopTime);
        }
        // Laid over again, nothing moves: the holders tell their screens only of a real change.
        EXPECT_FALSE(KeptPlaces::instance().applyTo(list));
    }
}

TEST_F(KeptPlacesTest, AnEntryMadeForAKeptTitlePlaysItAndShowsHowFarTheViewerGot) {
    keep(place(7, 300000));
    QList<Entry> list;
    // The list is empty, so every field checked below can only come from the kept place.
    KeptPlaces::instance().applyTo(list);
    ASSERT_EQ(list.size(), 1);
    const Entry &e = list.first();
    EXPECT_EQ(e.name, QStringLiteral("Kept 7"));
    EXPECT_EQ(e.landscape, QStringLiteral("https://img.example/7.jpg"));
    EXPECT_EQ(e.video320, QStringLiteral("https://media.example/7.mp4"));
    EXPECT_EQ(e.videoUploadType, QStringLiteral("server_video"));
    EXPECT_EQ(e.typeId, 3);
    EXPECT_EQ(e.videoDuration, 600000);
    // place() sets no episode, so the entry made from it must not claim one.
    EXPECT_FALSE(e.episode.has_value());
}

TEST_F(KeptPlacesTest, AShowResumesTheEpisodeLeftLastEvenWhenTheListNamesAnother) {
    // For a show the place carries the show's id, 101, as its video and names the episode
    // separately, 1002.
    KeptPlace show = place(101, 42000);
    show.videoType = 2;
    show.episodeId = 1002;
    show.videoUrl = QStringLiteral("https://media.example/e1002.mp4");
    keep(show);
    Entry listed = entry(101, 9000, 2);
    listed.episode = sectionlistmodel::Episode{};
    listed.episode->id = 1001;
    QList<Entry> list{listed};
    // The listed show is updated rather than added a second time: the size stays 1, while the stop
    // time goes from 9000 to 42000 and the episode from 1001 to 1002.
    EXPECT_TRUE(KeptPlaces::instance().applyTo(list));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().stopTime, 42000);
    ASSERT_TRUE(list.first().episode.has_value());
    EXPECT_EQ(list.first().episode->id, 1002);
    // The kept address belongs to the episode, so it is expected on the entry's episode.
    EXPECT_EQ(list.first().episode->video320, QStringLiteral("https://media.example/e1002.mp4"));

    // Its episode list and the other episodes.
    QList<episodebyseasonmodel::Result> episodes(2);
    episodes[0].id = 1001;
    episodes[0].showId = 101;
    episodes[0].stopTime = 9000;
    episodes[1].id = 1002;
    episodes[1].showId = 101;
    EXPECT_TRUE(KeptPlaces::instance().applyTo(episodes));
    // Both episodes belong to show 101, yet only the one whose id was kept takes the place: 1001
    // keeps its 9000, and 1002, which had no stop time, gets 42000.
    EXPECT_EQ(episodes[0].stopTime, 9000);
    EXPECT_EQ(episodes[1].stopTime, 42000);
}

TEST_F(KeptPlacesTest, ATitlePageAndAHomeRowReadTheKeptPlaceOnlyWhereItBelongs) {
    keep(place(7, 5000));
    ContentDetailModel details;
    details.result.resize(2);
    details.result[0].id = 7;
    details.result[0].videoType = 1;
    details.result[0].stopTime = 100;
    details.result[1].id = 8;
    details.result[1].videoType = 1;
    details.result[1].stopTime = 100;
    // One changed title is enough for true; title 8, which has no kept place, keeps its 100.
    EXPECT_TRUE(KeptPlaces::instance().applyTo(details));
    EXPECT_EQ(details.result[0].stopTime, 5000);
    EXPECT_EQ(details.result[1].stopTime, 100);

    // Only a continue-watching row (video type 8) takes the title.
    QList<sectionlistmodel::Result> rows(2);
    rows[0].videoType = 1;
    rows[1].videoType = 8;
    EXPECT_TRUE(KeptPlaces::instance().applyTo(rows));
    EXPECT_TRUE(rows[0].data.isEmpty());
    ASSERT_EQ(rows[1].data.size(), 1);
    EXPECT_EQ(rows[1].data.first().id, 7);
    EXPECT_EQ(rows[1].data.first().stopTime, 5000);
}

TEST_F(KeptPlacesTest, OnlyTheSignedInViewersOwnProfilesPlacesCount) {
    const struct {
        const char *name;
        // Changes the session after the place was kept, so that the same place is read by someone
        // it does not belong to.
        std::function<void()> session;
    } cases[] = {
        {"another viewer", [] { Constant::userID = QStringLiteral("2"); }},
        {"the kids profile", [] { Constant::userIsKid = true; }},
        {"signed out", [] { Constant::userID.reset(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round left another session behind, for example viewer "2", so the owner's
        // session is restored before the place is kept again.
        Constant::userID = QStringLiteral("1");
        Constant::userIsKid = false;
        keep(place(7, 5000));
        c.session();
        QList<Entry> list{entry(3, 10)};
        // False goes with an untouched list: title 3 stays alone and title 7 is not offered.
        EXPECT_FALSE(KeptPlaces::instance().applyTo(list));
        EXPECT_EQ(ids(list), QList<qint64>{3});
    }
    // Kept all the same: the viewer's own session gets it back.
    Constant::userID = QStringLiteral("1");
    Constant::userIsKid = false;
    // The loop kept title 7 three times without forgetting it, so a count of 1 also shows that
    // keeping the same title again adds no second place.
    EXPECT_EQ(KeptPlaces::instance().all().size(), 1);
}

TEST_F(KeptPlacesTest, ANewerPlaceOfATitleReplacesTheOlderOne) {
    keep(place(7, 5000, 1000));
    keep(place(7, 9000, 2000));
    keep(place(8, 100, 3000));
    const QList<KeptPlace> all = KeptPlaces::instance().all();
    // Three calls but two titles: the second place of title 7 took over from the first.
    ASSERT_EQ(all.size(), 2);
    // Title 7, kept at 2000, comes before title 8, kept at 3000, whereas applyTo puts the title
    // left last first.
    EXPECT_EQ(all[0].videoId, 7);
    EXPECT_EQ(all[0].stopTime, 9000);
}

}  // namespace

// The watch buttons, the action row and the rent tag of the detail pages against the stand-in.
#include <QDateTime>
#include <QLocale>
#include <QSignalSpy>
#include <QtTest/QTest>

#include "common/viewerinput.h"
#include "core/task.h"
#include "pages/details/detailplayrequest.h"
#include "provider/episodeprovider.h"
#include "provider/holders.h"
#include "provider/showdetailsprovider.h"
#include "provider/videodetailsprovider.h"
#include "support.h"
#include "utils/formatutils.h"
#include "utils/translations.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "navigation/navigationutils.h"
#include "utils/rentrule.h"
#include "utils/navigator.h"
#include "utils/sessionutils.h"
#include "webservice/apiservice.h"

using namespace detailstest;

namespace {

// Fixture for tests that follow a tap to the route it opens. Players, sheets and checkouts are
// stub pages, and the tests read the opened routes and their arguments from pages.
class DetailActions : public DetailsFixture {
protected:
    void SetUp() override {
        DetailsFixture::SetUp();
        // The rent label expected further down, "$124 for Rent", takes its symbol from this
        // setting.
        Utils::storeServerSetting(QStringLiteral("currency_code"), QStringLiteral("$"));
        pages = std::make_unique<testsupport::StubPages>(QStringList{
            "PlayerVideo", "PlayerYoutube", "PlayerVimeo", "PlayerWebView", "PlayerVdoCipher", "LoginSocial",
            "AllPayment", "Subscription", "DetailOptionsSheet", "ShareSheet", "MyDownloads"});
    }
    void TearDown() override {
        // The navigator lets go of its routes before the stub pages are destroyed, and the base
        // fixture is taken down last.
        Navigator::instance().reset();
        pages.reset();
        // This flag is static and shared by the whole process, so a test that sets it would
        // otherwise turn later tests into kids profiles.
        Constant::userIsKid = false;
        DetailsFixture::TearDown();
    }

    // Posts a viewing position and returns once the call has finished, so a page opened or
    // reloaded afterwards can fetch it. The callers pass type 1 with episode 0 for a video and
    // type 2 with an episode id for a show.
    static void watched(qint64 videoId, qint64 episodeId, qint64 videoType, qint64 stopMs) {
        core::runTask([](qint64 v, qint64 e, qint64 t, qint64 s) -> QCoro::Task<> {
            ApiService api;
            co_await api.addContinueWatching(QString::number(v), QString::number(e), QString::number(t),
                                             QStringLiteral("0"), QString::number(s));
        }(videoId, episodeId, videoType, stopMs));
    }

    int openedCount(const QString &name) const { return int(pages->openedNames().count(name)); }
    // Searches from the newest route backwards, so sheets or checkouts opened after the player are
    // skipped. Without a player in the history the result is a default PlayerModel, whose fields
    // then fail the caller's comparison.
    PlayerModel lastPlayed() const {
        for (auto it = pages->opened.crbegin(); it != pages->opened.crend(); ++it)
            if (it->name.startsWith(QLatin1String("Player"))) return it->args.value(QStringLiteral("model")).value<PlayerModel>();
        return {};
    }
    // Counts every opening recorded so far, including pages closed since. A second opening of the
    // same page therefore has to be awaited with count 2, as count 1 is already met.
    bool waitOpened(const QString &name, int count = 1) {
        return waitUntil([&] { return openedCount(name) >= count; });
    }
    QString snack() const { return Messenger::instance().snackBar().value(QStringLiteral("message")).toString(); }

    std::unique_ptr<testsupport::StubPages> pages;
};

}  // namespace

TEST_F(DetailActions, WatchOpensTheOwnPlayerAtTheStopTimeAndStartOverAtZero) {
    // The position is stored before the page opens, because the progress and the start over button
    // come from the details the page loads.
    watched(1, 0, 1, 60000);
    openVideo(1);
    ASSERT_TRUE(waitLoaded());
    DetailPageState *s = state();
    EXPECT_EQ(s->watchLabel(), QStringLiteral("watch_now"));
    EXPECT_GT(s->watchProgress(), 0);
    ASSERT_TRUE(s->startOverShown());

    // A double click starts one playback.
    s->watch();
    s->watch();
    ASSERT_TRUE(waitOpened("PlayerVideo"));
    // The wait above ends with the first player, so this pause gives a second one the time to show
    // up before the count is checked.
    settle(100);
    EXPECT_EQ(openedCount("PlayerVideo"), 1);
    const PlayerModel model = lastPlayed();
    const contentdetailmodel::Result record = Holders::videoDetails()->contentDetailModel().result.first();
    EXPECT_EQ(model.playType, QStringLiteral("Video"));
    EXPECT_EQ(model.stopTime, 60000);
    EXPECT_EQ(model.videoId, 1);
    EXPECT_EQ(model.videoUrl, *record.video320);
    EXPECT_EQ(model.uploadType, QStringLiteral("server_video"));
    EXPECT_EQ(Constant::resolutionsUrls.size(), 4);
    EXPECT_FALSE(Constant::subtitleUrls.isEmpty());

    // The player returns true: the details are fetched again.
    const int before = server().requestCount("content_detail");
    Navigator::instance().pop(true);
    ASSERT_TRUE(waitUntil([&] { return server().requestCount("content_detail") == before + 1; }));
    ASSERT_TRUE(waitLoaded());

    // With a stored position this tap means start over, so the same video is played with stop time
    // 0 instead of 60000.
    state()->tapTrailerOrStartOver();
    ASSERT_TRUE(waitOpened("PlayerVideo", 2));
    EXPECT_EQ(lastPlayed().playType, QStringLiteral("Video"));
    EXPECT_EQ(lastPlayed().stopTime, 0);
}

TEST_F(DetailActions, AnMp4TrailerPlaysInTheOwnPlayerAndMissingAddressesSaySo) {
    openVideo(1);
    ASSERT_TRUE(waitLoaded());
    // Plants a quality left over from some other title. The list must be empty after the trailer
    // opens, which proves that it was cleared and not just unset.
    Constant::resolutionsUrls = {QualityModel{QStringLiteral("320p"), QStringLiteral("x")}};
    state()->playTrailer();
    ASSERT_TRUE(waitOpened("PlayerVideo"));
    const PlayerModel trailer = lastPlayed();
    EXPECT_EQ(trailer.playType, QStringLiteral("Trailer"));
    EXPECT_TRUE(trailer.videoUrl.endsWith(QStringLiteral(".mp4")));
    EXPECT_EQ(trailer.videoUrl, trailer.trailerUrl);
    EXPECT_TRUE(Constant::resolutionsUrls.isEmpty());
    // The first call closes the player and the second the detail page beneath it.
    closeTop();
    closeTop();

    openVideo(5);  // no trailer
    ASSERT_TRUE(waitLoaded());
    state()->playTrailer();
    ASSERT_TRUE(waitUntil([&] { return snack() == QStringLiteral("trailer_not_found"); }));
    // The single player is the trailer of the first title, so the missing address opened nothing.
    EXPECT_EQ(openedCount("PlayerVideo"), 1);
}

TEST_F(DetailActions, TheShowPlaysItsResumeEpisodeWithTheShowsRentFlags) {
    openShow(107);  // rentable; the demo viewer holds no rental of it
    ASSERT_TRUE(waitLoaded());
    ContentShowDetailsState *s = showState();
    EXPECT_EQ(s->watchLabel(), QStringLiteral("Watch Episode 1"));
    EXPECT_FALSE(s->startOverShown());
    s->tapMore();  // no episode to resume: nothing opens
    settle(100);
    EXPECT_EQ(openedCount("DetailOptionsSheet"), 0);

    // Selecting the season loads its episodes and settles which one to resume. That is what turns
    // the label from "Watch" into "Continue Watching".
    core::runTask(s->selectSeasonTask(0));
    // The position counts from zero, so 0 here goes with "Episode 1" in the label.
    ASSERT_EQ(Holders::showDetails()->mCurrentEpiPos(), 0);
    EXPECT_EQ(s->watchLabel(), QStringLiteral("Continue Watching Episode 1"));
    // Renting is off for this viewer's check: the show's rent flags still travel with the request.
    Utils::storeServerSetting(QStringLiteral("rent_status"), QStringLiteral("0"));
    s->watch();
    ASSERT_TRUE(waitOpened("PlayerVideo"));
    const PlayerModel model = lastPlayed();
    const auto &episodes = Holders::episode()->episodeList();
    EXPECT_EQ(model.playType, QStringLiteral("Show"));
    EXPECT_EQ(model.videoId, 107);
    EXPECT_EQ(model.episodeId, episodes.first().id.value_or(0));
    // The request mixes two sources: the rent flags are those of the show, while the premium flag
    // below is that of the episode.
    EXPECT_EQ(model.isRent, 1);
    EXPECT_EQ(model.rentBuy, 0);
    EXPECT_EQ(model.isPremium, episodes.first().isPremium.value_or(0));
    EXPECT_EQ(model.currentEpiPos, 0);
    // The list is held through something that can be null, so this has to be asserted before its
    // size is read.
    ASSERT_TRUE(model.episodeList);
    EXPECT_EQ(model.episodeList->size(), episodes.size());
}

// The show page's own watch button plays only what the viewer may watch: without a plan the
// premium episode to resume opens the plans, and a show for rent that is not rented opens its
// checkout; neither reaches the player. Clicked on the page.
TEST_F(DetailActions, TheShowsWatchButtonSendsAViewerWhoHasNotPaidToThePlansOrTheCheckout) {
    // Together with the viewer chosen below, this makes the premium episode one that has to be
    // paid for.
    Utils::storeServerSetting(QStringLiteral("subscription_status"), QStringLiteral("1"));
    Constant::userID = QStringLiteral("2");  // no plan, no rental
    // Episode 1017, the second of show 102, is premium; this viewer left it part-way.
    watched(102, 1017, 2, 60000);
    window->view.resize(1280, 900);
    const struct {
        qint64 show;
        const char *label;
        const char *opens;
    } cases[] = {
        {102, "Continue Watching Episode 2", "Subscription"},
        {107, "Continue Watching Episode 1", "AllPayment"},  // for rent
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.show);
        // Emptying the history lets each case count from zero, so an opening in the first case
        // cannot satisfy a wait in the second.
        pages->opened.clear();
        openShow(c.show, 2, false);
        ASSERT_TRUE(waitLoaded());
        QQuickItem *page = Navigator::instance().currentPage();
        QQuickItem *watch = findItem(page, QStringLiteral("watchNowButton"));
        ASSERT_NE(watch, nullptr);
        // The episodes are in: the button has an episode to offer.
        ASSERT_TRUE(waitUntil([&] {
            // Visibility alone is not enough, since the button can be shown while the episodes are
            // still being fetched. A click at that point would find no episode to judge.
            return watch->isVisible() && !Holders::episode()->loading() && !Holders::episode()->episodeList().isEmpty() &&
                   showState()->watchLabel() == QLatin1String(c.label);
        })) << showState()->watchLabel().toStdString();
        testsupport::click(watch);
        ASSERT_TRUE(waitOpened(QString::fromLatin1(c.opens)));
        // The right page has opened by now. The pause leaves time for a player wrongly started
        // beside it.
        settle(200);
        EXPECT_EQ(openedCount("PlayerVideo"), 0);
        while (Navigator::instance().depth() > 1) Navigator::instance().pop();
        settle(50);
    }
}

// The show's information line names the running time of the episode its watch button offers,
// also after a play that moved on to a later episode (the countdown plays on).
TEST_F(DetailActions, BackFromAPlayThatMovedOnTheInformationLineIsTheNewEpisodes) {
    openShow(101, 2, false);  // the demo viewer left its second episode part-way
    ASSERT_TRUE(waitLoaded());
    ContentShowDetailsState *s = showState();
    QQuickItem *page = Navigator::instance().currentPage();
    // Gives the text for an episode by its zero-based place, so 1 is the second episode. Past the
    // end of the list it gives an empty text, which keeps the call valid while the episodes are
    // still loading.
    const auto duration = [](int index) {
        const auto &episodes = Holders::episode()->episodeList();
        return index < episodes.size() ? Utils::convertTimeToText(episodes.at(index).videoDuration.value_or(0))
                                       : QString();
    };
    // Compares the whole text of each part that is on show, so a duration contained in a longer
    // text does not count as a match.
    const auto lineHolds = [&](const QString &part) {
        for (QQuickItem *item : testsupport::shownItems(page, QStringLiteral("infoPart")))
            if (item->property("shownText").toString() == part) return true;
        return false;
    };
    // Both conditions are polled together, as the label and the line on the page need not change
    // in the same moment.
    ASSERT_TRUE(waitUntil([&] { return s->watchLabel() == QStringLiteral("Continue Watching Episode 2") && lineHolds(duration(1)); }))
        << s->watchLabel().toStdString() << " / " << s->infoParts().join(QStringLiteral(", ")).toStdString() << " / "
        << duration(1).toStdString();
    // Guards the test itself: with equal running times, the checks at the end could not tell the
    // old line from the new one.
    ASSERT_NE(duration(1), duration(3));

    QQuickItem *watch = findItem(page, QStringLiteral("watchNowButton"));
    ASSERT_NE(watch, nullptr);
    testsupport::click(watch);
    ASSERT_TRUE(waitOpened("PlayerVideo"));
    // The player played on to the fourth episode and left it part-way.
    watched(101, 1004, 2, 600000);
    // The new position was posted before this, so the reload that follows the player's return can
    // already find episode 4.
    Navigator::instance().pop(true);
    ASSERT_TRUE(waitUntil([&] { return s->watchLabel() == QStringLiteral("Continue Watching Episode 4"); }));
    EXPECT_TRUE(waitUntil([&] { return lineHolds(duration(3)); }));
    EXPECT_FALSE(lineHolds(duration(1)));
}

TEST_F(DetailActions, LikeAndWatchlistFlipAtOnceAndAFailureIsPutBack) {
    openVideo(1);
    ASSERT_TRUE(waitLoaded());
    DetailPageState *s = state();
    ASSERT_TRUE(s->likeShown());
    // The starting values are read and not assumed, and the checks below compare against them.
    const bool liked = s->liked();
    const bool bookmarked = s->bookmarked();

    s->tapLike();
    EXPECT_NE(s->liked(), liked);
    s->tapWatchlist();
    EXPECT_NE(s->bookmarked(), bookmarked);
    ASSERT_TRUE(waitUntil([] { return server().requestCount("add_remove_bookmark") == 1; }));
    ASSERT_TRUE(waitUntil([] { return server().requestCount("/api/add_remove_like") == 1; }));
    // The requests have arrived but their replies may still be on the way. After the pause the
    // flags must have kept their flipped values.
    settle(100);
    EXPECT_NE(s->liked(), liked);

    server().setFault("add_remove_bookmark", standin::Fault::Http500);
    // Suppose the bookmark began as false: the accepted tap made it true, and this one makes it
    // false at once. The refusal then has to bring true back, which is the opposite of the
    // starting value.
    s->tapWatchlist();
    EXPECT_EQ(s->bookmarked(), bookmarked);
    ASSERT_TRUE(waitUntil([&] { return s->bookmarked() != bookmarked; }));  // put back

    // Signed out: sign-in opens and nothing is sent.
    Constant::userID.reset();
    s->tapWatchlist();
    s->tapLike();
    ASSERT_TRUE(waitOpened("LoginSocial"));
    settle(100);
    // Two bookmark requests are the accepted one and the refused one, so the signed-out taps added
    // none.
    EXPECT_EQ(server().requestCount("add_remove_bookmark"), 2);
    EXPECT_EQ(server().requestCount("/api/add_remove_like"), 1);
}

TEST_F(DetailActions, TwoQuickRefusedTapsEndWhereTheFirstBegan) {
    openVideo(1);
    ASSERT_TRUE(waitLoaded());
    DetailPageState *s = state();
    const bool liked = s->liked();
    // The number of likes is changed along with the flag, so it has to be put back as well.
    const auto totalBefore = Holders::videoDetails()->contentDetailModel().result.first().totalLike;
    const bool bookmarked = s->bookmarked();
    // Both replies come after both taps.
    server().setFault("add_remove_like", standin::Fault(standin::Fault::Http500).after(300));
    server().setFault("add_remove_bookmark", standin::Fault(standin::Fault::Http500).after(300));
    // Suppose the flag is false: the taps make it true, then false. If each refusal restored what
    // its own tap had replaced, the replies would set false and then true, leaving the flag
    // flipped. The end must be false, where the first tap began.
    s->tapLike();
    s->tapLike();
    s->tapWatchlist();
    s->tapWatchlist();
    ASSERT_TRUE(waitUntil([] {
        return server().requestCount("/api/add_remove_like") == 2 && server().requestCount("add_remove_bookmark") == 2;
    }));
    // Longer than the 300 ms delay of the replies, so both refusals have been handled before the
    // flags are read.
    settle(700);
    EXPECT_EQ(s->liked(), liked);
    EXPECT_EQ(Holders::videoDetails()->contentDetailModel().result.first().totalLike, totalBefore);
    EXPECT_EQ(s->bookmarked(), bookmarked);
}

TEST_F(DetailActions, ThePlayersResultDecidesTheReloadAndTheCommentsOpenOnThePage) {
    openVideo(1);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy comments(state(), &DetailPageState::commentsRequested);
    // The player's result decides. No result at all reloads the details just as true does, a map
    // can ask for the comments, and a plain false leaves the page as it is.
    const struct {
        const char *name;
        QVariant result;
        bool reloads;
        bool opensComments;
    } cases[] = {
        {"replacedByTheNextEpisode", QVariant(), true, false},
        {"commentsButton", QVariantMap{{QStringLiteral("openComments"), true}}, true, true},
        {"leftWithAPosition", QVariant(true), true, false},
        {"leftWithoutAPosition", QVariant(false), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        comments.clear();
        state()->watch();
        // Looks at the route on top and not at the number of openings, because the history keeps
        // the players of the earlier rounds.
        ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QStringLiteral("PlayerVideo"); }));
        const int before = server().requestCount("content_detail");
        Navigator::instance().pop(c.result);
        if (c.reloads) {
            ASSERT_TRUE(waitUntil([&] { return server().requestCount("content_detail") == before + 1; }));
        } else {
            // A request that must not come cannot be waited for, so this gives it a fixed time to
            // appear.
            settle(200);
            EXPECT_EQ(server().requestCount("content_detail"), before);
        }
        ASSERT_TRUE(waitLoaded());
        // The spy is emptied at the start of a round, so the count belongs to this result alone.
        EXPECT_EQ(comments.size(), c.opensComments ? 1 : 0);
    }
}

TEST_F(DetailActions, ThePlayerGetsTheSubtitlesOfWhatPlays) {
    QList<SubTitleModel> handed;
    int players = 0;
    // Copies the shared subtitle list at the moment a player route opens, which is what that
    // player would find. Reading it later could show a list that has changed since. Other routes
    // are ignored, so a sheet or checkout does not overwrite the copy.
    pages->onOpen = [&](const RouteInfo &route) {
        if (!route.name.startsWith(QStringLiteral("Player"))) return;
        handed = Constant::subtitleUrls;
        ++players;
    };
    openVideo(1);
    ASSERT_TRUE(waitLoaded());
    const contentdetailmodel::Result title = Holders::videoDetails()->contentDetailModel().result.first();
    ASSERT_TRUE(title.subtitle1.has_value());
    // After the trailer, which plays without subtitles, the title plays with its own.
    state()->playTrailer();
    ASSERT_TRUE(waitOpened("PlayerVideo"));
    EXPECT_TRUE(handed.isEmpty());
    closeTop();
    state()->watch();
    ASSERT_TRUE(waitOpened("PlayerVideo", 2));
    ASSERT_FALSE(handed.isEmpty());
    EXPECT_EQ(handed.first().url, *title.subtitle1);
    closeTop();
    closeTop();

    // A show page freshly opened after another title hands over its episode's subtitles.
    Constant::subtitleUrls = {SubTitleModel{QStringLiteral("Other"), mediaUrl(QStringLiteral("/media/subtitle/es.srt"))}};
    openShow(101);
    ASSERT_TRUE(waitLoaded());
    const qint64 seasonId = showState()->seasons().value(0).toMap().value(QStringLiteral("id")).toLongLong();
    // Loads the season's episodes and hands them to the show's holder, so that there is an episode
    // to resume when the button is pressed.
    core::runTask(Holders::episode()->getEpisodeBySeason(seasonId, 101, 1));
    Holders::showDetails()->setEpisodeBySeason(Holders::episode()->episodeList());
    const auto resume = showState()->resumeEpisode();
    // Both the episode and its subtitle address are optional, and both are dereferenced below.
    ASSERT_TRUE(resume && resume->subtitle1);
    // Planted again because the steps above may have replaced the list. If watching did not set
    // the episode's own subtitles, this address would be the one handed over.
    Constant::subtitleUrls = {SubTitleModel{QStringLiteral("Other"), mediaUrl(QStringLiteral("/media/subtitle/es.srt"))}};
    showState()->watch();
    // The trailer, the title and now the episode make three players.
    ASSERT_TRUE(waitUntil([&] { return players == 3; }));
    ASSERT_FALSE(handed.isEmpty());
    EXPECT_EQ(handed.first().url, *resume->subtitle1);
}

TEST_F(DetailActions, TheRentButtonPaysAndReloadsOrShowsTheRental) {
    openVideo(3);  // rentable, not rented
    ASSERT_TRUE(waitLoaded());
    DetailPageState *s = state();
    EXPECT_EQ(s->rentButton(), QStringLiteral("rent"));
    EXPECT_EQ(s->rentLabel(), QStringLiteral("$124 for Rent"));
    Translations::instance().setLanguage(QStringLiteral("ar"));
    // In Arabic digits, the price set apart so that its symbol stays left of the amount.
    EXPECT_EQ(s->rentLabel(), QStringLiteral("استئجار بـ \u2066$١٢٤\u2069"));
    // Switched back so that the texts checked afterwards are in English again.
    Translations::instance().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(s->rentTag(), QStringLiteral("badge"));

    const int before = server().requestCount("content_detail");
    // Set before the tap: the checkout closes by itself with this result, as if the payment had
    // gone through. The page then has to fetch its details again, and no checkout is left on the
    // stack to close.
    pages->closeWith("AllPayment", true);
    s->tapRent();
    ASSERT_TRUE(waitOpened("AllPayment"));
    EXPECT_EQ(pages->opened.last().args.value(QStringLiteral("itemId")).toString(), QStringLiteral("3"));
    ASSERT_TRUE(waitUntil([&] { return server().requestCount("content_detail") == before + 1; }));
    closeTop();

    // Rented with a date: purchased, and the date it runs to.
    openVideo(9);
    ASSERT_TRUE(waitLoaded());
    // The first page was closed, so the pointer has to be taken anew from the page now open.
    s = state();
    EXPECT_EQ(s->rentButton(), QStringLiteral("purchased"));
    s->tapRent();
    settle(100);
    // Still the one checkout from the first title, so tapping a purchased button opened no second
    // one.
    EXPECT_EQ(openedCount("AllPayment"), 1);
    EXPECT_EQ(s->rentTag(), QStringLiteral("expiry"));
    EXPECT_TRUE(s->rentRunning());
    const QString expiry = *Holders::videoDetails()->contentDetailModel().result.first().rentExpiryDate;
    // The expected text is built from the date the server sent, with English month names whatever
    // the system's locale.
    EXPECT_EQ(s->rentExpiryText(), QLocale(QLocale::English).toString(QDate::fromString(expiry, Qt::ISODate),
                                                                       QStringLiteral("dd MMM, yyyy")));

    // Renting switched off hides the button from a kids profile only.
    Utils::storeServerSetting(QStringLiteral("rent_status"), QStringLiteral("0"));
    core::runTask(s->getData(true));
    EXPECT_EQ(s->rentButton(), QStringLiteral("purchased"));
    // No reload follows, so the button must take the profile into account when it is asked for.
    Constant::userIsKid = true;
    EXPECT_EQ(s->rentButton(), QString());
}

TEST_F(DetailActions, ARentalCountsUntilItsEndOnThePageInThePlayCheckAndForDownload) {
    // The backend still reports 15 as rented a day after its rental ended; 9 runs three more days;
    // 21 has no end date. Page, play check and download agree on each.
    const struct {
        qint64 id;
        const char *button;
        // The first flag says that an end date is known and still ahead, which is why it is false
        // for 21 although that title counts as rented. Download follows the rental itself and is
        // true there.
        bool running, download;
        const char *opens;
    } cases[] = {
        {15, "rent", false, false, "AllPayment"},
        {9, "purchased", true, true, "PlayerVideo"},
        {21, "purchased", false, true, "PlayerVideo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        openVideo(c.id);
        ASSERT_TRUE(waitLoaded());
        ContentVideoDetailsState *s = videoState();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->rentButton(), QString::fromLatin1(c.button));
        EXPECT_EQ(s->rentRunning(), c.running);
        EXPECT_EQ(s->downloadButton().value(QStringLiteral("shown")).toBool(), c.download);
        // Openings add up over the loop, so the checks compare with the counts before this round's
        // tap.
        const int payments = openedCount("AllPayment"), players = openedCount("PlayerVideo");
        // The checkout closes by itself without a payment. That is why only the player's branch
        // has a page of its own to close before the detail page goes.
        pages->closeWith("AllPayment", false);
        s->watch();
        ASSERT_TRUE(waitOpened(QString::fromLatin1(c.opens),
                               (QLatin1String(c.opens) == QLatin1String("AllPayment") ? payments : players) + 1));
        // Gives the wrong destination time to open as well, before its count is checked to be
        // unchanged.
        settle(100);
        if (QLatin1String(c.opens) == QLatin1String("AllPayment")) {
            EXPECT_EQ(openedCount("PlayerVideo"), players);
            EXPECT_EQ(pages->opened.last().args.value(QStringLiteral("itemId")).toString(), QString::number(c.id));
        } else {
            EXPECT_EQ(openedCount("AllPayment"), payments);
            // The rental also travels to the player as a flag, and there it must say rented.
            EXPECT_EQ(lastPlayed().rentBuy, 1);
            closeTop();
        }
        closeTop();
    }
    // The ended rental is offered again: its rent button opens the checkout.
    openVideo(15);
    ASSERT_TRUE(waitLoaded());
    const int payments = openedCount("AllPayment");
    state()->tapRent();
    ASSERT_TRUE(waitOpened("AllPayment", payments + 1));
}

TEST(RentEnd, TheRentedFlagHoldsUntilTheEndOfTheRental) {
    // Taken once, so all the offsets in the table start from the same moment. They are a minute or
    // more away from it, which leaves room for the time the test takes.
    const QDateTime now = QDateTime::currentDateTime();
    // The bare date is yesterday and not today, so the case holds whether a date is taken to end
    // at its first or its last moment. The rented flag of 0 stays 0 even with an end still ahead.
    const struct {
        qint64 rentBuy;
        QString expiry;
        qint64 now;
    } cases[] = {
        {1, now.addSecs(-60).toString(Qt::ISODate), 0},
        {1, now.addDays(-1).date().toString(Qt::ISODate), 0},
        {1, now.addSecs(-60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), 0},
        {1, now.addSecs(3600).toString(Qt::ISODate), 1},
        {1, QString(), 1},                 // no end given: as the backend reports it
        {1, QStringLiteral("soon"), 1},    // an end that cannot be read ends nothing
        {0, now.addSecs(3600).toString(Qt::ISODate), 0},
    };
    for (const auto &c : cases) EXPECT_EQ(Utils::rentBuyNow(c.rentBuy, c.expiry), c.now) << c.expiry.toStdString();
}

TEST_F(DetailActions, SignedOutRentOpensSignInAndReloadsWhateverHappened) {
    Constant::userID.reset();
    openVideo(3);
    ASSERT_TRUE(waitLoaded());
    const int before = server().requestCount("content_detail");
    // Sign-in closes by itself without success, and the details must be fetched again all the
    // same.
    pages->closeWith("LoginSocial", false);
    state()->tapRent();
    ASSERT_TRUE(waitOpened("LoginSocial"));
    ASSERT_TRUE(waitUntil([&] { return server().requestCount("content_detail") == before + 1; }));
    EXPECT_EQ(openedCount("AllPayment"), 0);
}

TEST(RentExpiry, ARentalRunsUntilItsMomentInLocalTime) {
    const QDateTime now = QDateTime::currentDateTime();
    // A missing or unreadable end means false here, while Utils::rentBuyNow above keeps the rented
    // flag for the same texts. This check says whether there is a running end date to show, not
    // whether the title is rented.
    const struct {
        QString expiry;
        bool running;
    } cases[] = {
        {QStringLiteral("2099-01-01 12:00:00"), true},
        {QStringLiteral("2099-01-01"), true},
        {now.addDays(-1).date().toString(Qt::ISODate), false},
        {now.addSecs(-60).toString(Qt::ISODate), false},
        {now.addSecs(3600).toString(Qt::ISODate), true},
        {QString(), false},
        {QStringLiteral("soon"), false},
    };
    for (const auto &c : cases) EXPECT_EQ(DetailPageState::checkExpiry(c.expiry), c.running) << c.expiry.toStdString();
}

TEST_F(DetailActions, TheMoreSheetSharesTheTitleAndOffersTheTrailerWhileStartOverShows) {
    // A little over a second is enough for the title to count as begun, so start over takes the
    // trailer's place on the page and the trailer moves into the sheet.
    watched(1, 0, 1, 1200);
    openVideo(1);
    ASSERT_TRUE(waitLoaded());
    // The sheet closes by itself with this entry chosen, so the tap leads straight on to sharing.
    pages->closeWith("DetailOptionsSheet", QStringLiteral("share"));
    state()->tapMore();
    ASSERT_TRUE(waitOpened("ShareSheet"));
    // The share sheet is the last route opened, so the options sheet that led to it is the one
    // before.
    const QVariantList entries = pages->opened.at(pages->opened.size() - 2).args.value("entries").toList();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].toMap().value("label"), QStringLiteral("share"));
    EXPECT_EQ(entries[1].toMap().value("label"), QStringLiteral("trailer"));
    EXPECT_EQ(pages->opened.last().args.value("title"), QStringLiteral("The Last Lighthouse"));
    closeTop();

    pages->closeWith("DetailOptionsSheet", QStringLiteral("trailer"));
    state()->tapMore();
    ASSERT_TRUE(waitOpened("PlayerVideo"));
    EXPECT_EQ(lastPlayed().playType, QStringLiteral("Trailer"));
    closeTop();
    closeTop();

    openVideo(4);  // never watched: the sheet only shares
    ASSERT_TRUE(waitLoaded());
    state()->tapMore();
    // The third sheet of this test, after the ones that led to sharing and to the trailer.
    ASSERT_TRUE(waitOpened("DetailOptionsSheet", 3));
    EXPECT_EQ(pages->opened.last().args.value("entries").toList().size(), 1);
}

TEST_F(DetailActions, AChannelOriginalShowPlaysItsTrailerWithoutEpisodes) {
    openVideo(152, 2, true, 5, 2);  // a show of video type 5: no episode list, a trailer button
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(state()->channelOriginal());
    EXPECT_TRUE(Holders::episode()->episodeList().isEmpty());
    state()->playTrailer();
    ASSERT_TRUE(waitOpened("PlayerVideo"));
    EXPECT_EQ(lastPlayed().playType, QStringLiteral("Trailer"));
    EXPECT_EQ(lastPlayed().videoUrl, *Holders::showDetails()->contentDetailModel().result.first().trailerUrl);
    // Watching needs an episode: without one nothing starts.
    closeTop();
    // Calls the play step directly and waits for it to finish, so the check does not depend on a
    // watch button being offered.
    core::runTask(showState()->openPlayer(detailplay::kShow));
    settle(100);
    // The one player is the trailer from above.
    EXPECT_EQ(openedCount("PlayerVideo"), 1);
}

namespace {
// The reads of one title's detail (or of its episodes) the stand-in received.
int readsOf(const char *word, const char *key, qint64 id) {
    int n = 0;
    for (const Json &body : bodies(word)) {
        // Bodies that do not name this id are passed over, as reading a missing key would fail.
        if (!body.contains(key)) continue;
        const Json &value = body[key];
        // The id may arrive as text or as a number, so "101" and 101 both count. The comparison
        // adds 1 for a match and 0 otherwise.
        n += (value.is_string() ? std::stoll(value.get<std::string>()) : value.get<long long>()) == id;
    }
    return n;
}
}  // namespace

// A link's page over a play: the player leaves with its place and the page the play started from
// comes back under the linked page. It must not read into the holders the page on top shares with
// it; it reads its own title once it is on top again.
TEST_F(DetailActions, APageCoveredWhenItsPlayEndsReadsItsTitleOnceOnTopAgain) {
    const struct {
        const char *name;
        bool show;
        qint64 played, linked;
    } cases[] = {{"video", false, 1, 9}, {"show", true, 101, 102}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.show ? openShow(c.played) : openVideo(c.played);
        ASSERT_TRUE(waitLoaded());
        // The page stays on the stack under the player and the linked page, so this pointer is
        // used until the end of the round.
        DetailPageState *played = state();
        const QString playedTitle = played->title();
        // A show needs an episode to resume before its watch button can start a player.
        if (c.show) {
            core::runTask(showState()->selectSeasonTask(0));
            ASSERT_GE(Holders::showDetails()->mCurrentEpiPos(), 0);
        }
        const int plays = openedCount("PlayerVideo");
        played->watch();
        ASSERT_TRUE(waitOpened("PlayerVideo", plays + 1));
        // Kept so that this very route can be closed later, when it is no longer on top and a
        // plain pop would close the linked page instead.
        const RouteInfo player = Navigator::instance().current();

        c.show ? openShow(c.linked) : openVideo(c.linked);
        // Without this the next wait could be met by the played page, which is already loaded.
        ASSERT_TRUE(waitUntil([&] { return state() != played; }));
        ASSERT_TRUE(waitLoaded());
        DetailPageState *linked = state();
        const QString linkedTitle = linked->title();
        // Different titles are needed to notice the played page writing into the holder that the
        // linked page shows.
        ASSERT_NE(linkedTitle, playedTitle);
        // Counted once the linked page has loaded, so any read of the played title from here on is
        // due to the player's leaving.
        const int detailReads = readsOf("content_detail", "video_id", c.played);
        const int episodeReads = readsOf("get_video_by_season_id", "show_id", c.played);
        // The covered player leaves with its place posted.
        ASSERT_TRUE(Navigator::instance().closeRoute(player, true));
        // Leaves time for a read that must not happen before the counts are compared.
        settle(400);
        EXPECT_EQ(readsOf("content_detail", "video_id", c.played), detailReads);
        EXPECT_EQ(readsOf("get_video_by_season_id", "show_id", c.played), episodeReads);
        EXPECT_EQ(linked->viewState(), DetailPageState::ViewState::Page);
        EXPECT_EQ(linked->title(), linkedTitle);
        // The cast gives both branches a common type, since the two holders are different classes
        // behind one base.
        const DetailHolder *holder = c.show ? static_cast<DetailHolder *>(Holders::showDetails()) : Holders::videoDetails();
        EXPECT_FALSE(holder->loading());

        // Back: the played title reads its own detail, now with the place the play left.
        closeTop();
        // The same object is back on top, so the page was kept and not built anew.
        ASSERT_EQ(state(), played);
        EXPECT_TRUE(waitUntil([&] { return readsOf("content_detail", "video_id", c.played) > detailReads; }));
        EXPECT_TRUE(waitUntil([&] { return played->viewState() == DetailPageState::ViewState::Page && played->title() == playedTitle; }));
        // A show has to read its episodes again too, because the place left by the play belongs to
        // one of them.
        if (c.show)
            EXPECT_TRUE(waitUntil([&] { return readsOf("get_video_by_season_id", "show_id", c.played) > episodeReads; }));
        // Closes the played page, so the next case starts from the same stack as this one did.
        closeTop();
    }
}

#include <QPointer>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QtTest/QTest>

#include "core/clock.h"
#include "core/task.h"
#include "navigation/navigationutils.h"
#include "provider/episodeprovider.h"
#include "provider/holders.h"
#include "provider/showdetailsprovider.h"
#include "provider/videobyidprovider.h"
#include "provider/videodetailsprovider.h"
#include "provider/viewallprovider.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "utils/navigator.h"
#include "utils/sessionutils.h"
#include "webservice/apiservice.h"

using namespace detailstest;
using namespace std::chrono_literals;
using ViewState = DetailPageState::ViewState;

namespace {

class DetailState : public DetailsFixture {};

// The viewer stopped a minute into episode 1008, the third of show 101's second season.
void stopIn1008() {
    core::runTask([]() -> QCoro::Task<> {
        ApiService api;
        co_await api.addContinueWatching(QStringLiteral("101"), QStringLiteral("1008"), QStringLiteral("2"),
                                         QStringLiteral("0"), QStringLiteral("60000"));
    }());
}

int detailRequests() { return server().requestCount("content_detail"); }

// A number the client may send as text or as a number.
long long num(const Json &value) {
    return value.is_string() ? std::stoll(value.get<std::string>()) : value.get<long long>();
}

}  // namespace

TEST_F(DetailState, VideoShowsTheSeededTitleWithItsDirectorsAndSubtitles) {
    openVideo(1);
    ASSERT_TRUE(waitLoaded());
    DetailPageState *s = state();
    ASSERT_EQ(s->viewState(), ViewState::Page);

    const auto detail = bodies("content_detail");
    ASSERT_EQ(detail.size(), 1u);
    EXPECT_EQ(num(detail[0]["video_id"]), 1);
    EXPECT_EQ(num(detail[0]["type_id"]), 1);
    EXPECT_EQ(num(detail[0]["video_type"]), 1);
    ASSERT_EQ(server().requestCount("get_releted_content"), 1);

    const contentdetailmodel::Result record = Holders::videoDetails()->contentDetailModel().result.first();
    EXPECT_EQ(s->title(), QStringLiteral("The Last Lighthouse"));
    EXPECT_EQ(s->infoParts(), (QStringList{QStringLiteral("2016"), Utils::convertTimeToText(*record.videoDuration)}));
    EXPECT_EQ(s->categoryLine(), QString(*record.categoryName).replace(QStringLiteral(","), QStringLiteral(" |")));
    EXPECT_EQ(s->languageLine(), *record.languageName);
    EXPECT_TRUE(s->descriptionHtml().contains(QStringLiteral("https://velmora.example/lighthouse")));
    EXPECT_EQ(s->posterUrl(), *record.landscape);
    EXPECT_TRUE(s->releaseDateText().isEmpty());  // only titles of video type 5

    // Cast in the backend's order; of the two directors only the one typed exactly "Director".
    const QVariantList cast = s->cast();
    ASSERT_EQ(cast.size(), record.cast.size());
    EXPECT_EQ(cast.last().toMap().value(QStringLiteral("name")), QStringLiteral("Marta Quill"));
    ASSERT_TRUE(s->directorList().has_value());
    ASSERT_EQ(s->directorList()->size(), 1);
    EXPECT_EQ(s->directorList()->first().name, QStringLiteral("Samuel Achebe"));
    EXPECT_EQ(s->director().value(QStringLiteral("name")), QStringLiteral("Samuel Achebe"));

    EXPECT_FALSE(s->related().isEmpty());
    EXPECT_EQ(s->related().size(), Holders::videoDetails()->relatedContentModel().result.size());
    EXPECT_EQ(s->rentStatus(), QStringLiteral("1"));
    ASSERT_EQ(Constant::subtitleUrls.size(), 2);
    EXPECT_EQ(Constant::subtitleUrls.first().label, QStringLiteral("English"));
}

TEST_F(DetailState, TheSameTitleAgainServesTheHeldDetailAndReloadsRelated) {
    openVideo(4);
    ASSERT_TRUE(waitLoaded());
    closeTop();
    openVideo(4);
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(state()->viewState(), ViewState::Page);
    EXPECT_EQ(detailRequests(), 1);
    // The held detail shows at once; the related titles are asked for again.
    EXPECT_TRUE(waitUntil([&] { return server().requestCount("get_releted_content") == 2; }));

    // Pull-to-refresh always asks for both.
    core::ManualClock clock;
    core::Clock::install(&clock);
    state()->refresh();
    EXPECT_TRUE(state()->refreshing());
    clock.advance(DetailPageState::kRefreshDelay);
    EXPECT_FALSE(state()->refreshing());
    EXPECT_TRUE(Holders::videoDetails()->loading());
    core::Clock::install(nullptr);
    ASSERT_TRUE(waitUntil([&] { return detailRequests() == 2 && state()->viewState() == ViewState::Page; }));
    EXPECT_EQ(server().requestCount("get_releted_content"), 3);
}

TEST_F(DetailState, AFailedDetailShowsTheEmptyStateNotTheTitleOpenedBefore) {
    openVideo(3);
    ASSERT_TRUE(waitLoaded());
    closeTop();
    server().setFault("content_detail", standin::Fault::Http500);
    openVideo(4);
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(state()->viewState(), ViewState::Empty);
    EXPECT_FALSE(Holders::videoDetails()->loading());
    EXPECT_TRUE(state()->title().isEmpty());
    EXPECT_TRUE(state()->cast().isEmpty());
    EXPECT_TRUE(state()->related().isEmpty());
    EXPECT_TRUE(trailers.size() == 1);  // title 3's only

    // Pull-to-refresh retries.
    server().clearFaults();
    state()->refresh();
    ASSERT_TRUE(waitUntil([&] { return state()->viewState() == ViewState::Page; }, 5000));
    EXPECT_EQ(state()->title(), QStringLiteral("Midnight Orchard"));
}

TEST_F(DetailState, ANonSuccessStatusShowsTheEmptyState) {
    server().setFault("content_detail", standin::Fault::Status400Envelope);
    openShow(101);
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(state()->viewState(), ViewState::Empty);
    EXPECT_TRUE(trailers.isEmpty());
}

TEST_F(DetailState, TheLaterTitleWinsWhenTheEarlierReplyArrivesLast) {
    server().setFault("content_detail", standin::Fault::delay(600).onlyTimes(1));
    openVideo(3);
    ASSERT_TRUE(waitUntil([&] { return detailRequests() == 1 && state(); }));
    // Title 3's related row opens title 4 in its place while title 3's detail is on its way.
    core::spawn(Utils::openDetailsWithReplace(state(), QString(), 0, 1, 4, 1), "test replace");
    ASSERT_TRUE(waitUntil([&] { return detailRequests() == 2; }));
    ASSERT_TRUE(waitLoaded());
    settle(900);  // title 3's reply has arrived by now
    ASSERT_EQ(Navigator::instance().depth(), 2);
    EXPECT_EQ(state()->videoId(), 4);
    EXPECT_EQ(state()->viewState(), ViewState::Page);
    EXPECT_EQ(state()->title(), QStringLiteral("Midnight Orchard"));
    EXPECT_EQ(Holders::videoDetails()->contentDetailModel().result.first().id, 4);
}

TEST_F(DetailState, ReleaseDatesTheParserRejectsLeaveTheYearOut) {
    struct Case {
        const char *text;
        QDate date;
    };
    const Case cases[] = {
        {"2021-03-04", QDate(2021, 3, 4)},
        {"2021-03-04 10:20:30", QDate(2021, 3, 4)},
        {"2021-03-04T10:20:30.000000Z", QDate(2021, 3, 4)},
        {" 2021-03-04 ", QDate(2021, 3, 4)},
        {"", QDate()},
        {"04/03/2021", QDate()},
        {"2021-13-40", QDate()},
        {"soon", QDate()},
    };
    for (const Case &c : cases) EXPECT_EQ(DetailPageState::parseReleaseDate(QString::fromLatin1(c.text)), c.date) << c.text;
}

TEST_F(DetailState, AChannelOriginalShowsItsReleaseDateLine) {
    openVideo(151, 1, true, 5, 1);
    ASSERT_TRUE(waitLoaded());
    ASSERT_EQ(state()->viewState(), ViewState::Page);
    EXPECT_TRUE(state()->channelOriginal());
    const QDate date = DetailPageState::parseReleaseDate(*Holders::videoDetails()->contentDetailModel().result.first().releaseDate);
    EXPECT_EQ(state()->releaseDateText(),
              QLocale(QLocale::English).toString(date, QStringLiteral("dd MMM, yyyy")));
}

TEST_F(DetailState, OnlyWebLinksOfTheDescriptionLeaveTheApplication) {
    openVideo(1);
    ASSERT_TRUE(waitLoaded());
    state()->openLink(QStringLiteral("javascript:alert(document.cookie)"));
    state()->openLink(QStringLiteral("file:///etc/passwd"));
    state()->openLink(QString());
    state()->openLink(QStringLiteral("https://velmora.example/lighthouse"));
    ASSERT_EQ(launcher->opened.size(), 1);
    EXPECT_EQ(launcher->opened.first(), QUrl(QStringLiteral("https://velmora.example/lighthouse")));
    EXPECT_EQ(Navigator::instance().depth(), 2);
}

TEST_F(DetailState, CastDirectorRelatedAndViewAllOpenTheirPages) {
    openShow(101);
    ASSERT_TRUE(waitLoaded());
    const auto opened = [&](const char *name) {
        QList<testsupport::StubPages::Opening> out;
        for (const auto &o : stubs->opened)
            if (o.name == QLatin1String(name)) out.append(o);
        return out;
    };
    DetailPageState *s = state();
    const QVariantMap person = s->cast().first().toMap();
    s->openPerson(person.value(QStringLiteral("id")).toLongLong(), person.value(QStringLiteral("name")).toString());
    ASSERT_TRUE(waitUntil([&] { return opened("ContentByID").size() == 1; }));
    const QVariantMap args = opened("ContentByID")[0].args;
    EXPECT_EQ(args.value(QStringLiteral("layoutType")), QStringLiteral("ByCast"));
    EXPECT_EQ(args.value(QStringLiteral("itemId")).toLongLong(), person.value(QStringLiteral("id")).toLongLong());
    EXPECT_EQ(args.value(QStringLiteral("title")), person.value(QStringLiteral("name")));
    EXPECT_TRUE(Holders::videoByID()->loading());
    closeTop();

    s = state();
    s->openDirector();  // the show's director passes the ad gate first, which lets it through
    ASSERT_TRUE(waitUntil([&] { return opened("ContentByID").size() == 2; }));
    EXPECT_EQ(opened("ContentByID")[1].args.value(QStringLiteral("title")), QStringLiteral("Elena Varga"));
    closeTop();

    s = state();
    s->openViewAll();
    ASSERT_TRUE(waitUntil([&] { return opened("ViewAll").size() == 1; }));
    const QVariantMap viewAll = opened("ViewAll")[0].args;
    EXPECT_EQ(viewAll.value(QStringLiteral("title")), QStringLiteral("customer_also_watch"));
    EXPECT_EQ(viewAll.value(QStringLiteral("videoId")).toLongLong(), 101);
    EXPECT_EQ(viewAll.value(QStringLiteral("videoType")).toLongLong(), 2);
    EXPECT_TRUE(Holders::viewAll()->loading());
    closeTop();

    // A related title takes this page's place.
    s = state();
    const QVariantMap first = s->related().first().toMap();
    s->openRelated(0);
    ASSERT_TRUE(waitUntil([&] { return state() && state()->videoId() == first.value(QStringLiteral("id")).toLongLong(); }));
    EXPECT_EQ(Navigator::instance().depth(), 2);
}

TEST_F(DetailState, ASeasonSwitchLoadsItsEpisodesAndTheResumeIndexFollows) {
    // Episode 1008 is the third of season 12 (the show's second); the viewer stopped in it.
    stopIn1008();
    openShow(101);
    ASSERT_TRUE(waitLoaded());
    ContentShowDetailsState *s = showState();
    ASSERT_EQ(s->seasons().size(), 3);
    EXPECT_EQ(s->seasons()[1].toMap().value(QStringLiteral("name")), QStringLiteral("Season 2"));
    EXPECT_EQ(s->seasonPos(), 0);

    core::runTask(s->selectSeasonTask(1));
    const auto requests = bodies("get_video_by_season_id");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(num(requests.back()["season_id"]), 12);
    EXPECT_EQ(num(requests.back()["show_id"]), 101);
    EXPECT_EQ(s->seasonPos(), 1);
    const auto &episodes = Holders::episode()->episodeList();
    ASSERT_EQ(episodes.size(), 5);
    EXPECT_EQ(episodes.first().id, 1006);
    // The show holder has the new season's episodes and resumes the one stopped part-way.
    EXPECT_EQ(Holders::showDetails()->episodeList().size(), 5);
    EXPECT_EQ(Holders::showDetails()->mCurrentEpiPos(), 2);
    ASSERT_TRUE(s->resumeEpisode().has_value());
    EXPECT_EQ(s->resumeEpisode()->id, 1008);
    EXPECT_FALSE(Constant::subtitleUrls.isEmpty());

    // The information line and premium tag follow at the next redraw.
    s->redraw();
    EXPECT_EQ(s->infoParts().size(), 2);
    EXPECT_EQ(s->infoParts().last(), Utils::convertTimeToText(*episodes.at(2).videoDuration));
}

// A show page closed while a season's episodes are on their way, whose reply lands after the
// route has gone but before the page is destroyed: the show holder and the subtitle list stay as
// they were for the page now shown.
TEST_F(DetailState, EpisodesLandingOnAClosedShowPageChangeNothingShared) {
    // The viewer stopped in episode 1008, of the show's second season: that season has an
    // episode to resume, whose subtitles a page that still shows would take.
    stopIn1008();
    openShow(101);
    ASSERT_TRUE(waitLoaded());
    QPointer<ContentShowDetailsState> s = showState();
    QPointer<QQuickItem> page = Navigator::instance().currentPage();
    Holders::showDetails()->setEpisodeBySeason({});
    Constant::subtitleUrls.clear();

    s->selectSeason(1);
    Navigator::instance().pop();
    // The page outlives its route until the event loop deletes it: here for as long as the test
    // needs, so the reply surely lands in between.
    s->setParent(nullptr);
    QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
    const auto dropState = qScopeGuard([&] { delete s.data(); });
    ASSERT_TRUE(waitUntil([&] { return page.isNull(); }));
    ASSERT_TRUE(waitUntil([] {
        const auto &episodes = Holders::episode()->episodeList();
        return !Holders::episode()->loading() && !episodes.isEmpty() && episodes.first().id == 1006;
    }));
    settle(100);
    EXPECT_TRUE(Holders::showDetails()->episodeList().isEmpty());
    EXPECT_EQ(Holders::showDetails()->mCurrentEpiPos(), -1);
    EXPECT_TRUE(Constant::subtitleUrls.isEmpty());
}

TEST_F(DetailState, ClosingClearsTheShowHoldersButNotAVideosDetail) {
    openShow(101);
    ASSERT_TRUE(waitLoaded());
    core::runTask(showState()->selectSeasonTask(2));
    EXPECT_EQ(Holders::showDetails()->seasonPos(), 2);
    closeTop();
    EXPECT_EQ(Holders::showDetails()->seasonPos(), 0);
    EXPECT_EQ(Holders::showDetails()->mCurrentEpiPos(), -1);

    openVideo(4);
    ASSERT_TRUE(waitLoaded());
    closeTop();
    // No download reached its end: the details stay held for the same title.
    EXPECT_EQ(Holders::videoDetails()->contentDetailModel().result.first().id, 4);
    openVideo(4);
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(server().requestCount("content_detail"), 2);  // show 101 and video 4 once each
}

TEST_F(DetailState, BackToATitleAfterAnotherOfTheSameKindShowsItWhole) {
    // A video over a video (the way a cast list leads from one title to another), then a show
    // over a show.
    const struct {
        const char *name;
        bool show;
        qint64 first, second;
    } cases[] = {{"videos", false, 4, 1}, {"shows", true, 101, 102}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.show ? openShow(c.first) : openVideo(c.first);
        ASSERT_TRUE(waitLoaded());
        DetailPageState *first = state();
        const QVariantList cast = first->cast();
        ASSERT_FALSE(cast.isEmpty());
        const QString title = first->title();
        c.show ? openShow(c.second) : openVideo(c.second);
        ASSERT_TRUE(waitUntil([&] { return state() != first; }));
        ASSERT_TRUE(waitLoaded());
        ASSERT_NE(state()->title(), title);
        closeTop();
        ASSERT_EQ(state(), first);
        ASSERT_TRUE(waitUntil([&] { return first->viewState() == ViewState::Page && first->cast() == cast; }));
        EXPECT_EQ(first->title(), title);
        EXPECT_FALSE(first->related().isEmpty());
        if (c.show) {
            EXPECT_FALSE(showState()->seasons().isEmpty());
            ASSERT_TRUE(waitUntil([] { return !Holders::episode()->episodeList().isEmpty(); }));
            EXPECT_GE(Holders::showDetails()->mCurrentEpiPos(), 0);
        }
        closeTop();
    }
}

TEST_F(DetailState, ThePremiumTagFollowsTheVideoOrTheShowsResumeEpisode) {
    openVideo(4);  // premium
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(state()->premiumTag());
    closeTop();
    openVideo(1);  // free
    ASSERT_TRUE(waitLoaded());
    EXPECT_FALSE(state()->premiumTag());
    closeTop();
    // A premium show before its episodes have loaded: no episode to resume, no tag, the year alone.
    openShow(102);
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(Holders::showDetails()->contentDetailModel().result.first().isPremium, 1);
    EXPECT_FALSE(state()->premiumTag());
    EXPECT_EQ(state()->infoParts().size(), 1);
    // Its second episode is premium (only the first of the first season is free).
    core::runTask(showState()->selectSeasonTask(0));
    Holders::showDetails()->setCurrentEpiPos(1);
    state()->redraw();
    EXPECT_TRUE(state()->premiumTag());
}

// A page whose read another read of the shared holder superseded reads again, instead of waiting
// for a reply that will never be its own.
TEST_F(DetailState, APageWhoseReadWasSupersededReadsAgain) {
    server().setFault("content_detail", standin::Fault::delay(600).onlyTimes(1));
    openVideo(4);
    ASSERT_TRUE(waitUntil([&] { return detailRequests() == 1 && state(); }));
    DetailPageState *page = state();
    // Another read of the holder (a page below that was not told to wait) while this one is on its way.
    core::spawn(Holders::videoDetails()->getContentDetails(1, 1, 1, 0, true), "another read");
    ASSERT_TRUE(waitUntil([&] { return detailRequests() >= 3; }));
    EXPECT_TRUE(waitUntil([&] { return page->viewState() == ViewState::Page; }));
    EXPECT_EQ(page->title(), QStringLiteral("Midnight Orchard"));
    settle(800);  // every reply has landed
    EXPECT_EQ(page->viewState(), ViewState::Page);
    EXPECT_EQ(Holders::videoDetails()->lastIds()->videoId, 4);
}

// Back to a title while the title left was still loading into the shared holder (its read on its
// way, or only its loading flag raised): the page back on top reads its own title again rather
// than keep what another title's reply, or none, leaves it.
TEST_F(DetailState, BackWhileTheTitleLeftStillLoadsReadsTheOwnTitleAgain) {
    for (const bool readSent : {true, false}) {
        SCOPED_TRACE(readSent ? "read on its way" : "before its read");
        openVideo(1);
        ASSERT_TRUE(waitLoaded());
        DetailPageState *first = state();
        const QString title = first->title();
        const int before = detailRequests();
        server().setFault("content_detail", standin::Fault::delay(600).onlyTimes(1));
        openVideo(4);
        ASSERT_TRUE(waitUntil([&] { return state() != first && Holders::videoDetails()->loading(); }));
        if (readSent) ASSERT_TRUE(waitUntil([&] { return detailRequests() == before + 1; }));
        closeTop();
        ASSERT_EQ(state(), first);
        settle(900);  // title 4's reply has arrived by now
        EXPECT_TRUE(waitUntil([&] {
            const auto &held = Holders::videoDetails()->lastIds();
            return held && held->videoId == 1 && first->viewState() == ViewState::Page;
        }));
        EXPECT_EQ(first->title(), title);
        // What follows the held record live is this title's again.
        EXPECT_TRUE(waitUntil([&] { return !first->cast().isEmpty() && !first->related().isEmpty(); }));
        closeTop();
        server().clearFaults();
    }
}

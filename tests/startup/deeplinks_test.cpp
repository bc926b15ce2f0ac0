// Links to titles: how a path is read, and what the running client opens, at once once its main
// frame is in place.
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QtTest/QTest>
#include <QSignalSpy>

#include "main/deeplinks.h"
#include "pages/details/detailpagestate.h"
#include "platform/applinks.h"
#include "platform/platformservices.h"
#include "routes/webrouter.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/sharedpre.h"

using namespace startuptest;
using namespace std::chrono_literals;

namespace {

TEST(LinkPaths, AreReadStrictly) {
    const struct {
        const char *link;
        std::optional<LinkPath> path;
    } cases[] = {
        {"velmora://open/details/1/3/42", LinkPath{"details", 1, 3, 42, 0}},
        {"https://share.example/details/5/3/42/2", LinkPath{"details", 5, 3, 42, 2}},
        {"velmora://other-host/clips/8/0/17/1/extra/9", LinkPath{"clips", 8, 0, 17, 1}},
        {"velmora://open/details/1/3/42?x=1#y", LinkPath{"details", 1, 3, 42, 0}},
        {"velmora://open/details/1/3/9223372036854775807", LinkPath{"details", 1, 3, 9223372036854775807, 0}},
        {"velmora://open/details/1/3", std::nullopt},
        {"velmora://open/details/x/3/42", std::nullopt},
        {"velmora://open/details/1/3/0x2a", std::nullopt},
        {"velmora://open/details/1/3/ 42", std::nullopt},
        {"velmora://open/details/1/3/12345678901234567890", std::nullopt},
        {"velmora://open/details/1/3/9223372036854775808", std::nullopt},
        {"velmora://open/details/1/3/42/", std::nullopt},
        {"velmora://open/details//3/42", std::nullopt},
        {"velmora://open/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(parseLinkPath(QString::fromLatin1(c.link)), c.path);
    }
    EXPECT_EQ(parseLinkPath(QStringLiteral("velmora://open/details/1/3/42/") + QString(3000, QLatin1Char('1'))),
              std::nullopt);
}

class Links : public StartupTest {
protected:
    void deliver(const QString &link) { platform::PlatformServices::appLinks().deliver(link); }
};

TEST_F(Links, EachTitleLinkOpensItsPageAtOnceInARunningWindowAndTheOthersSayWhy) {
    // The share routine's links are of the service's own host.
    const QString share = QStringLiteral("https://") + Constant::deeplinkDomain();
    const struct {
        QString link;
        const char *page;  // nullptr: the page that says why opens instead
        QVariantMap args;
        bool videoOpen;
        const char *why = "";
    } cases[] = {
        {"velmora://open/details/1/3/42", "ContentVideoDetails",
         {{"videoId", 42}, {"subVideoType", 0}, {"videoType", 1}, {"typeId", 3}}, true},
        {"velmora://open/details/5/3/42/2", "ContentShowDetails",
         {{"videoId", 42}, {"subVideoType", 2}, {"videoType", 5}, {"typeId", 3}}, false},
        {share + "/details/5/3/42/1", "ContentVideoDetails",
         {{"videoId", 42}, {"subVideoType", 1}, {"videoType", 5}, {"typeId", 3}}, true},
        {"VELMORA://open/details/1/3/42", "ContentVideoDetails", {{"videoId", 42}}, true},
        {"velmora://open/clips/8/0/17", "Clips", {{"clipId", 17}, {"fromPage", QString()}}, false},
        {"velmora://open/details/1/3", nullptr, {}, false, "needs a page word and three whole numbers"},
        {"velmora://open/details/one/3/42", nullptr, {}, false, "\"one\" in its path is not a whole number"},
        {"velmora://open/details/1/3/12345678901234567890", nullptr, {}, false, "is not a whole number"},
        {"velmora://open/details/5/3/42", nullptr, {}, false, "no page for video type 5 with sub-video type 0"},
        {"velmora://open/details/4/3/42", nullptr, {}, false, "no page for video type 4"},
        {"velmora://open/bogus/1/3/42", nullptr, {}, false, "There is no page \"bogus\" for links"},
        {"velmora://open/DETAILS/1/3/42", nullptr, {}, false, "\"DETAILS\" should be \"details\""},
        {"https://evil.example/details/1/3/42", nullptr, {}, false, "not those of evil.example"},
        {"ftp://" + Constant::deeplinkDomain() + "/details/1/3/42", nullptr, {}, false, "not ftp: links"},
        // After all of those, a valid link still opens.
        {"velmora://open/details/2/3/7", "ContentShowDetails",
         {{"videoId", 7}, {"subVideoType", 0}, {"videoType", 2}, {"typeId", 3}}, false},
    };
    storeSeen();
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        services->events.clear();
        // Whether it opens, the window can tell whoever handed the link over at once.
        const QString refusal = DeepLinks::refusal(c.link);
        EXPECT_EQ(refusal.isEmpty(), c.page != nullptr) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.why))) << refusal.toStdString();
        deliver(c.link);
        // The main frame is in place: no time passes before the page opens.
        const QString page = c.page ? QString::fromLatin1(c.page) : QStringLiteral("WebErrorPage");
        ASSERT_TRUE(waitFor([&] { return top() == page; })) << routes().join(QLatin1Char(' ')).toStdString();
        const QVariantMap opened = Navigator::instance().routes().last().arguments;
        if (!c.page) EXPECT_EQ(opened.value(QStringLiteral("error")).toString(), refusal);
        for (auto it = c.args.begin(); it != c.args.end(); ++it)
            EXPECT_EQ(opened.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
        EXPECT_EQ(services->events.contains(QStringLiteral("video_open")), c.videoOpen);
        Navigator::instance().pop();
        ASSERT_TRUE(waitFor([] { return top() == QStringLiteral("Bottombar"); }));
    }
}

// Whoever handed a link over hears what became of it: a title once the backend has said whether
// it has it for this viewer, a link it cannot read at once; what of a link was not read is said.
TEST_F(Links, WhoeverHandedALinkOverHearsWhatBecameOfIt) {
    using Outcome = platform::AppLinks::Outcome;
    const struct {
        const char *link;
        Outcome outcome;
        const char *words;
        const char *page;
    } cases[] = {
        {"velmora://open/details/1/3/42", Outcome::Opened, "", "ContentVideoDetails"},
        {"velmora://open/details/1/3/99999", Outcome::Refused, "This title is not available.", "ContentVideoDetails"},
        {"velmora://open/details/1/3/-5", Outcome::Refused, "This title is not available.", "ContentVideoDetails"},
        {"velmora://open/details/2/3/99999", Outcome::Refused, "This title is not available.", "ContentShowDetails"},
        {"velmora://open/details/1/3/abc", Outcome::Refused, "\"abc\" in its path is not a whole number", "WebErrorPage"},
        {"velmora://open/details/1/3/42?utm=x#top", Outcome::Opened,
         "its query \"?utm=x\" and its fragment \"#top\" were not read", "ContentVideoDetails"},
        {"/details/1/3/99999", Outcome::Refused, "This title is not available.", "ContentVideoDetails"},
        {"/bycategory/2", Outcome::Refused, "start Velmora with --router to open /bycategory/2", "WebErrorPage"},
    };
    storeSeen();
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    platform::AppLinks &links = platform::PlatformServices::appLinks();
    QSignalSpy settled(&links, &platform::AppLinks::linkSettled);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        settled.clear();
        const platform::AppLinks::Ticket ticket = links.deliver(QString::fromLatin1(c.link));
        ASSERT_TRUE(waitFor([&] { return !settled.isEmpty(); }));
        ASSERT_EQ(settled.size(), 1);
        EXPECT_EQ(settled.at(0).at(0).toULongLong(), ticket);
        EXPECT_EQ(settled.at(0).at(1).value<Outcome>(), c.outcome);
        EXPECT_TRUE(settled.at(0).at(2).toString().contains(QString::fromUtf8(c.words)))
            << settled.at(0).at(2).toString().toStdString();
        // The window shows the same: the title's page (which says when it has no such title), or
        // the page with the reason.
        ASSERT_TRUE(waitFor([&] { return top() == QString::fromLatin1(c.page); })) << routes().join(' ').toStdString();
        auto *title = findState<DetailPageState>();
        if (title && c.outcome == Outcome::Refused) {
            ASSERT_TRUE(waitFor([&] { return title->viewState() == DetailPageState::ViewState::Empty; }));
            EXPECT_EQ(title->emptyTitleKey(), QStringLiteral("title_not_available"));
        }
        Navigator::instance().pop();
        ASSERT_TRUE(waitFor([] { return top() == QStringLiteral("Bottombar"); }));
    }
}

// A kids profile is not given a title outside it, and says so to whoever handed the link over;
// a backend that fails or does not answer leaves the title's page open, and that is what is said.
TEST_F(Links, TheKidsProfileAndABackendThatFailsOrHangsAreSaidAsSuch) {
    using Outcome = platform::AppLinks::Outcome;
    storeSession(QStringLiteral("1"));
    registerDevice(QStringLiteral("desk-stable-1"));
    SharedPre().saveBool(QStringLiteral("USER_IS_KID"), true);
    storeSeen();
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    ASSERT_EQ(Constant::userIsKid, std::optional<bool>(true));
    platform::AppLinks &links = platform::PlatformServices::appLinks();
    QSignalSpy settled(&links, &platform::AppLinks::linkSettled);
    const auto outcomeOf = [&](const QString &link) {
        settled.clear();
        links.deliver(link);
        return waitFor([&] { return !settled.isEmpty(); });
    };
    // Title 1 is a film for grown-ups.
    ASSERT_TRUE(outcomeOf(QStringLiteral("velmora://open/details/1/1/1")));
    EXPECT_EQ(settled.at(0).at(1).value<Outcome>(), Outcome::Refused);
    EXPECT_EQ(settled.at(0).at(2).toString(), QStringLiteral("This title is not available in the kids profile."));
    Navigator::instance().pop();
    ASSERT_TRUE(waitFor([] { return top() == QStringLiteral("Bottombar"); }));

    server().setFault("content_detail", standin::Fault::Http500);
    ASSERT_TRUE(outcomeOf(QStringLiteral("velmora://open/details/1/1/2")));
    EXPECT_EQ(settled.at(0).at(1).value<Outcome>(), Outcome::Unconfirmed);
    EXPECT_TRUE(settled.at(0).at(2).toString().contains(QStringLiteral("could not be reached")));
    Navigator::instance().pop();
    ASSERT_TRUE(waitFor([] { return top() == QStringLiteral("Bottombar"); }));

    // Held: the page is open with its placeholder; the answer comes when the wait for it ends.
    server().setFault("content_detail", standin::Fault::NoAnswer);
    settled.clear();
    links.deliver(QStringLiteral("velmora://open/details/1/1/3"));
    ASSERT_TRUE(waitFor([] { return top() == QStringLiteral("ContentVideoDetails"); }));
    advance(DeepLinks::kAnswerWithin - 500ms);
    EXPECT_TRUE(settled.isEmpty());
    ASSERT_TRUE(advanceUntil([&] { return !settled.isEmpty(); }, 1000ms));
    EXPECT_EQ(settled.at(0).at(1).value<Outcome>(), Outcome::Unconfirmed);
    EXPECT_TRUE(settled.at(0).at(2).toString().contains(QStringLiteral("has not said yet")));
    server().clearFaults();
}

// In the browser layout a link opens that layout's own pages: a title at its address, and a link
// it cannot take the page that says why; never the desktop layout's title page.
TEST_F(Links, InTheBrowserLayoutALinkOpensOnlyThatLayoutsPages) {
    storeSeen();
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    WebRouter::instance().enable(QStringLiteral("/"));
    const auto leave = qScopeGuard([] { WebRouter::instance().reset(); });
    const struct {
        const char *link;
        const char *page;
    } cases[] = {
        {"velmora://open/bogus/1/1/7", "WebErrorPage"},
        {"velmora://open/DETAILS/1/1/7", "WebErrorPage"},
        {"velmora://open/details/1/1/7", "WebContentVideoDetails"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        deliver(QString::fromLatin1(c.link));
        ASSERT_TRUE(waitFor([&] { return top() == QString::fromLatin1(c.page); })) << routes().join(' ').toStdString();
        QTest::qWait(200);
        EXPECT_FALSE(routes().contains(QStringLiteral("ContentVideoDetails"))) << routes().join(' ').toStdString();
    }
}

TEST_F(Links, ALinkThatCameBeforeTheClientListenedOpensOnceTheSplashHasHandedOver) {
    // The link the program was started with.
    deliver(QStringLiteral("velmora://open/details/1/3/42"));
    storeSeen();
    launch();
    ASSERT_TRUE(waitFor([this] { return appState() && appState()->property("startupDone").toBool(); }));
    // Never over the splash; no later than the main frame asks for.
    ASSERT_TRUE(advanceUntil([] { return routes().contains(QStringLiteral("ContentVideoDetails")) ||
                                         !routes().contains(QStringLiteral("Splash")); },
                             8000ms));
    ASSERT_TRUE(waitFor([] { return top() == QStringLiteral("ContentVideoDetails"); }));
    EXPECT_EQ(routes(), (QStringList{QStringLiteral("Bottombar"), QStringLiteral("ContentVideoDetails")}));
}

// Addresses of the browser layout handed to a window of the desktop layout: a title's opens as
// its link; any other shows why it cannot (never nothing).
TEST_F(Links, AnAddressOpensItsTitleOrSaysWhyItCannot) {
    storeSeen();
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    EXPECT_TRUE(DeepLinks::refusal(QStringLiteral("/details/1/3/42")).isEmpty());
    deliver(QStringLiteral("/details/1/3/42"));
    ASSERT_TRUE(waitFor([] { return top() == QStringLiteral("ContentVideoDetails"); }));
    Navigator::instance().pop();
    ASSERT_TRUE(waitFor([] { return top() == QStringLiteral("Bottombar"); }));

    const QString refused = DeepLinks::refusal(QStringLiteral("/sections/3/1"));
    EXPECT_TRUE(refused.contains(QStringLiteral("--router"))) << refused.toStdString();
    deliver(QStringLiteral("/sections/3/1"));
    ASSERT_TRUE(waitFor([] { return top() == QStringLiteral("WebErrorPage"); }));
    EXPECT_EQ(Navigator::instance().routes().last().arguments.value(QStringLiteral("error")).toString(), refused);
}

}  // namespace

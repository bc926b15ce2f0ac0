// Links to titles: how a path is read, and what the running client opens, at once once its main
// frame is in place.
#include <gtest/gtest.h>

#include "main/deeplinks.h"
#include "platform/applinks.h"
#include "platform/platformservices.h"
#include "support.h"
#include "utils/navigator.h"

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

TEST_F(Links, EachTitleLinkOpensItsPageAtOnceInARunningWindowAndNothingElseDoes) {
    const struct {
        const char *link;
        const char *page;  // nullptr: nothing opens
        QVariantMap args;
        bool videoOpen;
    } cases[] = {
        {"velmora://open/details/1/3/42", "ContentVideoDetails",
         {{"videoId", 42}, {"subVideoType", 0}, {"videoType", 1}, {"typeId", 3}}, true},
        {"velmora://open/details/5/3/42/2", "ContentShowDetails",
         {{"videoId", 42}, {"subVideoType", 2}, {"videoType", 5}, {"typeId", 3}}, false},
        {"https://share.example/details/5/3/42/1", "ContentVideoDetails",
         {{"videoId", 42}, {"subVideoType", 1}, {"videoType", 5}, {"typeId", 3}}, true},
        {"velmora://open/clips/8/0/17", "Clips", {{"clipId", 17}, {"fromPage", QString()}}, false},
        {"velmora://open/details/1/3", nullptr, {}, false},
        {"velmora://open/details/one/3/42", nullptr, {}, false},
        {"velmora://open/details/1/3/12345678901234567890", nullptr, {}, false},
        {"velmora://open/details/5/3/42", nullptr, {}, false},
        {"velmora://open/details/4/3/42", nullptr, {}, false},
        // After all of those, a valid link still opens.
        {"velmora://open/details/2/3/7", "ContentShowDetails",
         {{"videoId", 7}, {"subVideoType", 0}, {"videoType", 2}, {"typeId", 3}}, false},
    };
    storeSeen();
    launch();
    ASSERT_TRUE(settle({QStringLiteral("Bottombar")}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        services->events.clear();
        // Whether it opens, the window can tell whoever handed the link over at once.
        EXPECT_EQ(DeepLinks::refusal(QString::fromLatin1(c.link)).isEmpty(), c.page != nullptr);
        deliver(QString::fromLatin1(c.link));
        // The main frame is in place: no time passes before the page opens.
        if (!c.page) {
            advance(DeepLinks::kOpenDelay + 100ms);
            EXPECT_EQ(routes(), QStringList{QStringLiteral("Bottombar")});
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return top() == QString::fromLatin1(c.page); })) << routes().join(QLatin1Char(' ')).toStdString();
        const QVariantMap opened = Navigator::instance().routes().last().arguments;
        for (auto it = c.args.begin(); it != c.args.end(); ++it)
            EXPECT_EQ(opened.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
        EXPECT_EQ(services->events.contains(QStringLiteral("video_open")), c.videoOpen);
        Navigator::instance().pop();
        ASSERT_TRUE(waitFor([] { return top() == QStringLiteral("Bottombar"); }));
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

// The controls of the detail pages in their QML (offscreen: what is shown, not how it looks), and
// a page that closes while it still loads.
#include <QQmlComponent>
#include <QQuickItem>
#include <QScopeGuard>
#include <QtTest/QTest>
#include <functional>

#include "auth/oauthflowrunner.h"
#include "common/providerrunner.h"
#include "common/shownwords.h"
#include "common/viewerinput.h"
#include "core/task.h"
#include "downloads/downloadfiles.h"
#include "provider/connectivityprovider.h"
#include "provider/episodeprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/myspaceprovider.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/objectstore.h"
#include "utils/translations.h"
#include "utils/sessionutils.h"

using namespace detailstest;

namespace {

class DetailControls : public DetailsFixture {
protected:
    QQuickItem *page() const { return Navigator::instance().currentPage(); }
    // The viewer turns the wheel over the page's body until `control` stands whole in the window
    // above `bottom` (clear of the floating buttons at the window's foot); false when it never does.
    bool wheelUntilShown(QQuickItem *body, QQuickItem *control, qreal bottom) {
        const QRectF inWindow(0, 0, window->view.width(), bottom);
        const auto centre = [&] { return control->mapToScene(QPointF(control->width() / 2, control->height() / 2)); };
        for (int turn = 0; turn < 20 && !inWindow.contains(centre()); ++turn) {
            testsupport::wheelNotches(body, 1);
            waitUntil([&] { return !body->property("moving").toBool(); }, 2000);
        }
        return inWindow.contains(centre());
    }
};

// The label text of the action-row button `name`, as the viewer reads it.
QString labelOf(QQuickItem *page, const QString &name) {
    QQuickItem *label = findItem(findItem(page, name), QStringLiteral("featureLabel"));
    return label ? label->property("shownText").toString() : QString();
}

QStringList g_warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtWarningMsg || type == QtCriticalMsg) g_warnings << message;
}

}  // namespace

TEST_F(DetailControls, TheVideoPageShowsItsWatchButtonActionRowAndRentTag) {
    core::runTask(Holders::mySpace()->getProfile(nullptr));
    openVideo(9, 1, false);  // rented by the demo viewer
    ASSERT_TRUE(waitLoaded());
    QQuickItem *p = page();
    QQuickItem *watch = findItem(p, QStringLiteral("watchNowButton"));
    ASSERT_TRUE(watch);
    EXPECT_TRUE(watch->isVisible());
    EXPECT_EQ(findItem(watch, QStringLiteral("watchLabel"))->property("shownText").toString(), QStringLiteral("Watch Now"));
    EXPECT_EQ(labelOf(p, QStringLiteral("rentButton")), QStringLiteral("Purchased"));
    EXPECT_EQ(labelOf(p, QStringLiteral("watchlistButton")), QStringLiteral("Watchlist"));
    EXPECT_EQ(labelOf(p, QStringLiteral("moreButton")), QStringLiteral("More"));
    EXPECT_TRUE(findItem(p, QStringLiteral("downloadButton"))->isVisible());
    QQuickItem *tag = findItem(p, QStringLiteral("rentExpiryBox"));
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->isVisible());
    // The comments it writes go out under the viewer's full name.
    QQuickItem *fab = findItem(p, QStringLiteral("commentsFab"));
    ASSERT_TRUE(fab);
    EXPECT_EQ(fab->property("name").toString(), QStringLiteral("Demo Viewer"));
}

// "Trailer" on a title without one says there is none, in the interface language, and opens
// nothing.
TEST_F(DetailControls, TheTrailerButtonOfATitleWithoutOneSaysSo) {
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } restore;
    // The window's snack bar, as the application's root shows it.
    QQmlComponent bar(window->view.engine());
    bar.setData("import QtQuick\nimport Velmora\nSnackBarHost { anchors.fill: parent; z: 10 }", QUrl());
    std::unique_ptr<QQuickItem> host(qobject_cast<QQuickItem *>(bar.create()));
    ASSERT_TRUE(host) << bar.errorString().toStdString();
    host->setParentItem(window->view.rootObject());
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Translations::instance().setLanguage(QLatin1String(language));
        Messenger::instance().clear();
        openVideo(5, 1, false);
        ASSERT_TRUE(waitLoaded());
        QQuickItem *trailer = findItem(page(), QStringLiteral("trailerButton"));
        ASSERT_TRUE(trailer && trailer->isVisible());
        const int depth = Navigator::instance().depth();
        testsupport::click(trailer);
        QQuickItem *text = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            text = findItem(host.get(), QStringLiteral("snackBarText"));
            return text && text->isVisible();
        }));
        EXPECT_EQ(text->property("shownText").toString(),
                  testsupport::catalogueText(QLatin1String(language), QStringLiteral("trailer_not_found")));
        settle(100);
        EXPECT_EQ(Navigator::instance().depth(), depth);
        Navigator::instance().pop();
        settle(50);
    }
    Messenger::instance().clear();
}

// Tab stops once on the related titles, on a title in view; the arrows move along the row as it
// lies on screen (the other way right to left), and Enter opens the title in place of the page.
TEST_F(DetailControls, TheKeyboardWalksTheRelatedTitlesAndOpensOne) {
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } restore;
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool rtl = QLatin1String(language) == QLatin1String("ar");
        Translations::instance().setLanguage(QLatin1String(language));
        openVideo(5, 1, false);
        ASSERT_TRUE(waitLoaded());
        ASSERT_TRUE(waitUntil([&] {
            QQuickItem *row = findItem(page(), QStringLiteral("relatedRow"));
            return row && row->property("count").toInt() > 3;
        }));
        const auto focused = [&] {
            QQuickItem *item = window->view.activeFocusItem();
            return item ? item->objectName() : QString();
        };
        QStringList stops;
        for (int i = 0; i < 40 && !focused().startsWith(QLatin1String("relatedItem")); ++i) {
            QTest::keyClick(&window->view, Qt::Key_Tab);
            stops << focused();
        }
        ASSERT_EQ(focused(), QStringLiteral("relatedItem0")) << stops.join(',').toStdString();
        const auto inView = [&] {
            QQuickItem *item = window->view.activeFocusItem();
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            return box.top() >= 0 && box.bottom() <= window->view.height();
        };
        EXPECT_TRUE(inView());
        QTest::keyClick(&window->view, rtl ? Qt::Key_Left : Qt::Key_Right);
        EXPECT_EQ(focused(), QStringLiteral("relatedItem1"));
        QTest::keyClick(&window->view, rtl ? Qt::Key_Left : Qt::Key_Right);
        EXPECT_EQ(focused(), QStringLiteral("relatedItem2"));
        QTest::keyClick(&window->view, rtl ? Qt::Key_Right : Qt::Key_Left);
        EXPECT_EQ(focused(), QStringLiteral("relatedItem1"));
        // Tab leaves the row; Shift+Tab comes back to the title left.
        QTest::keyClick(&window->view, Qt::Key_Tab);
        EXPECT_FALSE(focused().startsWith(QLatin1String("relatedItem")));
        QTest::keyClick(&window->view, Qt::Key_Backtab);
        EXPECT_EQ(focused(), QStringLiteral("relatedItem1"));
        const qint64 chosen = state()->related().at(1).toMap().value(QStringLiteral("id")).toLongLong();
        QTest::keyClick(&window->view, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return state() && state()->videoId() == chosen; }));
        Navigator::instance().pop();
        settle(50);
    }
}

TEST_F(DetailControls, TheShowPageListsItsEpisodesUnderTheSeasons) {
    openShow(109, 2, false);
    ASSERT_TRUE(waitLoaded());
    QQuickItem *p = page();
    ASSERT_TRUE(waitUntil([&] { return findItem(p, QStringLiteral("episodeRow9")) != nullptr; }));
    EXPECT_FALSE(findItem(p, QStringLiteral("downloadButton"))->isVisible());
    EXPECT_TRUE(findItem(p, QStringLiteral("viewMoreBlock"))->isVisible());
    EXPECT_EQ(findItem(findItem(p, QStringLiteral("episodeRow0")), QStringLiteral("episodeName"))->property("text"),
              QStringLiteral("Room 1"));
    EXPECT_EQ(findItem(findItem(p, QStringLiteral("watchNowButton")), QStringLiteral("watchLabel"))->property("text"),
              QStringLiteral("Continue Watching Episode 5"));
}

TEST_F(DetailControls, APageClosedWhileItLoadsLogsNoWarnings) {
    server().setFault("content_detail", standin::Fault::delay(800));
    g_warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler(keepWarnings);
    openVideo(1, 1, false);
    settle(300);
    const int depth = Navigator::instance().depth();
    closeTop();
    const int opened = int(stubs->opened.size());
    const int players = int(trailers.size());
    // The answer comes to a page that is gone: it opens nothing and plays nothing.
    ASSERT_TRUE(waitUntil([] { return server().requestCount("content_detail") == 1; }));
    settle(1100);
    qInstallMessageHandler(before);
    EXPECT_EQ(Navigator::instance().depth(), depth - 1);
    EXPECT_EQ(int(stubs->opened.size()), opened);
    EXPECT_EQ(int(trailers.size()), players);
    EXPECT_EQ(g_warnings.join(QLatin1Char('\n')).toStdString(), "");
}

// Over the playing trailer the wheel scrolls the page, and the cross closes it.
TEST_F(DetailControls, TheWheelOverThePlayingTrailerScrollsThePageAndTheCrossCloses) {
    openVideo(4, 1, false);
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(waitUntil([&] { return state()->trailerShown(); }));
    QQuickItem *p = page();
    QQuickItem *body = findItem(p, QStringLiteral("detailBody"));
    QQuickItem *header = findItem(p, QStringLiteral("detailHeader"));
    ASSERT_TRUE(body && header);
    settle(200);
    ASSERT_GT(body->property("contentHeight").toReal(), body->height() + 120);
    ASSERT_EQ(body->property("contentY").toReal(), 0);
    testsupport::wheel(header, QPoint(0, -120));
    EXPECT_TRUE(waitUntil([&] { return body->property("contentY").toReal() >= 60; }, 3000))
        << body->property("contentY").toReal();

    body->setProperty("contentY", 0);
    settle(100);
    const int depth = Navigator::instance().depth();
    QQuickItem *close = nullptr;
    const std::function<void(QQuickItem *)> look = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("closeButton") && item->isVisible()) close = item;
        for (QQuickItem *child : item->childItems()) look(child);
    };
    look(p);
    ASSERT_NE(close, nullptr);
    testsupport::click(close);
    ASSERT_TRUE(waitUntil([&] { return Navigator::instance().depth() == depth - 1; }));
}

// Signed out, a tap on the action row opens the sign-in; a Google sign-in as the demo viewer
// comes back to the same title page, read again: it shows the viewer's own watchlist and like,
// never the main frame. The tap made while signed out is not sent.
TEST_F(DetailControls, SigningInFromTheActionRowComesBackToTheTitleWithTheViewersOwnFlags) {
    const struct {
        const char *name;
        qint64 videoId;  // the demo viewer likes 1 and 105 and has 105 on the watchlist
        bool show;
        const char *button;
        bool bookmarked;
    } cases[] = {{"a film's like", 1, false, "likeButton", false},
                 {"a show's watchlist", 105, true, "watchlistButton", true}};
    const testsupport::DemoGoogleSignIn demo(server().baseUrl(), server().port());
    testsupport::StubPages mainFrame({QStringLiteral("Bottombar")});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Utils::saveUserCreds({}, {}, {}, {}, {}, {}, {}, {}, {}, {});
        ASSERT_FALSE(Constant::userID.has_value());
        server().clearJournal();
        if (c.show) openShow(c.videoId, 2, false);
        else openVideo(c.videoId, 1, false);
        ASSERT_TRUE(waitLoaded());
        QQuickItem *titlePage = page();
        const RouteInfo route = Navigator::instance().current();
        DetailPageState *s = state();
        ASSERT_TRUE(s->likeShown());
        ASSERT_FALSE(s->liked());
        ASSERT_FALSE(s->bookmarked());

        // The viewer turns the wheel down to the action row and clicks the button.
        QQuickItem *body = findItem(titlePage, QStringLiteral("detailBody"));
        QQuickItem *button = findItem(titlePage, QLatin1String(c.button));
        ASSERT_TRUE(body && button && button->isVisible());
        ASSERT_TRUE(wheelUntilShown(body, button, window->view.height() - 80));
        testsupport::click(button);
        ASSERT_TRUE(testsupport::signInWithGoogle());

        ASSERT_TRUE(waitUntil([&] {
            return Constant::userID == QString::number(standin::Server::kDemoUserId) &&
                   Navigator::instance().current() == route;
        })) << Navigator::instance().current().name.toStdString();
        EXPECT_FALSE(mainFrame.openedNames().contains(QStringLiteral("Bottombar"))) << "the sign-in went to the main frame";
        EXPECT_EQ(page(), titlePage);
        ASSERT_TRUE(waitUntil([&] { return s->liked() && s->bookmarked() == c.bookmarked; }));
        EXPECT_TRUE(waitUntil([&] { return labelOf(titlePage, QStringLiteral("likeButton")) == QLatin1String("Rated"); }));
        EXPECT_EQ(server().requestCount("/api/add_remove_like"), 0);
        EXPECT_EQ(server().requestCount("add_remove_bookmark"), 0);
        // The home under the page is not left on its placeholder: no new home comes to lower it.
        EXPECT_FALSE(Holders::home()->loading());
        closeTop();
    }
}

// Signed out, a film's watchlist or download button opens the sign-in; back on the film, read again
// for the demo viewer, the tap is carried out once: the film joins the watchlist, or downloads.
TEST_F(DetailControls, SigningInFromTheWatchlistOrDownloadButtonCarriesTheTapOutOnce) {
    ASSERT_TRUE(server().prepareVideos());
    core::runTask(Holders::connectivity()->initConnectivity());
    // The demo viewer's downloads start empty.
    utils::ObjectStore::instance().closeAll();
    Utils::initializeHiveBoxes();
    for (const QString &name : Utils::hiveBoxNames()) utils::ObjectStore::instance().box(name).clear();
    Utils::prepareSaveDir();
    const testsupport::DemoGoogleSignIn demo(server().baseUrl(), server().port());
    const struct {
        const char *name;
        const char *button;
        std::function<bool(DetailPageState *)> done;
        const char *request;
    } cases[] = {
        {"watchlist", "watchlistButton", [](DetailPageState *s) { return s->bookmarked(); }, "add_remove_bookmark"},
        {"download", "downloadButton",
         [](DetailPageState *s) {
             return s->downloadButton().value(QStringLiteral("kind")) == QLatin1String("complete");
         },
         "/media/video/320.mp4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Utils::saveUserCreds({}, {}, {}, {}, {}, {}, {}, {}, {}, {});
        ASSERT_FALSE(Constant::userID.has_value());
        server().clearJournal();
        openVideo(1, 1, false);  // free and stored as MP4; not on the demo viewer's watchlist
        ASSERT_TRUE(waitLoaded());
        QQuickItem *titlePage = page();
        const RouteInfo route = Navigator::instance().current();
        DetailPageState *s = state();
        ASSERT_FALSE(c.done(s));

        QQuickItem *body = findItem(titlePage, QStringLiteral("detailBody"));
        QQuickItem *button = findItem(titlePage, QLatin1String(c.button));
        ASSERT_TRUE(body && button && button->isVisible());
        ASSERT_TRUE(wheelUntilShown(body, button, window->view.height() - 80));
        testsupport::click(button);
        ASSERT_TRUE(testsupport::signInWithGoogle());

        ASSERT_TRUE(waitUntil([&] { return c.done(s); }, 60000));
        EXPECT_EQ(Navigator::instance().current(), route);
        EXPECT_EQ(page(), titlePage);
        settle(300);
        EXPECT_EQ(server().requestCount(c.request), 1);
        closeTop();
    }
}

// Signed out, Watch on a title that needs a viewer (as a search result opens it, without asking)
// opens the sign-in; the viewer comes back to that title, read again for them, not to the home.
TEST_F(DetailControls, SigningInFromWatchComesBackToTheTitle) {
    const testsupport::DemoGoogleSignIn demo(server().baseUrl(), server().port());
    testsupport::StubPages elsewhere({QStringLiteral("Bottombar"), QStringLiteral("PlayerVideo")});
    Utils::saveUserCreds({}, {}, {}, {}, {}, {}, {}, {}, {}, {});
    openVideo(4, 1, false);  // premium
    ASSERT_TRUE(waitLoaded());
    QQuickItem *titlePage = page();
    const RouteInfo route = Navigator::instance().current();
    QQuickItem *watch = findItem(titlePage, QStringLiteral("watchNowButton"));
    ASSERT_TRUE(watch && watch->isVisible());
    server().clearJournal();
    testsupport::click(watch);
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QLatin1String("LoginSocial"); }));
    QQuickItem *google = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        google = findItem(Navigator::instance().currentPage(), QStringLiteral("googleButton"));
        return google && google->isVisible() && google->width() > 0;
    }));
    testsupport::click(google);

    ASSERT_TRUE(waitUntil([&] {
        return Constant::userID.has_value() && Navigator::instance().current() == route &&
               server().requestCount("content_detail") == 1 && state() &&
               state()->viewState() == DetailPageState::ViewState::Page;
    })) << Navigator::instance().current().name.toStdString();
    EXPECT_EQ(page(), titlePage);
    EXPECT_EQ(bodies("content_detail").back().value("user_id", Json()).dump(),
              "\"" + std::to_string(standin::Server::kDemoUserId) + "\"");
    EXPECT_FALSE(elsewhere.openedNames().contains(QStringLiteral("Bottombar")));
    EXPECT_FALSE(elsewhere.openedNames().contains(QStringLiteral("PlayerVideo")));
}

// Signed out, an episode row's download control opens the sign-in over the show page; back from
// it, the show and its episodes are read again for the viewer who signed in.
TEST_F(DetailControls, BackFromTheSignInOfAnEpisodeRowTheShowAndItsEpisodesAreReadAgain) {
    testsupport::StubPages signIn({QStringLiteral("LoginSocial")});
    signIn.onOpen = [](const RouteInfo &route) {
        if (route.name == QLatin1String("LoginSocial")) Constant::userID = QString::number(standin::Server::kDemoUserId);
    };
    signIn.closeWith(QStringLiteral("LoginSocial"), true);
    Utils::saveUserCreds({}, {}, {}, {}, {}, {}, {}, {}, {}, {});
    const auto restore = qScopeGuard([] { Utils::saveUserCreds({}, {}, {}, {}, {}, {}, {}, {}, {}, {}); });
    ASSERT_FALSE(Constant::userID.has_value());
    openShow(109, 2, false);
    ASSERT_TRUE(waitLoaded());
    QQuickItem *p = page();
    const RouteInfo route = Navigator::instance().current();
    QQuickItem *control = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (int i = 0; i < 10 && !control; ++i) {
            QQuickItem *item = findItem(p, QStringLiteral("episodeDownload%1").arg(i));
            if (item && item->isVisible()) control = item;
        }
        return control != nullptr;
    }));
    QQuickItem *body = findItem(p, QStringLiteral("detailBody"));
    ASSERT_TRUE(body);
    // Clear of the floating comments button at the foot of the window.
    ASSERT_TRUE(wheelUntilShown(body, control, window->view.height() * 0.6));
    server().clearJournal();
    testsupport::click(control);
    ASSERT_TRUE(waitUntil([&] { return signIn.openedNames().contains(QStringLiteral("LoginSocial")); }));
    EXPECT_EQ(signIn.opened.last().args.value(QStringLiteral("backToPage")), QVariant(true));
    ASSERT_TRUE(waitUntil([] {
        return server().requestCount("content_detail") == 1 && server().requestCount("get_video_by_season_id") >= 1;
    })) << server().requestCount("content_detail");
    EXPECT_EQ(Navigator::instance().current(), route);
    EXPECT_TRUE(waitUntil([&] { return findItem(p, QStringLiteral("episodeRow9")) != nullptr; }));
}

// The detail pages' QML against the stand-in (offscreen: what is shown, not how it looks).
#include <QQuickItem>
#include <QtTest/QTest>

#include "core/task.h"
#include "provider/episodeprovider.h"
#include "provider/holders.h"
#include "provider/myspaceprovider.h"
#include "provider/showdetailsprovider.h"
#include "common/viewerinput.h"
#include "support.h"
#include "utils/navigator.h"

using namespace detailstest;

namespace {

class DetailPage : public DetailsFixture {
protected:
    // Asks the navigator on each call, so the answer changes once a player or a sheet is pushed; a
    // test that needs the same page afterwards keeps the pointer.
    QQuickItem *page() const { return Navigator::instance().currentPage(); }
};

// A missing item reads as an empty string, so a comparison with expected words fails instead of
// crashing.
QString textOf(QQuickItem *root, const QString &name) {
    QQuickItem *item = findItem(root, name);
    return item ? item->property("text").toString() : QString();
}

// Counts the visible items named with the prefix followed by digits alone: for "castItem",
// "castItem0" and "castItem12" count, while "castItem" and "castItemName" do not. Hidden matches
// add nothing, though their children are still walked.
int countNamed(QQuickItem *root, const QString &prefix) {
    if (!root) return 0;
    const QString name = root->objectName();
    bool numbered = name.size() > prefix.size() && name.startsWith(prefix);
    for (qsizetype i = prefix.size(); numbered && i < name.size(); ++i) numbered = name.at(i).isDigit();
    int n = numbered && root->isVisible() ? 1 : 0;
    for (QQuickItem *child : root->childItems()) n += countNamed(child, prefix);
    return n;
}

}  // namespace

TEST_F(DetailPage, AVideoPageShowsItsTitleInformationPeopleAndRelatedTitles) {
    openVideo(1, 1, false);
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(waitUntil([&] { return findItem(page(), QStringLiteral("detailBody"))->isVisible(); }));
    QQuickItem *root = page();
    EXPECT_EQ(textOf(root, QStringLiteral("detailTitle")), QStringLiteral("The Last Lighthouse"));
    EXPECT_EQ(textOf(root, QStringLiteral("infoPart")), QStringLiteral("2016"));
    EXPECT_TRUE(textOf(root, QStringLiteral("detailDescription")).contains(QStringLiteral("Production notes")));
    EXPECT_EQ(textOf(root, QStringLiteral("directorName")), QStringLiteral("Samuel Achebe"));
    // Compared with the state's own list, so a cast member without a visible item shows up as a
    // difference.
    EXPECT_EQ(countNamed(root, QStringLiteral("castItem")), state()->cast().size());
    EXPECT_GT(countNamed(root, QStringLiteral("relatedItem")), 0);
    EXPECT_FALSE(findItem(root, QStringLiteral("detailEmpty"))->isVisible());
    EXPECT_FALSE(findItem(root, QStringLiteral("episodesSection"))->isVisible());
    // The slots of the controls other pieces add.
    for (const char *slot : {"watchNowSlot", "rentExpirySlot", "featureButtonsSlot", "commentsFabSlot", "bannerAdSlot"})
        EXPECT_NE(findItem(root, QString::fromLatin1(slot)), nullptr) << slot;
}

TEST_F(DetailPage, AFailedDetailSaysSoWithARetryAndAWayBack) {
    // Set before the page opens, because opening sends the request that has to fail.
    server().setFault("content_detail", standin::Fault::Http500);
    openVideo(4, 1, false);
    // Waits only for loading to end, which a failed answer does too.
    ASSERT_TRUE(waitLoaded());
    QQuickItem *root = page();
    QQuickItem *failed = findItem(root, QStringLiteral("detailLoadFailed"));
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->isVisible());
    EXPECT_FALSE(findItem(root, QStringLiteral("detailEmpty"))->isVisible());
    EXPECT_FALSE(findItem(root, QStringLiteral("detailBody"))->isVisible());
    // The retry, clicked once the backend answers, shows the title.
    server().clearFaults();
    testsupport::click(findItem(failed, QStringLiteral("retryButton")));
    ASSERT_TRUE(waitUntil([&] { return findItem(root, QStringLiteral("detailBody"))->isVisible(); }, 10000));
    EXPECT_FALSE(failed->isVisible());
    // Still two deep: the retry reloaded the page in place rather than pushing another, so one
    // step back reaches the bottom.
    EXPECT_EQ(Navigator::instance().depth(), 2);
    EXPECT_TRUE(Navigator::instance().requestBack());
    EXPECT_EQ(Navigator::instance().depth(), 1);
}

TEST_F(DetailPage, AShowPageSwitchesSeasonsFromItsTabs) {
    openShow(101, 2, false);
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(waitUntil([&] { return countNamed(page(), QStringLiteral("seasonTab")) == 3; }));
    QQuickItem *root = page();
    EXPECT_TRUE(findItem(root, QStringLiteral("episodesSection"))->isVisible());
    QQuickItem *second = findItem(root, QStringLiteral("seasonTab1"));
    ASSERT_TRUE(second);
    // Scrolled into view first: the header alone fills most of the window.
    QQuickItem *body = findItem(root, QStringLiteral("detailBody"));
    // Mapping into the content item gives a position independent of the current scroll. A tab 700
    // down the content sets contentY to 600 and so lands 100 below the top of the view.
    auto *content = body->property("contentItem").value<QQuickItem *>();
    body->setProperty("contentY", second->mapToItem(content, QPointF(0, 0)).y() - 100);
    QTest::qWait(20);
    const QPointF centre = second->mapToScene(QPointF(second->width() / 2, second->height() / 2));
    QTest::mouseClick(&window->view, Qt::LeftButton, {}, centre.toPoint());
    // The tab moves at once and the season's request follows a turn later: wait for its reply.
    const auto askedForSecond = [] {
        const auto requests = bodies("get_video_by_season_id");
        // The emptiness check guards back(). The comparison is on JSON text, so the number 12
        // matches but a quoted "12" would not.
        return !requests.empty() && requests.back()["season_id"].dump() == "12";
    };
    ASSERT_TRUE(waitUntil([&] {
        // All three are needed: the position changes before the request leaves, and loading() can
        // still be false at that moment, with the first season's episodes in the list.
        return Holders::showDetails()->seasonPos() == 1 && askedForSecond() && !Holders::episode()->loading();
    }));
    EXPECT_EQ(Holders::episode()->episodeList().size(), 5);
}

TEST_F(DetailPage, ThePlayersCommentsButtonOpensTheCommentsOfEitherPageWithTheViewersName) {
    testsupport::StubPages players({QStringLiteral("PlayerVideo"), QStringLiteral("PlayerYoutube"),
                                    QStringLiteral("PlayerVimeo"), QStringLiteral("PlayerWebView"),
                                    QStringLiteral("PlayerVdoCipher"), QStringLiteral("CommentsSheet")});
    core::runTask(Holders::mySpace()->getProfile(nullptr));
    const QString viewer = Holders::mySpace()->profileModel().result.value(0).fullName.value_or(QString());
    // With an empty name the later comparison could pass without proving anything.
    ASSERT_FALSE(viewer.isEmpty());
    for (const bool show : {false, true}) {
        SCOPED_TRACE(show ? "show" : "video");
        show ? openShow(101, 2, false) : openVideo(1, 1, false);
        ASSERT_TRUE(waitLoaded());
        if (show) {
            core::runTask(showState()->selectSeasonTask(0));
        }
        // Kept because page() will return the player and then the comments sheet.
        QQuickItem *detail = page();
        state()->watch();
        ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name.startsWith(QStringLiteral("Player")); }));
        // Stands in for the player's comments button: the player closes with this result, and the
        // detail page answers it by opening the sheet.
        Navigator::instance().pop(QVariantMap{{QStringLiteral("openComments"), true}});
        ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QStringLiteral("CommentsSheet"); }));
        const QVariantMap args = Navigator::instance().current().arguments;
        // For a show the id is the show's own, 101, not that of the episode played.
        EXPECT_EQ(args.value(QStringLiteral("videoId")).toLongLong(), show ? 101 : 1);
        EXPECT_EQ(args.value(QStringLiteral("name")).toString(), viewer);
        Navigator::instance().pop();
        // The sheet must uncover the same page object, not a rebuilt one, before that page is
        // closed for the next pass.
        ASSERT_TRUE(waitUntil([&] { return page() == detail; }));
        closeTop();
    }
}

// What every screen relies on: the back request, replacing a given route, the dialog entrances,
// every page opened by name built, the stand-in page, stub pages, and steps after the first frame.
#include <QMouseEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QtTest/QTest>

#include "support.h"
#include "utils/firstframe.h"
#include "utils/loadingoverlay.h"
#include "utils/pageregistry.h"

namespace routinestest {
namespace {

// Runs the navigator in a real window and checks the behaviour that screens share. Fixture pages
// are registered by name, pushed or shown as modal routes, and then driven by synthetic keys and
// mouse events; the tests read the route stack, page properties and task results. Every test
// starts with the calling page as the only route, so a depth of 1 means that all else has closed.
// The page registry and the loading overlay are singletons, so a test that changes them has to
// mind what it leaves behind.
class ScreenPiecesTest : public RoutinesTest {
protected:
    void SetUp() override {
        RoutinesTest::SetUp();
        // BackAware and ClosablePage carry an allow property, which decides whether they may
        // close, and an asked counter. Sheet stands for a page without such a say.
        PageRegistry::instance().registerPage(QStringLiteral("BackAware"), fixturePage("BackAware.qml"));
        PageRegistry::instance().registerPage(QStringLiteral("Sheet"), fixturePage("Sheet.qml"));
        PageRegistry::instance().registerPage(QStringLiteral("ClosablePage"), fixturePage("ClosablePage.qml"));
    }
    void pressMouseBack() {
        const QPointF at(640, 360);
        // The press lists the back button as held, while the release below lists none, since by
        // then it is up. Both events go straight to the view and are handled before sendEvent
        // returns.
        QMouseEvent press(QEvent::MouseButtonPress, at, at, window.view.mapToGlobal(at), Qt::BackButton,
                          Qt::BackButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window.view, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, window.view.mapToGlobal(at), Qt::BackButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window.view, &release);
    }
    void sendBack(const QString &how) {
        if (how == QLatin1String("escape")) QTest::keyClick(&window.view, Qt::Key_Escape);
        else if (how == QLatin1String("alt+left")) QTest::keyClick(&window.view, Qt::Key_Left, Qt::AltModifier);
        else pressMouseBack();
        // Lets events queued by the gesture run before the caller reads the depth.
        QCoreApplication::processEvents();
    }
};

TEST_F(ScreenPiecesTest, EachDesktopBackGestureGoesToTheCurrentPageWhichMayRefuseIt) {
    for (const QString &how : {QStringLiteral("escape"), QStringLiteral("alt+left"), QStringLiteral("mouse")}) {
        SCOPED_TRACE(how.toStdString());
        nav.pushPage(QStringLiteral("BackAware"));
        QQuickItem *page = nav.currentPage();
        page->setProperty("allow", false);
        sendBack(how);
        EXPECT_EQ(nav.depth(), 2);  // refused: the page handles it itself
        // Exactly one question per gesture: a mouse press and its release must not ask the page
        // twice.
        EXPECT_EQ(page->property("asked").toInt(), 1);

        page->setProperty("allow", true);
        // This closes the page, so the page pointer is not used again after this line.
        sendBack(how);
        EXPECT_EQ(nav.depth(), 1);

        // A page without a say closes; the only page stays.
        nav.pushPage(QStringLiteral("Sheet"));
        sendBack(how);
        EXPECT_EQ(nav.depth(), 1);
        sendBack(how);
        EXPECT_EQ(nav.depth(), 1);
    }
}

TEST_F(ScreenPiecesTest, TheCloseButtonAsksThePageAndNeverClosesTheOnlyPage) {
    const auto clickClose = [&] {
        // Looks the button up in whatever page is current, so the same lambda serves the pushed
        // page and later the one that replaced the root. The click lands 10 pixels inside the
        // button, mapped to window coordinates.
        QQuickItem *close = nav.currentPage()->findChild<QQuickItem *>(QStringLiteral("closeButton"));
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(&window.view, Qt::LeftButton, {}, close->mapToScene(QPointF(10, 10)).toPoint());
        QCoreApplication::processEvents();
    };
    nav.pushPage(QStringLiteral("ClosablePage"));
    QQuickItem *page = nav.currentPage();
    page->setProperty("allow", false);
    clickClose();
    EXPECT_EQ(nav.depth(), 2);
    EXPECT_EQ(page->property("asked").toInt(), 1);

    page->setProperty("allow", true);
    clickClose();
    EXPECT_EQ(nav.depth(), 1);

    // As the only page it stays, and is not even asked.
    start(nav.replace(QStringLiteral("ClosablePage")));
    ASSERT_EQ(nav.depth(), 1);
    clickClose();
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(nav.currentPage()->property("asked").toInt(), 0);
}

TEST_F(ScreenPiecesTest, ModalRoutesFollowTheirBarrierAndTheBusyOverlayHoldsEverything) {
    auto sheet = start(nav.showBottomSheet(QStringLiteral("Sheet")));
    // A sheet can be dismissed by default, so back closes it, and whoever waits for it gets an
    // invalid variant as the sign that nothing was chosen.
    EXPECT_TRUE(nav.requestBack());
    ASSERT_TRUE(waitUntil([&] { return sheet->done(); }));
    EXPECT_FALSE(sheet->value->isValid());

    start(nav.showDialog(QStringLiteral("Sheet"), {}, {.barrierDismissible = false}));
    // With a barrier that cannot be dismissed, the request reports false and the dialog stays. The
    // direct pop below closes it all the same, because it does not ask the barrier.
    EXPECT_FALSE(nav.requestBack());
    EXPECT_EQ(nav.depth(), 2);
    nav.pop();

    nav.pushPage(QStringLiteral("Sheet"));
    // While the overlay shows, neither gesture may reach the page, even though this page would
    // close at once. It has to be hidden again before the last request can succeed.
    LoadingOverlay::instance().show();
    sendBack(QStringLiteral("escape"));
    sendBack(QStringLiteral("mouse"));
    EXPECT_EQ(nav.depth(), 2);
    LoadingOverlay::instance().hide();
    EXPECT_TRUE(nav.requestBack());
}

TEST_F(ScreenPiecesTest, ReplacingARouteBelowASheetKeepsTheSheetOnTop) {
    const RouteInfo callerRoute = nav.current();
    auto callerClosed = start(nav.push(QStringLiteral("Sheet")));  // stands for the calling page's own wait
    // Keeps the route itself, because the name could not tell it apart: the modal route opened
    // next is called Sheet too.
    const RouteInfo page = nav.current();
    start(nav.showBottomSheet(QStringLiteral("Sheet")));
    auto replacement = start(nav.replaceRoute(page, QStringLiteral("BackAware"), {{QStringLiteral("allow"), false}}));

    ASSERT_TRUE(waitUntil([&] { return callerClosed->done(); }));
    // The task waiting for the replaced page ends with an invalid variant instead of waiting
    // forever.
    EXPECT_FALSE(callerClosed->value->isValid());
    QStringList names;
    for (const RouteInfo &r : nav.routes()) names << r.name;
    // Routes are listed from bottom to top, so the new page takes the middle place of the old one
    // and the sheet remains current.
    EXPECT_EQ(names, (QStringList{"Caller", "BackAware", "Sheet"}));
    EXPECT_EQ(nav.current().kind, QStringLiteral("sheet"));
    EXPECT_EQ(nav.routes()[1].arguments.value(QStringLiteral("allow")), QVariant(false));
    // This task waits for the new page's own result, and that page is still open.
    EXPECT_FALSE(replacement->done());

    // A route that is gone cannot be replaced.
    EXPECT_THROW(core::runTask(nav.replaceRoute(page, QStringLiteral("Sheet"))), std::invalid_argument);
    EXPECT_EQ(nav.routes().first(), callerRoute);
}

TEST_F(ScreenPiecesTest, ADialogSlidesUpFromOneHeightBelowOrShowsInPlace) {
    struct Case {
        Navigator::ModalOptions::Entrance entrance;
        bool startsBelow;
    };
    for (const Case &c : {Case{Navigator::ModalOptions::Entrance::SlideUp, true},
                          Case{Navigator::ModalOptions::Entrance::None, false}}) {
        Navigator::ModalOptions options;
        options.entrance = c.entrance;
        start(nav.showDialog(QStringLiteral("Sheet"), {}, options));
        // The page's parent is the box that the navigator places and moves, so the position is
        // read there and not on the page.
        QQuickItem *content = nav.currentPage()->parentItem();
        // The resting place is centred. With a window 720 high and a box of 200, it is 260, and a
        // sliding dialog starts one box height lower, at 460.
        const qreal place = (window.view.height() - content->height()) / 2;
        SCOPED_TRACE(c.startsBelow);
        if (c.startsBelow) {
            // Read before the event loop runs again, as the animation would already have moved the
            // box.
            EXPECT_DOUBLE_EQ(content->y(), place + content->height());
            EXPECT_TRUE(waitUntil([&] { return qFuzzyCompare(content->y(), place); }));
        } else {
            EXPECT_DOUBLE_EQ(content->y(), place);
            // Without an entrance the dialog must also be fully opaque from the start, not fading
            // in.
            EXPECT_DOUBLE_EQ(content->opacity(), 1.0);
        }
        nav.pop();
    }
}

TEST_F(ScreenPiecesTest, EveryPageTheRoutinesOpenByNameIsBuilt) {
    // Drops the page stubs, so that names lead to the real pages. The stubs pointer is empty from
    // here to the end of this test.
    stubs.reset();  // the real registry
    const QVariantMap video{{"videoId", 1}, {"subVideoType", 0}, {"videoType", 1}, {"typeId", 1}};
    const QVariantMap show{{"videoId", 109}, {"subVideoType", 0}, {"videoType", 2}, {"typeId", 2}};
    struct Page {
        QString name;
        QVariantMap args;
        // Pages that host a web engine view or a media player are compiled here and opened by
        // the tests of their own folders (the web engine must be set up before the application).
        bool compileOnly = false;
    };
    const QList<Page> pages{
        {"ContentVideoDetails", video}, {"ContentShowDetails", show}, {"WebContentVideoDetails", video},
        {"WebContentShowDetails", show}, {"Clips", {}}, {"ViewAll", {}}, {"ContentByID", {}},
        {"SectionViewAll", {}}, {"MoreHomeDialog", {}}, {"LoginSocial", {}}, {"MySpace", {}}, {"Settings", {}},
        {"ProfileEdit", {}}, {"ProfileAvatar", {}}, {"MyWatchlist", {}}, {"Profile", {}}, {"Subscription", {}},
        {"MySubscribedPlan", {}}, {"MyPurchaselist", {}}, {"AllPayment", {}}, {"RentStore", {}},
        {"SubscriptionHistory", {}}, {"ContactUs", {}}, {"Bottombar", {}}, {"WebDialogs", {}},
        {"MyDownloads", {}}, {"MyEpisodeDownloads", {}}, {"WebClipsEpisodes", {}}, {"WebViewAll", {}},
        {"WebSectionViewAll", {}}, {"WebVideosByID", {}}, {"SuccessPage", {}}, {"CancelPage", {}},
        {"Splash", {}}, {"Find", {}}, {"WebErrorPage", {}}, {"ActiveTV", {}},
        {"AboutPrivacyTerms", {{"title", "About"}, {"url", "https://example.com/about"}}, true},
        {"PlayerVideo", {}, true}, {"PlayerYoutube", {}, true}, {"PlayerVimeo", {}, true},
        {"PlayerVdoCipher", {}, true}, {"PlayerWebView", {{"url", "https://example.com/"}}, true},
    };
    QStringList listed;
    for (const Page &page : pages) listed << page.name;
    // Ties the table to the registry: a page added to the planned ones without a row above fails
    // here by name.
    for (const QString &name : PageRegistry::plannedPages()) EXPECT_TRUE(listed.contains(name)) << name.toStdString();

    for (const Page &page : pages) {
        SCOPED_TRACE(page.name.toStdString());
        const PageRegistry::Source source = PageRegistry::instance().lookup(page.name);
        ASSERT_FALSE(source.url.isEmpty());
        // Having an address is not enough; a placeholder in place of the page must not pass as
        // built.
        EXPECT_FALSE(source.standIn);
        if (page.compileOnly) {
            QQmlComponent component(window.view.engine(), source.url);
            // A component may still be loading after its construction, and only when that is over
            // does isReady tell success from failure.
            EXPECT_TRUE(waitUntil([&] { return !component.isLoading(); }));
            EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
            continue;
        }
        // Opened for real: the page of that name stands in the window, made from its own file.
        nav.reset();
        nav.pushPage(page.name, page.args);
        // A guarded pointer, which turns null if the page is destroyed, for instance when it is
        // replaced by another.
        QPointer<QQuickItem> shown = nav.currentPage();
        ASSERT_TRUE(shown);
        EXPECT_EQ(nav.current().name, page.name);
        // QML names the class of a page after its file, followed by an underscore and a suffix.
        // Including the underscore keeps Profile from matching a class that starts with
        // ProfileEdit.
        EXPECT_TRUE(QString::fromLatin1(shown->metaObject()->className()).startsWith(page.name + QLatin1Char('_')))
            << shown->metaObject()->className();
        EXPECT_NE(shown->objectName(), QStringLiteral("pagePlaceholder"));
        EXPECT_GT(shown->width(), 0);
        settle(300);  // its first loads and their answers
    }
    // Closes the last page and gives work still under way a moment to finish before the window
    // goes.
    nav.reset();
    settle(100);
    // A name nobody builds is a mistake.
    EXPECT_THROW(core::runTask(nav.push(QStringLiteral("ContentVideoDetail"))), std::invalid_argument);
}

TEST_F(ScreenPiecesTest, AStandInPageShowsItsNameAndArguments) {
    PageRegistry::instance().registerStandIn(QStringLiteral("NotBuilt"));
    nav.pushPage(QStringLiteral("NotBuilt"), {{QStringLiteral("videoId"), 42}, {QStringLiteral("typeId"), 3}});
    QQuickItem *page = nav.currentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("pagePlaceholder"));
    EXPECT_EQ(page->property("routeName").toString(), QStringLiteral("NotBuilt"));
    QStringList shown;
    // A std::function, because the lambda has to call itself by name. It walks the visual
    // children, so items are found in the order in which they are laid in the tree.
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("placeholderArgument")) shown << item->property("shownText").toString();
        for (QQuickItem *child : item->childItems()) collect(child);
    };
    collect(page);
    // The arguments come out sorted by key, as QVariantMap keeps them: typeId stands before
    // videoId although it was passed second.
    EXPECT_EQ(shown, (QStringList{"typeId: 3", "videoId: 42"}));

    // Its back button closes it like any page.
    QQuickItem *back = page->findChild<QQuickItem *>(QStringLiteral("appBarBack"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(&window.view, Qt::LeftButton, {}, back->mapToScene(QPointF(12, 12)).toPoint());
    EXPECT_EQ(nav.depth(), 1);
    // The registry outlives the test, so the name is taken out again and is unknown to later
    // tests.
    PageRegistry::instance().unregisterPage(QStringLiteral("NotBuilt"));
}

TEST_F(ScreenPiecesTest, AStubPageRecordsItsArgumentsAndClosesWithTheChosenResult) {
    stubs->closeWith(QStringLiteral("LoginSocial"), 7);
    auto result = start(nav.push(QStringLiteral("LoginSocial"), {{QStringLiteral("from"), QStringLiteral("test")}}));
    ASSERT_TRUE(waitUntil([&] { return result->done(); }));
    EXPECT_EQ(result->value->toInt(), 7);
    // Must hold before the first entry is read below.
    ASSERT_EQ(stubs->opened.size(), 1);
    EXPECT_EQ(stubs->opened[0].args.value(QStringLiteral("from")).toString(), QStringLiteral("test"));
    EXPECT_EQ(nav.depth(), 1);
}

TEST_F(ScreenPiecesTest, StepsRunOnceAfterTheNextFrameInRegistrationOrder) {
    // Shared pointers, so that the callbacks hold the list and the counter alive themselves,
    // whenever they run.
    auto steps = std::make_shared<QStringList>();
    auto frames = std::make_shared<int>(0);
    int framesAtFirstStep = -1;
    // Serves as the context of the connection, which ends when this object is destroyed at the end
    // of the test.
    QObject counter;
    QObject::connect(&window.view, &QQuickWindow::frameSwapped, &counter, [frames] { ++*frames; });

    nav.pushPage(QStringLiteral("Sheet"));
    QQuickItem *page = nav.currentPage();
    FirstFrame::after(page, [&, steps] {
        framesAtFirstStep = *frames;
        steps->append(QStringLiteral("first"));
    });
    FirstFrame::after(page, [steps] { steps->append(QStringLiteral("second")); });
    // The owner is deleted before a frame is drawn, so its step has to be dropped. If it ran, a
    // third entry would break the checks below.
    auto *doomed = new QObject;
    FirstFrame::after(doomed, [steps] { steps->append(QStringLiteral("of a closed page")); });
    delete doomed;
    EXPECT_TRUE(steps->isEmpty());  // never during the registration

    ASSERT_TRUE(waitUntil([&] { return steps->size() == 2; }));
    EXPECT_EQ(*steps, (QStringList{"first", "second"}));
    // The variable starts at -1, so a value of 1 or more proves both that the step ran and that a
    // frame had been swapped before it.
    EXPECT_GE(framesAtFirstStep, 1);
    settle(100);
    EXPECT_EQ(steps->size(), 2);  // once only

    // Without a window to draw in, on the next turn of the event loop.
    QObject loose;
    FirstFrame::after(&loose, [steps] { steps->append(QStringLiteral("no window")); });
    ASSERT_TRUE(waitUntil([&] { return steps->size() == 3; }, 1000));
}

}  // namespace
}  // namespace routinestest

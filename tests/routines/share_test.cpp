// The share sheet and the outside-link routines.
#include "platform/fakeclipboard.h"
#include "platform/fakeshare.h"
#include "platform/fakeurllauncher.h"
#include "platform/platformservices.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/shareutils.h"

namespace routinestest {
namespace {

// The name holds an apostrophe-free ampersand and a line break, both of which must be escaped
// inside a link. subvideotype is left alone, so the link built from this model ends at the id.
ShareModel titleWithSigns() {
    ShareModel model;
    model.newpage = QStringLiteral("details");
    model.videotitle = QStringLiteral("Tom & Jerry\nLive");
    model.videoid = 42;
    model.videotype = 1;
    model.typeid_ = 3;
    return model;
}

// Swaps three platform services for fakes and drives the share sheet by tapping it, as a viewer
// would. The services own the fakes; the raw pointers here only let a test read what was recorded
// or change how a fake answers, and are not to be used after TearDown.
class ShareTest : public RoutinesTest {
protected:
    void SetUp() override {
        RoutinesTest::SetUp();
        auto launcher = std::make_unique<platform::FakeUrlLauncher>();
        auto clipboard = std::make_unique<platform::FakeClipboard>();
        auto share = std::make_unique<platform::FakeShare>();
        // The addresses are taken before the moves below, which leave the local pointers empty.
        // The locals hide the members of the same name, hence the explicit this.
        this->launcher = launcher.get();
        this->clipboard = clipboard.get();
        this->share = share.get();
        platform::PlatformServices::setUrlLauncher(std::move(launcher));
        platform::PlatformServices::setClipboard(std::move(clipboard));
        platform::PlatformServices::setShare(std::move(share));
    }
    void TearDown() override {
        // The base class closes the pages first, while the fakes are still installed, so work that
        // ends late still meets a fake.
        RoutinesTest::TearDown();
        platform::PlatformServices::reset();
    }
    // Opens the sheet and taps the row of `label`.
    void choose(const QString &label) {
        Utils::openShareDialog(caller, titleWithSigns());
        ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("ShareSheet"); }));
        QQuickItem *row = findItem(nav.currentPage(), QStringLiteral("shareRow_") + label);
        ASSERT_NE(row, nullptr);
        // Wait until the sheet has risen into place.
        ASSERT_TRUE(waitUntil([&] { return !nav.current().isNull() && !nav.currentPage()->parentItem()->parentItem()->property("entering").toBool(); }));
        // The point lies 20 by 20 inside the row's top left corner, turned into window
        // coordinates. It is worked out only once the sheet is still, as a moving row would slip
        // from under the click.
        QTest::mouseClick(&window.view, Qt::LeftButton, {}, row->mapToScene(QPointF(20, 20)).toPoint());
        // Depth 1 is the caller page alone, so the sheet has left the stack. The short settle then
        // lets work queued by the choice reach the fakes.
        ASSERT_TRUE(waitUntil([&] { return nav.depth() == 1; }));
        settle(20);
    }

    platform::FakeUrlLauncher *launcher = nullptr;
    platform::FakeClipboard *clipboard = nullptr;
    platform::FakeShare *share = nullptr;
};

TEST_F(ShareTest, TheLinkCarriesTheTitlesPathAndTheTextItsNameUnchanged) {
    ShareModel model = titleWithSigns();
    const QString host = Constant::deeplinkDomain();
    // After the page come videotype, typeid_ and videoid, here 1, 3 and 42, which is not the order
    // the model is filled in.
    EXPECT_EQ(Utils::shareLink(model), "https://" + host + "/details/1/3/42");
    // A sub type adds one more segment at the end, and the message text must carry that longer
    // link too.
    model.subvideotype = 2;
    EXPECT_EQ(Utils::shareLink(model), "https://" + host + "/details/1/3/42/2");
    EXPECT_EQ(Utils::shareText(model), "Hey! I'm watching Tom & Jerry\nLive. Check it out now on Velmora! \n\nhttps://" +
                                           host + "/details/1/3/42/2");
}

TEST_F(ShareTest, TheSheetShowsTheTitleAndFourRowsInOrder) {
    Utils::openShareDialog(caller, titleWithSigns());
    ASSERT_EQ(nav.current().name, QStringLiteral("ShareSheet"));
    EXPECT_EQ(nav.current().kind, QStringLiteral("sheet"));
    QQuickItem *sheet = nav.currentPage();
    EXPECT_EQ(sheet->findChild<QQuickItem *>(QStringLiteral("shareTitle"))->property("shownText").toString(),
              QStringLiteral("Tom & Jerry\nLive"));
    QStringList labels;
    // The labels come from the row data, so the checks below cover both their order and that each
    // one became an item in the sheet.
    for (const QVariant &row : Utils::shareRows()) labels << row.toMap().value(QStringLiteral("label")).toString();
    EXPECT_EQ(labels, (QStringList{"sms", "instagram_stories", "copy_link", "more"}));
    for (const QString &label : labels)
        EXPECT_NE(findItem(sheet, QStringLiteral("shareRow_") + label), nullptr) << label.toStdString();
}

TEST_F(ShareTest, CopyPutsTheWholeTextOnTheClipboardAndSaysSo) {
    choose(QStringLiteral("copy_link"));
    EXPECT_EQ(clipboard->text(), Utils::shareText(titleWithSigns()));
    const QVariantMap snack = Messenger::instance().snackBar();
    EXPECT_EQ(snack.value(QStringLiteral("message")).toString(), QStringLiteral("link_copied"));
    EXPECT_TRUE(snack.value(QStringLiteral("translate")).toBool());
    // A snack bar without a kind passes as well, since a missing map entry reads as an empty
    // string.
    EXPECT_EQ(snack.value(QStringLiteral("kind")).toString(), QString());
}

TEST_F(ShareTest, TheTextMessageCarriesThePercentEncodedText) {
    choose(QStringLiteral("sms"));
    ASSERT_EQ(launcher->opened.size(), 1);
    const QString sent = launcher->opened[0].toString(QUrl::FullyEncoded);
    // The ampersand of the title has to arrive as %26, since a bare one would end the body
    // parameter after "Tom ".
    EXPECT_TRUE(sent.startsWith(QStringLiteral("sms:&body=Hey%21%20I%27m%20watching%20Tom%20%26%20Jerry%0ALive.")))
        << sent.toStdString();
    EXPECT_FALSE(sent.contains(QLatin1Char(' ')));
    // The prefix "sms:&body=" is ten characters long, so mid(10) leaves the encoded text alone,
    // which must decode to the exact original.
    EXPECT_EQ(QUrl::fromPercentEncoding(sent.mid(10).toUtf8()), Utils::shareText(titleWithSigns()));
    EXPECT_EQ(clipboard->text(), QString());
    EXPECT_TRUE(Messenger::instance().snackBar().isEmpty());

    // A machine that cannot send messages: the sheet closes, the text goes to the clipboard and a
    // snack bar says so.
    launcher->succeed = false;
    // Emptied first, so the text found afterwards can only come from the second tap.
    clipboard->setText(QString());
    choose(QStringLiteral("sms"));
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(clipboard->text(), Utils::shareText(titleWithSigns()));
    EXPECT_EQ(Messenger::instance().snackBar().value(QStringLiteral("message")).toString(), QStringLiteral("link_copied"));
}

TEST_F(ShareTest, InstagramAndMoreBothHandTheTextToTheSystemShare) {
    choose(QStringLiteral("instagram_stories"));
    choose(QStringLiteral("more"));
    const QString text = Utils::shareText(titleWithSigns());
    // One entry for each tap, with the same text, shows that neither row shares twice or alters
    // the message.
    EXPECT_EQ(share->shared, (QStringList{text, text}));
}

TEST_F(ShareTest, OutsideAddressesOpenOnlyWithAnAllowedScheme) {
    // This accepted launch brings the count to one, and the refused addresses must leave it there.
    core::runTask(Utils::redirectToStore());
    ASSERT_EQ(launcher->opened.size(), 1);
    EXPECT_EQ(launcher->opened[0].toString(), "https://apps.apple.com/app/id" + Constant::appleAppId);
    for (const char *refused : {"javascript:alert(1)", "file:///etc/passwd", "velmora-other://x"}) {
        try {
            core::runTask(Utils::redirectToUrl(QString::fromLatin1(refused)));
            // Reached only when the call returns without throwing. It records a failure without
            // ending the loop, so the remaining addresses are still tried.
            ADD_FAILURE() << refused << " was opened";
        } catch (const std::exception &e) {
            EXPECT_EQ(std::string(e.what()), std::string("Could not launch ") + refused);
        }
    }
    EXPECT_EQ(launcher->opened.size(), 1);
}

}  // namespace
}  // namespace routinestest

// A kids profile on a title that costs money: the page says the parent's profile is needed, and
// no click on it reaches a plan, a checkout or a player. Clicked in the page's QML.
#include <QQuickItem>
#include <QtTest/QTest>

#include "common/viewerinput.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/sessionutils.h"
#include "utils/translations.h"

using namespace detailstest;

namespace {

// Kids titles of the stand-in: 33 is for rent ($74), 34 needs a plan.
constexpr qint64 kKidsType = 4;
constexpr qint64 kRentable = 33;
constexpr qint64 kPremium = 34;

class KidsPayment : public DetailsFixture {
protected:
    void SetUp() override {
        DetailsFixture::SetUp();
        Utils::storeServerSetting(QStringLiteral("currency_code"), QStringLiteral("$"));
        Utils::storeServerSetting(QStringLiteral("subscription_status"), QStringLiteral("1"));
        pages = std::make_unique<testsupport::StubPages>(QStringList{
            "PlayerVideo", "PlayerYoutube", "PlayerVimeo", "PlayerWebView", "PlayerVdoCipher", "LoginSocial",
            "AllPayment", "Subscription", "MySubscribedPlan", "PaymentWebView"});
        window->view.resize(1280, 900);
    }
    void TearDown() override {
        Navigator::instance().reset();
        pages.reset();
        Constant::userIsKid = false;
        DetailsFixture::TearDown();
    }

    QQuickItem *page() const { return Navigator::instance().currentPage(); }
    QString toast() const { return Messenger::instance().toast().value(QStringLiteral("message")).toString(); }
    static QString needsParent() { return Translations::instance().text(QStringLiteral("needs_parent_profile")); }
    QString rentLabel() const {
        QQuickItem *label = findItem(findItem(page(), QStringLiteral("rentButton")), QStringLiteral("featureLabel"));
        return label ? label->property("shownText").toString() : QString();
    }
    // Clicks `name` on the page; true once the refusal is told.
    bool clickRefused(const char *name) {
        Messenger::instance().clear();
        QQuickItem *item = findItem(page(), QString::fromLatin1(name));
        if (!item || !item->isVisible()) return false;
        testsupport::click(item);
        return waitUntil([&] { return toast() == needsParent(); });
    }

    std::unique_ptr<testsupport::StubPages> pages;
};

}  // namespace

TEST_F(KidsPayment, ATitleForRentOrOnAPlanSaysItNeedsTheParentAndOpensNoPaymentNorPlayer) {
    Constant::userID = QStringLiteral("2");  // no plan, no rental
    Constant::userIsKid = true;
    const struct {
        qint64 id;
        bool rentShown;
    } cases[] = {{kRentable, true}, {kPremium, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        openVideo(c.id, kKidsType, false);
        ASSERT_TRUE(waitLoaded());
        if (c.rentShown) {
            EXPECT_EQ(rentLabel(), needsParent());
            EXPECT_TRUE(clickRefused("rentButton"));
        }
        EXPECT_TRUE(clickRefused("watchNowButton"));
        settle(200);
        for (const QString &name : pages->openedNames())
            EXPECT_FALSE(name == "AllPayment" || name == "Subscription" || name.startsWith("Player")) << name.toStdString();
        closeTop();
    }
}

// A page loaded in the parent's profile and left open over the switch to the kids profile still
// shows its price: its click opens no checkout.
TEST_F(KidsPayment, APageLeftOpenFromTheParentsProfileOpensNoCheckout) {
    openVideo(kRentable, kKidsType, false);
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(rentLabel(), QStringLiteral("$74 for Rent"));
    Constant::userIsKid = true;
    EXPECT_TRUE(clickRefused("rentButton"));
    settle(200);
    EXPECT_FALSE(pages->openedNames().contains(QStringLiteral("AllPayment")));

    // Back in the parent's profile the same click opens the checkout.
    Constant::userIsKid = false;
    testsupport::click(findItem(page(), QStringLiteral("rentButton")));
    EXPECT_TRUE(waitUntil([&] { return pages->openedNames().contains(QStringLiteral("AllPayment")); }));
}

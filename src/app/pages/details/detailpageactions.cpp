// The action row, the rent tag and the start of a playback, as both detail pages have them.
#include <QDateTime>

#include "core/clock.h"
#include "core/task.h"
#include "core/trace.h"
#include "model/sharemodel.h"
#include "pages/details/detailpagestate.h"
#include "pages/details/detailplayrequest.h"
#include "utils/adhelper.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "utils/translations.h"
#include "navigation/navigationutils.h"
#include "utils/rentrule.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/paymentgate.h"
#include "navigation/playerutils.h"
#include "utils/shareutils.h"
#include "utils/snackbarutils.h"
#include "subscription/unrecordedpayments.h"

namespace {

const QString kRent = QStringLiteral("Rent");

qint64 num(const std::optional<qint64> &value) { return value.value_or(0); }
QString text(const std::optional<QString> &value) { return value.value_or(QString()); }

QDateTime expiryMoment(const QString &raw) { return Utils::rentEnd(raw); }

QVariantMap entry(const char *icon, const char *label) {
    return {{QStringLiteral("icon"), QString::fromLatin1(icon)}, {QStringLiteral("label"), QString::fromLatin1(label)}};
}

bool isTrue(const QVariant &result) { return result.typeId() == QMetaType::Bool && result.toBool(); }

// On the show page too, the show is what is shared.
ShareModel shareOf(const contentdetailmodel::Result &record) {
    ShareModel share;
    share.newpage = QStringLiteral("details");
    share.videotitle = text(record.name);
    share.videoid = num(record.id);
    share.videotype = num(record.videoType);
    share.subvideotype = num(record.subVideoType);
    share.typeid_ = num(record.typeId);
    return share;
}

}  // namespace

// ---- what the row shows -------------------------------------------------------------------------

bool DetailPageState::bookmarked() const {
    const auto *record = ownRecord();
    return record && num(record->isBookmark) == 1;
}

bool DetailPageState::likeShown() const {
    const auto *record = ownRecord();
    return record && num(record->isLike) == 1;
}

bool DetailPageState::liked() const {
    const auto *record = ownRecord();
    return record && num(record->isUserLike) == 1;
}

QString DetailPageState::rentButton() const {
    const auto *record = ownRecord();
    if (!record) return {};
    // The rent setting is known only once the data step has read it.
    if (m_rentStatus && *m_rentStatus != QLatin1String("1") && Constant::userIsKid.value_or(false)) return {};
    if (num(record->isRent) != 1) return {};
    // An ended rental is offered again, even while the backend still reports it as rented.
    if (Utils::rentBuyNow(record->rentBuy, record->rentExpiryDate) == 1) return QStringLiteral("purchased");
    // A kid cannot rent: the button says who can.
    if (Constant::userIsKid.value_or(false)) return QStringLiteral("parent");
    // Paid already, and only its recording is late: paying again would charge the viewer twice.
    if (Constant::userID && UnrecordedPayments::instance().forPurchase(kRent, QString::number(num(record->id))))
        return QStringLiteral("recording");
    return QStringLiteral("rent");
}

QString DetailPageState::rentLabel() const {
    const auto *record = ownRecord();
    if (!record) return {};
    return Translations::instance().text(TEXT_KEY("price_for_rent")).arg(Utils::shownPrice(num(record->price)));
}

QString DetailPageState::currencySymbol() const { return Constant::currencySymbol.value_or(QString()); }

bool DetailPageState::checkExpiry(const QString &expiry) {
    if (!expiryMoment(expiry).isValid()) return false;
    return Utils::rentBuyNow(1, expiry) == 1;
}

QString DetailPageState::rentTag() const {
    const auto *record = ownRecord();
    if (!record || num(record->isRent) != 1) return {};
    const QString expiry = text(record->rentExpiryDate);
    // A rental with a date the parser cannot read reads as one without a date.
    if (num(record->rentBuy) == 1 && !expiry.isEmpty() && expiryMoment(expiry).isValid())
        return QStringLiteral("expiry");
    return QStringLiteral("badge");
}

bool DetailPageState::rentRunning() const {
    const auto *record = ownRecord();
    return record && checkExpiry(text(record->rentExpiryDate));
}

QString DetailPageState::rentExpiryText() const {
    const auto *record = ownRecord();
    if (!record || !rentRunning()) return {};
    const QDateTime end = expiryMoment(text(record->rentExpiryDate));
    return Utils::shownDate(end.date());
}

// ---- taps ---------------------------------------------------------------------------------------

void DetailPageState::playTrailer() { core::spawn(openPlayer(detailplay::kTrailer), "DetailPage trailer"); }

void DetailPageState::tapTrailerOrStartOver() {
    core::spawn(openPlayer(startOverShown() ? detailplay::kStartOver : detailplay::kTrailer), "DetailPage play");
}

void DetailPageState::tapWatchlist() {
    QPointer<DetailPageState> self(this);
    AdHelper::showAdOnPostClick([self] {
        if (!self) return;
        if (!Constant::userID) {
            core::spawn(self->signInAndReload(AfterSignIn::Watchlist), "DetailPage watchlist sign-in");
            return;
        }
        self->toggleBookmark();
    });
}

void DetailPageState::tapLike() {
    QPointer<DetailPageState> self(this);
    AdHelper::showAdOnPostClick([self] {
        if (!self) return;
        if (!Constant::userID) {
            core::spawn(self->signInAndReload(AfterSignIn::Like), "DetailPage like sign-in");
            return;
        }
        self->toggleLike();
    });
}

void DetailPageState::reloadAfterSignIn() {
    if (alive()) core::spawn(reloadOwnTitle(), "DetailPage reload after sign-in");
}

QCoro::Task<> DetailPageState::signInAndReload(AfterSignIn then) {
    QPointer<DetailPageState> self(this);
    co_await Utils::openLogin(this, Utils::AfterSignIn::BackToPage);
    // Whatever happened there, the details may now read differently.
    if (!self || !self->alive()) co_return;
    co_await self->reloadOwnTitle();
    if (!self || !self->alive() || !Constant::userID) co_return;
    self->carryOut(then);
}

void DetailPageState::carryOut(AfterSignIn step) {
    // Judged on the title as the viewer who signed in holds it: a tap that asked for what they
    // already have changes nothing, as toggling it would undo it.
    if (step == AfterSignIn::Nothing || !ownRecord()) return;
    switch (step) {
    case AfterSignIn::Like:
        if (likeShown() && !liked()) toggleLike();
        break;
    case AfterSignIn::Watchlist:
        if (!bookmarked()) toggleBookmark();
        break;
    case AfterSignIn::Rent:
        tapRent();
        break;
    case AfterSignIn::Download:
        downloadAfterSignIn();
        break;
    case AfterSignIn::Nothing:
        break;
    }
}

void DetailPageState::afterKeptPaymentRecorded() {
    // The holder forgot its title when the purchase was recorded; a page under another waits
    // until it is on top again, where it reads its title anew anyway.
    if (m_started && alive() && onTop()) core::spawn(reloadOwnTitle(), "DetailPage reload after a kept payment");
}

void DetailPageState::tapRent() {
    const QString button = rentButton();
    if (button == QLatin1String("parent")) PaymentGate::refusesPayment();
    if (button == QLatin1String("recording")) {
        // The viewer is told again, and the backend asked again at once.
        Utils::showSnackbar(QStringLiteral("info"), QStringLiteral("payment_recording_desc"), true);
        core::spawn(UnrecordedPayments::instance().retryAll(), "DetailPage record kept payment");
        return;
    }
    if (button != QLatin1String("rent")) return;
    core::spawn(rent(), "DetailPage rent");
}

QCoro::Task<> DetailPageState::rent() {
    QPointer<DetailPageState> self(this);
    const contentdetailmodel::Result *record = ownRecord();
    if (!record) co_return;
    const contentdetailmodel::Result title = *record;
    if (!Constant::userID) {
        co_await signInAndReload(AfterSignIn::Rent);
        co_return;
    }
    const QVariant paid = co_await Utils::paymentForRent(
        this, QString(), QString::number(num(title.producerId)), QString::number(num(title.price)),
        rentProductPackage(title), QString::number(num(title.subVideoType)), QString::number(num(title.typeId)),
        text(title.name), QString::number(num(title.videoType)), QString::number(num(title.id)));
    if (self && self->alive() && isTrue(paid)) core::spawn(self->getData(true), "DetailPage getData");
}

QString DetailPageState::rentProductPackage(const contentdetailmodel::Result &record) const {
    return text(record.androidProductPackage);
}

void DetailPageState::tapShare() {
    const contentdetailmodel::Result *record = ownRecord();
    if (record && alive()) Utils::openShareDialog(this, shareOf(*record));
}

void DetailPageState::tapMore() {
    if (!moreStopTime()) return;
    core::spawn(more(), "DetailPage more");
}

QCoro::Task<> DetailPageState::more() {
    QPointer<DetailPageState> self(this);
    const std::optional<qint64> stopTime = moreStopTime();
    const contentdetailmodel::Result *record = ownRecord();
    if (!stopTime || !record) co_return;
    const ShareModel share = shareOf(*record);
    QVariantList entries{entry("ic_share.png", "share")};
    if (*stopTime >= 1) entries.append(entry("ic_borderplay.png", "trailer"));

    const QString chosen = co_await chooseOption(entries);
    if (!self || !self->alive()) co_return;
    if (chosen == QLatin1String("share")) Utils::openShareDialog(this, share);
    else if (chosen == QLatin1String("trailer")) co_await openPlayer(detailplay::kTrailer);
}

QCoro::Task<QString> DetailPageState::chooseOption(QVariantList entries, QString title, QString note) {
    if (!alive()) co_return QString();
    const QVariant chosen = co_await Navigator::instance().showBottomSheet(
        QStringLiteral("DetailOptionsSheet"),
        {{QStringLiteral("entries"), entries}, {QStringLiteral("title"), title}, {QStringLiteral("note"), note}});
    co_return chosen.toString();
}

// ---- playback -----------------------------------------------------------------------------------

void DetailPageState::playThroughAdGate(PlayerModel model, std::shared_ptr<InFlightGuard::Pass> pass) {
    QPointer<DetailPageState> self(this);
    AdHelper::showAdOnPostClick([self, model, pass] {
        if (self) core::spawn(self->playTask(model, pass), "DetailPage player");
    });
}

void DetailPageState::startPlayer(PlayerModel model, std::shared_ptr<InFlightGuard::Pass> pass) {
    core::spawn(playTask(std::move(model), std::move(pass)), "DetailPage player");
}

QCoro::Task<> DetailPageState::playTask(PlayerModel model, std::shared_ptr<InFlightGuard::Pass> pass) {
    QPointer<DetailPageState> self(this);
    TRACE("DetailPage openPlayer playType", model.playType);
    const QVariant result = co_await Utils::openPlayer(this, std::move(model));
    pass.reset();
    if (!self || !self->alive()) co_return;
    const bool openComments = result.toMap().value(QStringLiteral("openComments")).toBool();
    if (openComments) emit self->commentsRequested();
    // Only a play that posted nothing leaves the resume position as it was: the comments button
    // leaves with the position too, and a play the next episode replaced gives no result.
    const bool nothingPosted = result.typeId() == QMetaType::Bool && !result.toBool();
    co_await self->afterPlayer(!nothingPosted);
}

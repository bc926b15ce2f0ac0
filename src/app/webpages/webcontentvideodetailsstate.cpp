/*
 * Gives the page of a single video the browser layout's rent package, links and start of playback.
 * Unlike a show, the title carries its own rights, so the check depends only on whether a trailer
 * was asked for, and the plan is made after it. The record is copied before the first wait, and
 * the page is checked after each one, since it may have closed meanwhile. Every early return
 * leaves the player unopened.
 */
#include "webpages/webcontentvideodetailsstate.h"

#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "navigation/playerutils.h"
#include "pages/details/detailplayrequest.h"
#include "utils/rentrule.h"
#include "utils/snackbarutils.h"
#include "webpages/webdetailnavigation.h"
#include "webpages/webdetailplay.h"

namespace {
qint64 num(const std::optional<qint64> &value) { return value.value_or(0); }
QString text(const std::optional<QString> &value) { return value.value_or(QString()); }
}  // namespace

// The details stay in their holder when the page closes: the same title opened again shows at
// once and is not asked for again.
WebContentVideoDetailsState::WebContentVideoDetailsState(QObject *parent)
    : ContentVideoDetailsState(parent, KeepHolderOnClose{}) {}

QString WebContentVideoDetailsState::webRentLabel() const { return webdetail::rentLabel(ownRecord()); }

// A record without a web price id gives an empty text.
QString WebContentVideoDetailsState::rentProductPackage(const contentdetailmodel::Result &record) const {
    return text(record.webPriceId);
}

void WebContentVideoDetailsState::openPersonPage(qint64 id, const QString &name) { webdetail::goByCast(id, name); }

void WebContentVideoDetailsState::openRelatedPage(qint64 videoType, qint64 typeId, qint64 videoId,
                                                  qint64 subVideoType) {
    webdetail::goDetails(videoType, typeId, videoId, subVideoType);
}

void WebContentVideoDetailsState::openViewAllPage() {
    webdetail::goRelated(videoId(), typeId(), videoType(), subVideoType());
}

QCoro::Task<> WebContentVideoDetailsState::openPlayer(QString playType) {
    QPointer<WebContentVideoDetailsState> self(this);
    // Only one start runs at a time; a further tap finds the guard taken and ends here.
    std::optional<InFlightGuard::Pass> entered = m_playGuard.tryEnter();
    if (!entered) {
        TRACE("openPlayer", QStringLiteral("a playback is already being started"));
        co_return;
    }
    // The pass must last until the player takes over, so it is held across the waits and then
    // given to startPlayer().
    auto pass = std::make_shared<InFlightGuard::Pass>(std::move(*entered));
    const contentdetailmodel::Result *record = ownRecord();
    if (!record) co_return;
    // A copy, because the record behind the pointer can be replaced while the rights check or the
    // grant is awaited.
    const contentdetailmodel::Result title = *record;
    const bool trailer = playType == detailplay::kTrailer;
    // Trailers skip the rights check, so a signed-out viewer or one without a purchase can still
    // watch them.
    if (!trailer) {
        const bool allowed = co_await Utils::checkSubsRentLogin(
            this, num(title.isBuy), num(title.isPremium), num(title.isRent), QStringLiteral("details"),
            QString::number(num(title.producerId)), Utils::rentBuyNow(title.rentBuy, title.rentExpiryDate), QString::number(num(title.price)),
            text(title.androidProductPackage), QString::number(num(title.subVideoType)),
            QString::number(num(title.typeId)), text(title.name), QString::number(num(title.videoType)),
            QString::number(num(title.id)));
        // The second test covers a page closed while the check was waiting; this object's members
        // must not be touched after that.
        if (!allowed || !self) co_return;
    }
    // Built from the copy, so the plan concerns the title whose rights were just checked.
    detailplay::Plan plan = webdetailplay::videoPlan(title, playType);
    // The plan's own flag is asked here, not the local one, so the settings follow what will
    // really play.
    if (plan.trailer) {
        Utils::clearQualitySubtitle();
    } else {
        Utils::setQualityURLs(plan.qualities[0], plan.qualities[1], plan.qualities[2], plan.qualities[3]);
        // The subtitles of the title that plays, whatever the details holder loaded since.
        Utils::setSubtitleURLs(text(title.subtitleLang1), text(title.subtitleLang2), text(title.subtitleLang3),
                               text(title.subtitle1), text(title.subtitle2), text(title.subtitle3));
    }
    if (!self->alive()) co_return;
    // With nothing to play the viewer gets the plan's message, and no grant is requested.
    if (!plan.playable) {
        Utils::showSnackbar(QStringLiteral("info"), plan.missingKey, true);
        co_return;
    }
    // Only a plan with a protected video id waits for a grant. If none comes back, the player
    // starts with the model as planned.
    if (plan.drmVideoId) {
        const std::optional<VdoCipherModel> grant = co_await Utils::getVdoCipherOTP(this, *plan.drmVideoId);
        if (!self || !self->alive()) co_return;
        if (grant && grant->result) plan.model.cipherMediaDetails = *grant->result;
    }
    if (!self->alive()) co_return;
    // The model and the pass are handed over for good; nothing here may use them afterwards.
    startPlayer(std::move(plan.model), std::move(pass));
}

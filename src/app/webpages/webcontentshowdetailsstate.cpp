/*
 * Gives the show page the browser layout's rent package, links and start of playback. Starting is
 * a row of gates: one attempt at a time, a loaded record, a rights check where the plan asks for
 * it, something playable and, for a protected video, a grant. The show and its episodes are copied
 * before the first wait because the shared holders can change during it, and after each wait the
 * page is checked before it is used again.
 */
#include "webpages/webcontentshowdetailsstate.h"

#include "core/trace.h"
#include "navigation/navigationutils.h"
#include "navigation/playerutils.h"
#include "pages/details/detailplayrequest.h"
#include "provider/episodeprovider.h"
#include "provider/holders.h"
#include "provider/showdetailsprovider.h"
#include "utils/rentrule.h"
#include "utils/snackbarutils.h"
#include "webpages/webdetailnavigation.h"
#include "webpages/webdetailplay.h"

namespace {
qint64 num(const std::optional<qint64> &value) { return value.value_or(0); }
QString text(const std::optional<QString> &value) { return value.value_or(QString()); }
}  // namespace

WebContentShowDetailsState::WebContentShowDetailsState(QObject *parent) : ContentShowDetailsState(parent) {}

QString WebContentShowDetailsState::webRentLabel() const { return webdetail::rentLabel(ownRecord()); }

QString WebContentShowDetailsState::rentProductPackage(const contentdetailmodel::Result &record) const {
    return text(record.webPriceId);
}

void WebContentShowDetailsState::openPersonPage(qint64 id, const QString &name) { webdetail::goByCast(id, name); }

void WebContentShowDetailsState::openRelatedPage(qint64 videoType, qint64 typeId, qint64 videoId,
                                                 qint64 subVideoType) {
    webdetail::goDetails(videoType, typeId, videoId, subVideoType);
}

void WebContentShowDetailsState::openViewAllPage() {
    webdetail::goRelated(videoId(), typeId(), videoType(), subVideoType());
}

QCoro::Task<> WebContentShowDetailsState::openPlayer(QString playType) {
    QPointer<WebContentShowDetailsState> self(this);
    // A second tap while an earlier start still holds the pass gets none and leaves without a
    // message.
    std::optional<InFlightGuard::Pass> entered = m_playGuard.tryEnter();
    if (!entered) {
        TRACE("openPlayer", QStringLiteral("a playback is already being started"));
        co_return;
    }
    // Shared ownership lets the pass be handed to startPlayer() at the end; on an early return it
    // goes with the coroutine.
    auto pass = std::make_shared<InFlightGuard::Pass>(std::move(*entered));
    // Position and episode list are both read before any wait, so they belong together even if
    // another season loads meanwhile.
    const int at = Holders::showDetails()->mCurrentEpiPos();
    TRACE("openPlayer mCurrentEpiPos", at);
    const contentdetailmodel::Result *record = ownRecord();
    if (!record) co_return;
    const contentdetailmodel::Result show = *record;
    const QList<episodebyseasonmodel::Result> episodes = Holders::episode()->episodeList();
    webdetailplay::ShowPlan planned = webdetailplay::showPlan(
        show, episodes, at, playType,
        {.videoId = videoId(), .videoType = videoType(), .subVideoType = subVideoType(), .typeId = typeId()});
    // Refers into planned, which lives in the coroutine's frame, so the reference stays valid
    // across the waits.
    detailplay::Plan &plan = planned.plan;
    if (planned.needsGate) {
        // The position must lie inside the list whenever the plan asks for the gate, as at() does
        // not accept any other.
        const episodebyseasonmodel::Result &episode = episodes.at(at);
        // The buy and premium flags are the episode's own, while the rent flag, price and ids are
        // those of the show.
        const bool allowed = co_await Utils::checkSubsRentLogin(
            this, num(episode.isBuy), num(episode.isPremium), num(show.isRent), QStringLiteral("details"),
            QString::number(num(show.producerId)), Utils::rentBuyNow(show.rentBuy, show.rentExpiryDate), QString::number(num(show.price)),
            text(show.androidProductPackage), QString::number(num(show.subVideoType)),
            QString::number(num(show.typeId)), show.name.value_or(QStringLiteral("0")),
            QString::number(num(show.videoType)), QString::number(num(show.id)));
        // Refused rights and a page destroyed during the check both end the start here, before the
        // player's quality and subtitle settings are touched.
        if (!allowed || !self) co_return;
    }
    // A trailer clears the settings and a gated episode replaces them; a plan that is neither
    // leaves them as they were.
    if (plan.trailer) {
        Utils::clearQualitySubtitle();
    } else if (planned.needsGate) {
        Utils::setQualityURLs(plan.qualities[0], plan.qualities[1], plan.qualities[2], plan.qualities[3]);
        // The subtitles of the episode that plays, not of the one the last season load found.
        if (plan.playable) {
            const episodebyseasonmodel::Result &episode = episodes.at(at);
            Utils::setSubtitleURLs(text(episode.subtitleLang1), text(episode.subtitleLang2),
                                   text(episode.subtitleLang3), text(episode.subtitle1), text(episode.subtitle2),
                                   text(episode.subtitle3));
        }
    }
    if (!self->alive()) co_return;
    if (!plan.playable) {
        Utils::showSnackbar(QStringLiteral("info"), plan.missingKey, true);
        co_return;
    }
    if (plan.drmVideoId) {
        const std::optional<VdoCipherModel> grant = co_await Utils::getVdoCipherOTP(this, *plan.drmVideoId);
        if (!self || !self->alive()) co_return;
        // Without a grant the player still starts, only with the model's cipher details left as
        // planned.
        if (grant && grant->result) plan.model.cipherMediaDetails = *grant->result;
    }
    if (!self->alive()) co_return;
    // Plan and pass are moved away, so neither may be used after this call.
    startPlayer(std::move(plan.model), std::move(pass));
}

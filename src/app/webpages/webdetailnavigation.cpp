/*
 * Builds router addresses for the browser layout's detail pages, and the rent button's text. Each
 * navigation puts its ids in the path and hands the router a map of extras whose newpage entry is
 * kDetails; a title travels in the extras, not in the address.
 */
#include "webpages/webdetailnavigation.h"

#include <QVariantMap>

#include "routes/webrouter.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "utils/translations.h"

namespace webdetail {

namespace {
const QString kDetails = QStringLiteral("details");
QString n(qint64 value) { return QString::number(value); }
}  // namespace

void goByCast(qint64 id, const QString &name) {
    WebRouter::instance().go(QStringLiteral("/bycast/") + n(id),
                             QVariantMap{{QStringLiteral("newpage"), kDetails},
                                         {QStringLiteral("itemid"), n(id)},
                                         {QStringLiteral("title"), name},
                                         {QStringLiteral("layouttype"), QStringLiteral("ByCast")}});
}

void goDetails(qint64 videoType, qint64 typeId, qint64 videoId, qint64 subVideoType) {
    WebRouter::instance().go(
        QStringLiteral("/details/%1/%2/%3/%4").arg(n(videoType), n(typeId), n(videoId), n(subVideoType)),
        QVariantMap{{QStringLiteral("newpage"), kDetails}});
}

// The video id leads here, while goDetails starts with the video type: video 42, type id 5, video
// type 1 and sub type 0 give /related/42/5/1/0 but /details/1/5/42/0. All four are qint64, so the
// compiler won't catch a swap.
void goRelated(qint64 videoId, qint64 typeId, qint64 videoType, qint64 subVideoType) {
    WebRouter::instance().go(
        QStringLiteral("/related/%1/%2/%3/%4").arg(n(videoId), n(typeId), n(videoType), n(subVideoType)),
        QVariantMap{{QStringLiteral("newpage"), kDetails}, {QStringLiteral("title"), QStringLiteral("customer_also_watch")}});
}

// A null record gives an empty label; a record without a price shows price 0.
QString rentLabel(const contentdetailmodel::Result *record) {
    if (!record) return {};
    return Translations::instance().text(TEXT_KEY("rent_at_just")) + QLatin1Char('\n') +
           Utils::shownPrice(record->price.value_or(0));
}

}  // namespace webdetail

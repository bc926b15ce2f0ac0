/*
 * Loads a list's first page, asks for more after a short delay, and opens the details of a tapped
 * tile. The list kind steers both: an empty kind ends the loading after page one, and a tap uses
 * it to choose which of the provider's two lists the row belongs to.
 */
#include "webpages/webviewallstate.h"

#include <QPointer>

#include "core/clock.h"
#include "core/task.h"
#include "navigation/navigationutils.h"
#include "provider/holders.h"
#include "provider/viewallprovider.h"

void WebViewAllState::startWeb() { core::spawn(firstLoads(), "WebViewAll firstLoads"); }

QCoro::Task<> WebViewAllState::firstLoads() {
    // The page can be closed during either await, so the guard is tested after each one before a
    // member is touched.
    QPointer<WebViewAllState> guard(this);
    co_await getData();
    if (!guard || listKind().isEmpty()) co_return;
    co_await core::sleepFor(kSecondPageDelay);
    // The list's own paging: never a page that is already on its way.
    if (guard) endReached();
}

void WebViewAllState::openItem(int row) {
    ViewAllProvider *holder = Holders::viewAll();
    const QString kind = listKind();
    // Stays empty for another kind or a row outside its list, and the tap then does nothing. All
    // four values are qint64, so swapping two of them would still compile: keep the order sub
    // type, type, id, video type.
    std::optional<std::tuple<qint64, qint64, qint64, qint64>> ids;
    if (kind == QLatin1String("related") && row >= 0 && row < holder->relatedList().size()) {
        const auto &item = holder->relatedList().at(row);
        ids = {item.subVideoType.value_or(0), item.typeId.value_or(0), item.id.value_or(0), item.videoType.value_or(0)};
    } else if (kind == QLatin1String("continue") && row >= 0 && row < holder->continueWatchingList().size()) {
        const auto &item = holder->continueWatchingList().at(row);
        ids = {item.subVideoType.value_or(0), item.typeId.value_or(0), item.id.value_or(0), item.videoType.value_or(0)};
    }
    if (!ids) return;
    const auto [sub, type, id, videoType] = *ids;
    core::spawn(Utils::openDetailsWithReplace(this, QString(), sub, type, id, videoType), "WebViewAll openDetails");
}

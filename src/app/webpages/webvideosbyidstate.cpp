/*
 * Finds a heading for a list opened by address and opens the details of its tiles. The
 * "layoutType" property picks the held list in which "itemId" is looked up. When that finds
 * nothing, askForTitle() starts the matching load, and the home provider's change signal, passed
 * on as this object's own, makes the heading be read again.
 */
#include "webpages/webvideosbyidstate.h"

#include "core/task.h"
#include "navigation/navigationutils.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/videobyidprovider.h"

namespace {
template <class Items>
QString nameIn(const Items &items, qint64 id) {
    // An item without a name gives the same empty text as no match, so askForTitle() treats both
    // as not held.
    for (const auto &item : items)
        if (item.id == id) return item.name.value_or(QString());
    return {};
}
}  // namespace

WebVideosByIDState::WebVideosByIDState(QObject *parent) : ContentByIDState(parent) {
    // The names arrive with the home's lists.
    connect(Holders::home(), &HomeProvider::changed, this, &WebVideosByIDState::changed);
}

QString WebVideosByIDState::heldTitle() const {
    // Read by name through Qt's property system: a property that does not exist gives empty text
    // and id 0 instead of an error.
    const QString layout = property("layoutType").toString();
    const qint64 id = property("itemId").toLongLong();
    HomeProvider *home = Holders::home();
    if (layout == QLatin1String("ByCategory")) return nameIn(home->genresModel().result, id);
    if (layout == QLatin1String("ByLanguage")) return nameIn(home->langaugeModel().result, id);
    if (layout == QLatin1String("ByChannel")) return nameIn(home->channelModel().result, id);
    if (layout == QLatin1String("ByCast")) return nameIn(Holders::videoByID()->castDetailModel().result, id);
    return {};
}

void WebVideosByIDState::askForTitle() {
    if (!heldTitle().isEmpty()) return;
    const QString layout = property("layoutType").toString();
    HomeProvider *home = Holders::home();
    // At most one of these conditions holds, so one call starts one load at most.
    if (layout == QLatin1String("ByCategory")) core::spawn(home->getGenres(), "WebVideosByID getGenres");
    if (layout == QLatin1String("ByLanguage")) core::spawn(home->getLanguage(), "WebVideosByID getLanguage");
    if (layout == QLatin1String("ByChannel")) core::spawn(home->getChannel(), "WebVideosByID getChannel");
}

void WebVideosByIDState::openItem(int row) {
    const auto &items = Holders::videoByID()->contentList();
    // Rows count from 0 in the provider's list as it is now: with 20 items, 0 to 19 pass and 20
    // does nothing.
    if (row < 0 || row >= items.size()) return;
    const auto &item = items.at(row);
    core::spawn(Utils::openDetails(this, m_pageType, item.subVideoType.value_or(0), item.typeId.value_or(0),
                                   item.id.value_or(0), item.videoType.value_or(0)),
                "WebVideosByID openDetails");
}

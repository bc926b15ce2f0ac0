/*
 * Backs the frame around the browser-layout pages: it builds the menu from the content types and
 * the rent flag, routes the clicks and loads further pages of the framed list. The data lives in
 * shared holders, whose signals are joined with those of the router and the translations into the
 * single changed signal that the properties are re-read on. A refresh reads the stored user id,
 * then starts the profile and settings requests without waiting for them. At the end of the scroll
 * the page word selects a holder and a loader, and a paging trigger keeps the requests from
 * overlapping.
 */
#include "webpages/webcommanstate.h"

#include <QJSValue>

#include "core/task.h"
#include "core/trace.h"
#include "provider/bottombarprovider.h"
#include "provider/findprovider.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/profileprovider.h"
#include "provider/purchaselistprovider.h"
#include "provider/rentstoreprovider.h"
#include "provider/sectiondataprovider.h"
#include "provider/sectionviewallprovider.h"
#include "provider/subhistoryprovider.h"
#include "provider/videobyidprovider.h"
#include "provider/viewallprovider.h"
#include "provider/watchlistprovider.h"
#include "routes/webrouter.h"
#include "utils/constant.h"
#include "utils/firstframe.h"
#include "utils/translations.h"
#include "navigation/hometab.h"
#include "navigation/navigationutils.h"
#include "utils/navigator.h"
#include "utils/sessionutils.h"

namespace {
const QString kHome = QStringLiteral("home");
const QString kStore = QStringLiteral("store");

// A missing key, or a value that is no number, reads as 0.
qint64 mapNumber(const QVariantMap &map, const char *key) {
    return map.value(QLatin1String(key)).toLongLong();
}
}  // namespace

WebCommanState::WebCommanState(QObject *parent)
    : QObject(parent),
      m_general(Holders::general()),
      m_home(Holders::home()),
      m_sectionData(Holders::sectionData()),
      m_profile(Holders::profile()) {
    // The menu follows the content types, the user button the profile.
    connect(m_home.data(), &HomeProvider::changed, this, &WebCommanState::changed);
    connect(m_profile.data(), &ProfileProvider::changed, this, &WebCommanState::changed);
    // The menu's own entries read in the interface language.
    connect(&Translations::instance(), &Translations::languageChanged, this, &WebCommanState::changed);
    // The back button follows the history.
    connect(&WebRouter::instance(), &WebRouter::changed, this, &WebCommanState::changed);
    // Settings read earlier in this run offer the store at once: a page opened while the backend
    // is slow or away keeps the menu the viewer had.
    if (m_general && !m_general->generalSettingModel().result.isEmpty())
        m_rentMenu = Utils::configByStatus(QStringLiteral("rent_status"));
    // A page above the shell closed: session, profile and server settings may have changed.
    connect(Navigator::instance().routeObserver(), &RouteObserver::didPop, this,
            [this](const RouteInfo &, const RouteInfo &previous) {
                // The observer reports pops of other pages too, so the uncovered route is compared
                // with this object's own. The null test comes first so that a pop with nothing
                // beneath it never counts as a match.
                if (!previous.isNull() && previous == Navigator::instance().routeOf(this))
                    FirstFrame::after(this, [this] { refresh(); });
            });
}

void WebCommanState::setPageType(const QString &word) {
    // An unchanged word stays silent, which spares the view a needless re-read of everything bound
    // to changed.
    if (m_pageType == word) return;
    m_pageType = word;
    emit changed();
}

QVariantList WebCommanState::menu() const {
    QVariantList entries{QVariantMap{{QStringLiteral("id"), kHomeId}, {QStringLiteral("name"), Translations::instance().text(TEXT_KEY("bottommenu1"))}}};
    if (m_home) {
        // The types keep their list order behind Home, so the type at i stands at menu position i
        // + 1. A type without an id still gets an entry, but with an invalid id that chooseMenu()
        // cannot match.
        for (const auto &type : m_home->sectionTypeModel().result)
            entries << QVariantMap{{QStringLiteral("id"), type.id.has_value() ? QVariant(*type.id) : QVariant()},
                                   {QStringLiteral("name"), type.name.value_or(QString())}};
    }
    // A flag not loaded yet, a flag other than "1" or a kids profile leaves the store out. It goes
    // last so that its coming and going does not shift the positions of the types.
    if (m_rentMenu == QLatin1String("1") && Constant::userIsKid == false)
        entries << QVariantMap{{QStringLiteral("id"), kStoreId}, {QStringLiteral("name"), Translations::instance().text(TEXT_KEY("stor"))}};
    return entries;
}

// Works on a freshly built menu, so the answer fits the entries the view reads after the same
// signal. The store page looks for its own entry and gives -1 when the store is not offered; other
// pages use the home holder's choice.
int WebCommanState::selectedMenuPosition() const {
    const QVariantList entries = menu();
    if (m_pageType == kStore) {
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries[i].toMap().value(QStringLiteral("id")) == kStoreId) return int(i);
        return -1;
    }
    // The home holder keeps the desktop's numbering (-1 Home, i the type at i); menu positions
    // count Home as 0.
    const int selected = m_home ? m_home->selectedIndex() + 1 : -1;
    // Before any choice nothing is selected.
    if (selected == 0) return m_home->tabChosen() ? 0 : -1;
    // With three types and no store the menu has four entries: stored index 1 becomes position 2,
    // while a stale index 3 becomes 4 and selects nothing. A missing home holder ends here as
    // well, with -1.
    if (selected < 1 || selected >= entries.size()) return -1;
    // The content type whose id is that of the entry at the stored position.
    const QVariant id = entries[selected].toMap().value(QStringLiteral("id"));
    // The search starts behind Home, which was settled above. When two types share an id, the
    // first of them is the one marked.
    for (qsizetype i = 1; i < entries.size(); ++i)
        if (entries[i].toMap().value(QStringLiteral("id")) == id) return int(i);
    return -1;
}

bool WebCommanState::showBack() const {
    if (m_pageType == kHome) return false;
    // Either history is enough: the router's own, or a route that the navigator can take off.
    return WebRouter::instance().canGoBack() || Navigator::instance().canPop();
}

bool WebCommanState::signedIn() const { return Constant::userID.has_value(); }

bool WebCommanState::kidsProfile() const { return Constant::userIsKid == true; }

QString WebCommanState::profileImage() const {
    if (!m_profile) return {};
    const ProfileModel &model = m_profile->profileModel();
    // Testing for an empty result here is what makes the call of first() below valid; a failed
    // reply simply shows no picture.
    if (model.status != 200 || model.result.isEmpty()) return {};
    return model.result.first().image.value_or(QString());
}

void WebCommanState::refresh() { core::spawn(_getData(), "WebComman _getData"); }

// Nothing is awaited in this body: both requests run as coroutines of their own, so a slow profile
// does not hold up the settings. The changed() at the end shows the new user id at once, and the
// replies bring their own updates later.
QCoro::Task<> WebCommanState::_getData() {
    QPointer<WebCommanState> guard(this);
    Constant::userID = m_sharedPre.read(QStringLiteral("userid"));
    if (Constant::userID) {
        // A signed-in page that is covered stops here, before any request; it refreshes again when
        // the page above it closes.
        if (!Navigator::instance().isShown(this)) co_return;
        if (ProfileProvider *profile = m_profile) {
            // The pointers are passed as parameters, not captured. Parameters are kept in the
            // coroutine's frame, while captures would belong to the temporary lambda object and be
            // gone once the coroutine resumes after its first wait.
            core::spawn(
                [](QPointer<WebCommanState> state, QPointer<ProfileProvider> holder) -> QCoro::Task<> {
                    if (!holder) co_return;
                    co_await holder->getProfile(state);
                    // The page or the holder may have been destroyed during the request, and a
                    // page covered meanwhile does not announce the profile.
                    if (state && holder && Navigator::instance().isShown(state)) holder->notifyListeners();
                }(guard, profile),
                "WebComman getProfile");
        }
    }
    // This stands outside the user id test because the store entry depends on the settings for
    // signed-out viewers too.
    if (Navigator::instance().isShown(this) && m_general) {
        core::spawn(
            [](QPointer<WebCommanState> state, QPointer<GeneralProvider> general) -> QCoro::Task<> {
                if (!general) co_return;
                co_await general->getGeneralsetting(state);
                if (!state) co_return;
                // The flag is read again only after the request has ended. There is no test for
                // being shown, so a covered page also has the right menu when it returns.
                state->m_rentMenu = Utils::configByStatus(QStringLiteral("rent_status"));
                emit state->changed();
            }(guard, m_general),
            "WebComman getGeneralsetting");
    }
    emit changed();
}

void WebCommanState::chooseMenu(int position) {
    const QVariantList entries = menu();
    // The view's position may be stale or -1, so it is checked against the menu as it is now.
    if (position < 0 || position >= entries.size()) return;
    const QVariant id = entries[position].toMap().value(QStringLiteral("id"));
    if (id == kStoreId) {
        WebRouter::instance().go(QStringLiteral("/store"), m_pageType);
        return;
    }
    // The fixed ids of Home and the store are negative and are tested before the types, so a
    // type's id must not be -1 or -2.
    if (id == kHomeId) {
        getTabData(-1);
    } else {
        // Look the id up in the type list: the menu may have been rebuilt meanwhile.
        const auto &types = m_home->sectionTypeModel().result;
        qsizetype found = -1;
        // With type ids 7, 9 and 12, the entry at position 3 carries 12 and is found at index 2,
        // the number getTabData() expects. Types without an id are skipped.
        for (qsizetype i = 0; i < types.size(); ++i) {
            if (types[i].id.has_value() && QVariant(*types[i].id) == id) {
                found = i;
                break;
            }
        }
        // A type that has left the list, or an entry without an id, changes neither the tab nor
        // the page.
        if (found < 0) return;
        getTabData(int(found));
    }
    // Home and the content types are the home tab's: the home opens on it whichever bottom-bar
    // tab (My Space, say) the viewer left it on.
    Holders::bottombar()->setBottomNavIndex(0);
    // Comes last, so the content type and the bottom-bar tab are already chosen when the home page
    // opens.
    goHomeUnlessHome();
}

void WebCommanState::goHomeUnlessHome() {
    if (m_pageType != kHome) WebRouter::instance().go(QStringLiteral("/"));
}

void WebCommanState::getTabData(int index) { Utils::loadHomeTab(index, Navigator::instance().isShown(this)); }

// The logo is shown on the home page only, so choosing the Home tab is enough and no navigation
// follows.
void WebCommanState::logoTapped() { getTabData(-1); }

// The router's history is used up first; only when it has nothing to pop does this page's own
// route leave the navigator. With neither, the tap does nothing.
void WebCommanState::backTapped() {
    if (WebRouter::instance().canPop()) {
        WebRouter::instance().pop();
    } else if (Navigator::instance().canPop()) {
        Navigator::instance().popRouteOf(this);
    }
}

void WebCommanState::searchTapped() {
    // Set before the navigation, so the search page meets a holder that is already loading.
    if (FindProvider *find = Holders::find()) find->setLoading();
    WebRouter::instance().go(QStringLiteral("/search"), m_pageType);
}

void WebCommanState::userTapped() {
    if (!signedIn()) {
        core::spawn(openLoginThenRefresh(), "WebComman login");
        return;
    }
    WebRouter::instance().go(QStringLiteral("/myspace"), m_pageType);
}

// The outcome of the login is not looked at: the stored user id is read again either way, and that
// decides whether the viewer counts as signed in. The page may close while the login is open,
// hence the guard.
QCoro::Task<> WebCommanState::openLoginThenRefresh() {
    QPointer<WebCommanState> guard(this);
    co_await Utils::openLogin(this);
    if (!guard) co_return;
    co_await _getData();
}

void WebCommanState::setReqData(const QVariant &data) {
    // Unwrapping first lets the comparison below work on contents, and lets endReached() recognise
    // a map by its type.
    const QVariant plain =
        data.metaType() == QMetaType::fromType<QJSValue>() ? data.value<QJSValue>().toVariant() : data;
    if (m_reqData == plain) return;
    m_reqData = plain;
    emit changed();
}

void WebCommanState::setPager(QObject *pager) {
    // The pager is held by a guarded pointer: once the list state is destroyed it reads as null,
    // and endReached() falls back to this object's own trigger.
    if (m_pager == pager) return;
    m_pager = pager;
    emit changed();
}

// Works in two steps: the page word selects the holder and a loader, then the shared checks at the
// end decide whether to fire it. The loaders copy their ids and texts now, so a later change of
// the request data does not redirect a page already asked for. A new paged page word needs a
// branch that sets both.
void WebCommanState::endReached() {
    PagedHolder *holder = nullptr;
    std::function<QCoro::Task<>(qint64)> load;
    const QString &word = m_pageType;
    if (word == kHome) {
        holder = m_sectionData;
        // The desktop's numbering: -1 Home, i the type at i.
        const int selected = m_home ? m_home->selectedIndex() + 1 : 0;
        const auto &types = m_home->sectionTypeModel().result;
        // Stored index 2 gives selected 3 and so types[2]. Home gives 0, and an index past the end
        // of the list falls back to the same request as Home.
        if (selected <= 0 || selected - 1 >= types.size()) {
            load = [s = m_sectionData](qint64 page) { return s->getSectionList(rec::Json("0"), QStringLiteral("1"), page); };
        } else {
            const qint64 id = types[selected - 1].id.value_or(0);
            load = [s = m_sectionData, id](qint64 page) { return s->getSectionList(rec::Json(id), QStringLiteral("2"), page); };
        }
    } else if (word == kStore) {
        RentStoreProvider *store = Holders::rentStore();
        holder = store;
        const auto &tabs = store->sectionTypeList();
        const int tab = store->selectedIndex();
        // A tab outside the list, or one without a type, asks with type 0.
        const qint64 type = tab >= 0 && tab < tabs.size() ? tabs[tab].type.value_or(0) : 0;
        load = [store, type](qint64 page) { return store->getRentContentList(rec::Json(type), page); };
    } else if (word == QLatin1String("bycategory") || word == QLatin1String("bylanguage") ||
               word == QLatin1String("bychannel")) {
        // One holder serves all three words, and the id comes from that holder, not from the
        // request data. An absent id becomes an empty text.
        VideoByIDProvider *byId = Holders::videoByID();
        holder = byId;
        if (word == QLatin1String("bycategory")) {
            const QString id = byId->categoryId().value_or(QString());
            load = [byId, id](qint64 page) { return byId->getVideoByCategory(rec::Json(id.toStdString()), page); };
        } else if (word == QLatin1String("bylanguage")) {
            const QString id = byId->languageId().value_or(QString());
            load = [byId, id](qint64 page) { return byId->getVideoByLanguage(rec::Json(id.toStdString()), page); };
        } else {
            const QString id = byId->channelId().value_or(QString());
            load = [byId, id](qint64 page) { return byId->getVideoByChannel(rec::Json(id.toStdString()), page); };
        }
    } else if (word == QLatin1String("sections")) {
        SectionViewAllProvider *sections = Holders::sectionViewAll();
        holder = sections;
        // The request data is read as a number here and as text for the search; a value that is no
        // number gives 0.
        const qint64 id = m_reqData.toLongLong();
        load = [sections, id](qint64 page) { return sections->getSectionDetails(id, page); };
    } else if (word == QLatin1String("search")) {
        FindProvider *find = Holders::find();
        holder = find;
        const QString text = m_reqData.toString();
        load = [find, text](qint64 page) { return find->getSearchContent(text, page); };
    } else if (word == QLatin1String("related")) {
        // Without a map there are no ids to ask with, so this leaves before any holder is marked
        // as loading.
        if (m_reqData.metaType() != QMetaType::fromType<QVariantMap>()) return;
        ViewAllProvider *viewAll = Holders::viewAll();
        holder = viewAll;
        const QVariantMap ids = m_reqData.toMap();
        load = [viewAll, ids](qint64 page) {
            return viewAll->getRelatedContent(mapNumber(ids, "typeid"), mapNumber(ids, "videotype"),
                                              mapNumber(ids, "itemid"), mapNumber(ids, "subvideotype"), page);
        };
    } else if (word == QLatin1String("continuewatch")) {
        ViewAllProvider *viewAll = Holders::viewAll();
        holder = viewAll;
        load = [viewAll](qint64 page) { return viewAll->getContinueWatching(page); };
    } else if (word == QLatin1String("watchlist")) {
        WatchlistProvider *watchlist = Holders::watchlist();
        holder = watchlist;
        load = [watchlist](qint64 page) { return watchlist->getWatchlist(page); };
    } else if (word == QLatin1String("purchase")) {
        PurchaselistProvider *purchases = Holders::purchaselist();
        holder = purchases;
        load = [purchases](qint64 page) { return purchases->getUserRentVideoList(page); };
    } else if (word == QLatin1String("history")) {
        SubHistoryProvider *history = Holders::subHistory();
        holder = history;
        load = [history](qint64 page) { return history->getSubscriptionList(page); };
    }
    // "details", "episodes" and "bycast" page nothing here.
    if (!holder || !load || holder->morePage() != true) return;
    // A framed list that pages itself as well (a timer, a follow-up page) shares its trigger,
    // so a page already on its way is never asked for again, whoever asked first.
    PagedList *list = dynamic_cast<PagedList *>(m_pager.data());
    // Until the first page is in, there is nothing to follow on from. A pager that is no PagedList
    // gives null from the cast and skips this test.
    if (list && !list->firstPageIn()) return;
    PagingTrigger &trigger = list ? list->pagingTrigger() : m_paging;
    // Tested before the loading mark is set, so repeated scroll events during a request leave the
    // holder untouched.
    if (trigger.inFlight()) return;
    holder->setLoadMore(true);
    TRACE("shell next page", word);
    // After page 1 this asks for page 2; with no page known yet the count starts from 0 and asks
    // for page 1.
    const qint64 next = holder->currentPage().value_or(0) + 1;
    QPointer<WebCommanState> guard(this);
    trigger.fire([guard, load, next]() { return loadNextPage(guard, load, next); }, "WebComman next page");
}

// Static, with everything it needs passed by value: the loader and the guard stay in the
// coroutine's frame, so the request can finish after the page has been destroyed.
QCoro::Task<> WebCommanState::loadNextPage(QPointer<WebCommanState> guard, std::function<QCoro::Task<>(qint64)> load,
                                           qint64 page) {
    co_await load(page);
    // The holder has its new page by now; only the signal is dropped when this page is gone or
    // covered.
    if (!guard || !Navigator::instance().isShown(guard)) co_return;
    emit guard->pageLoaded();
}

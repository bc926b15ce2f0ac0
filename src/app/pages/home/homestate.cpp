/*
 * Drives a home page of type tabs, a banner carousel and rows of titles over data kept in shared
 * holders. start() runs getData(), which reads the types, starts getTabData() for the banner and
 * the first rows, and then reads the more sheet's lists. The members here add what the holders
 * don't know: which load is in flight, which one failed and whether a read should keep the scroll
 * position. pageView() and reloadFailed() turn both into what is shown, and failures are taken up
 * again by retry() or retryQuietly(). Coroutines hold a QPointer to the page, as it may be
 * destroyed while they wait.
 */
#include "pages/home/homestate.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/task.h"
#include "core/trace.h"
#include "navigation/continuewatching.h"
#include "navigation/navigationutils.h"
#include "provider/bottombarprovider.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/playerprovider.h"
#include "provider/profileprovider.h"
#include "provider/sectiondataprovider.h"
#include "provider/sectionviewallprovider.h"
#include "provider/videobyidprovider.h"
#include "provider/viewallprovider.h"
#include "utils/adhelper.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/pageguard.h"
#include "utils/refreshrunner.h"
#include "utils/sessionutils.h"
#include "webservice/backendreach.h"

namespace {
// An absent status counts as 0, so a model that was not read yet is not ok.
bool isOk(const std::optional<qint64> &status) { return status.value_or(0) == 200; }

// The type id and home flag of a selection: -1 is the home tab.
struct Selection {
    qint64 typeId = 0;
    QString flag;
};
// Position -1 gives type 0 with flag "1". With types whose ids are 10, 11 and 12, position 2 gives
// 12 with flag "2". A position past the list gives 0, still with flag "2".
Selection selectionOf(int position, const SectionTypeModel &types) {
    if (position == -1) return {0, QStringLiteral("1")};
    qint64 id = 0;
    if (position >= 0 && position < types.result.size()) id = types.result.at(position).id.value_or(0);
    return {id, QStringLiteral("2")};
}

const QString kNoText;
}  // namespace

HomeState::HomeState(QObject *parent)
    : QObject(parent),
      homeProvider(Holders::home()),
      sectionDataProvider(Holders::sectionData()),
      bottombarProvider(Holders::bottombar()),
      connectivityProvider(Holders::connectivity()),
      profileProvider(Holders::profile()),
      m_refresh(new RefreshRunner(this)),
      m_carouselTimer(new core::ClockTimer(this)) {
    // Taken now so that connectionChanged() can tell a return from a repeat: a page made offline
    // starts from false, and the first online change counts as coming back.
    m_wasOnline = connectivityProvider->isOnline();
    // Before the page hears of a change, so it never reads a further page's last moment as a
    // first page.
    connect(sectionDataProvider, &Holder::changed, this, &HomeState::followPaging);
    // Three holders feed one signal, so the page's properties are read again whichever of them
    // moved.
    for (Holder *holder : {static_cast<Holder *>(homeProvider), static_cast<Holder *>(sectionDataProvider),
                           static_cast<Holder *>(profileProvider)})
        connect(holder, &Holder::changed, this, &HomeState::changed);
    connect(sectionDataProvider, &Holder::changed, this, &HomeState::updateCarouselTimer);
    // Rows read again by anyone (the bottom bar's home tab among them) end this page's failure.
    connect(sectionDataProvider, &Holder::changed, this, [this] {
        // All three conditions are needed: a change sent while either load still runs, or one that
        // reports a failure, must not wipe the mark.
        if (m_sectionsFailed && !sectionDataProvider->loadingBanner() && !sectionDataProvider->loadingSection() &&
            !sectionDataProvider->loadFailed())
            m_sectionsFailed = false;
    });
    connect(&BackendReach::instance(), &BackendReach::answered, this, &HomeState::retryQuietly);
    m_quietRetryTimer = new core::ClockTimer(this);
    m_quietRetryTimer->setInterval(kQuietRetryEvery);
    connect(m_quietRetryTimer, &core::ClockTimer::timeout, this, &HomeState::retryQuietly);
    connect(this, &HomeState::changed, this, [this] {
        // The timer runs just while a failure stands beside shown content. The isActive() tests
        // matter because changed() is frequent, and starting a running timer each time would keep
        // pushing its timeout away.
        const bool failed = reloadFailed();
        if (failed && !m_quietRetryTimer->isActive()) m_quietRetryTimer->start();
        else if (!failed && m_quietRetryTimer->isActive()) m_quietRetryTimer->stop();
    });
    // The rows loading afresh from their first page (the Home tab tapped again, a refresh, another
    // type): the page goes back to its top, where the new rows begin.
    m_firstPageLoading = firstPageLoading();
    connect(sectionDataProvider, &Holder::changed, this, [this] {
        const bool loading = firstPageLoading();
        // Reacts to the step from not loading to loading, so further changes during one load do
        // not scroll again. m_rereading marks the reads that should leave the viewer in place.
        if (loading && !m_firstPageLoading && !m_rereading) emit scrollToTop();
        m_firstPageLoading = loading;
    });
    connect(connectivityProvider, &Holder::changed, this, &HomeState::connectionChanged);
    // Positions sent before this page existed are taken as seen, so followStack() reacts to later
    // plays alone.
    m_positionsSeen = Holders::player()->positionsSent();
    connect(&Navigator::instance(), &Navigator::stackChanged, this, &HomeState::followStack);
    connect(m_refresh, &RefreshRunner::refreshingChanged, this, &HomeState::changed);
    m_carouselTimer->setInterval(kCarouselTurn);
    connect(m_carouselTimer, &core::ClockTimer::timeout, this, &HomeState::turnCarousel);
    // The holder may already have banners from before, in which case no change would come to start
    // the timer.
    updateCarouselTimer();
}

HomeState::~HomeState() = default;

// ---- what the page shows --------------------------------------------------------------------

QString HomeState::pageView() const {
    // The start-up raises the holder's flag too, and it may do so after this page's own read
    // has failed: the failure and its retry stay in view rather than placeholders for good.
    // Types held from before stay with their rows while they are read again: a tab tap or a
    // refresh over a backend that hangs keeps the page, not placeholders for the whole wait.
    const bool typesHeld = isOk(homeProvider->sectionTypeModel().status) && !homeProvider->sectionTypeModel().result.isEmpty();
    // With the holder's flag up, nothing held, no read of this page in flight and m_typesFailed
    // set, this line is passed over and the failure shows below.
    if (homeProvider->loading() && !typesHeld && (m_typesInFlight || !m_typesFailed)) return QStringLiteral("shimmer");
    // Nothing to show and the reason is a failed request: say so and offer the retry, rather
    // than an empty page that looks like a catalogue without titles.
    if (m_typesFailed) return QStringLiteral("failed");
    // The banner alone is no page: without the rows the failure shows too.
    if (sectionsFailed() && !sectionDataProvider->loadingBanner() && !sectionDataProvider->loadingSection() &&
        sectionDataProvider->sectionList().isEmpty())
        return QStringLiteral("failed");
    // Comes after the failure tests, so it stands for types that are not there without a failed
    // request, as after getData() gave up for want of a connection.
    if (!isOk(homeProvider->sectionTypeModel().status)) return QStringLiteral("empty");
    return QStringLiteral("page");
}

// Two sources: m_sectionsFailed is set by this page's own reads, and the holder's flag covers
// reads started elsewhere as well.
bool HomeState::sectionsFailed() const { return m_sectionsFailed || sectionDataProvider->loadFailed(); }

bool HomeState::reloadFailed() const {
    // A failure that already fills the page is reported by pageView(); this one is for a page that
    // still has content to show. It is also false while a load runs, which stops the quiet timer
    // until the outcome is known.
    if (pageView() != QLatin1String("page")) return false;
    if (sectionDataProvider->loadingBanner() || sectionDataProvider->loadingSection()) return false;
    return m_typesReloadFailed || sectionsFailed();
}

bool HomeState::showEmptyPage() const {
    // Both the contents and the loading flags are asked, so a page that is still waiting for its
    // first reply does not count as empty.
    return sectionDataProvider->sectionBannerModel().result.isEmpty() && sectionDataProvider->sectionList().isEmpty() &&
           !sectionDataProvider->loadingBanner() && !sectionDataProvider->loadingSection();
}

bool HomeState::lonelyEmptySection() const {
    const auto &sections = sectionDataProvider->sectionList();
    // Differs from showEmptyPage() in that the list has an entry: exactly one section, with no
    // items in it and no banner above.
    return sections.size() == 1 && sections.first().data.isEmpty() &&
           sectionDataProvider->sectionBannerModel().result.isEmpty() && !sectionDataProvider->loadingBanner() &&
           !sectionDataProvider->loadingSection();
}

QString HomeState::bannerView() const {
    const SectionBannerModel &banner = sectionDataProvider->sectionBannerModel();
    // A reload keeps the banner shown until its reply.
    if (sectionDataProvider->loadingBanner() && banner.result.isEmpty()) return QStringLiteral("shimmer");
    if (isOk(banner.status)) return QStringLiteral("carousel");
    return QStringLiteral("blank");
}

// A first page on its way. A further page lowers load-more (and says so) while it is still
// loading: that moment is not a first page, which would put every row away and make them all again.
bool HomeState::firstPageLoading() const {
    return sectionDataProvider->loadingSection() && !sectionDataProvider->loadMore() && !m_furtherPageLoading;
}

bool HomeState::sectionShimmer() const {
    // A reload of the rows shown keeps them until its reply.
    return firstPageLoading() && sectionDataProvider->sectionList().isEmpty();
}

void HomeState::followPaging() {
    // endReached() raises load-more, which sets the mark. When the holder lowers load-more while
    // the section still loads, neither branch applies and the mark stays, so firstPageLoading()
    // remains false. It drops once both flags are down.
    if (sectionDataProvider->loadMore())
        m_furtherPageLoading = true;
    else if (!sectionDataProvider->loadingSection())
        m_furtherPageLoading = false;
}

bool HomeState::loadMore() const { return sectionDataProvider->loadMore(); }

bool HomeState::refreshing() const { return m_refresh->refreshing(); }

QVariantList HomeState::typeTabs() const {
    QVariantList tabs;
    // The tabs belong to the home selection; once a type is selected the list is empty and
    // selectedTypeName() supplies the text.
    if (homeProvider->selectedIndex() != -1) return tabs;
    const auto &types = homeProvider->sectionTypeModel().result;
    // At most three tabs, and the third is the "more" tab without a name. With five types,
    // positions 0 and 1 carry names and 2 is "more"; with two types there is no "more" tab.
    const int count = int(std::min<qsizetype>(types.size(), 3));
    for (int i = 0; i < count; ++i) {
        const bool more = i == 2;
        tabs.push_back(QVariantMap{{QStringLiteral("position"), i},
                                   {QStringLiteral("more"), more},
                                   {QStringLiteral("name"), more ? QString() : types.at(i).name.value_or(QString())}});
    }
    return tabs;
}

bool HomeState::typeSelected() const { return homeProvider->selectedIndex() != -1; }

QString HomeState::selectedTypeName() const {
    const int index = homeProvider->selectedIndex();
    const auto &types = homeProvider->sectionTypeModel().result;
    // Covers -1, the home selection, and an index left over from a longer list.
    if (index < 0 || index >= types.size()) return QString();
    return types.at(index).name.value_or(QString());
}

QVariantMap HomeState::currentBanner() const {
    const auto &banners = sectionDataProvider->sectionBannerModel().result;
    const int index = sectionDataProvider->currentBannerIndex();
    // The index and the banners are kept separately in the holder, so the index may not fit the
    // list; an empty map is the answer then.
    if (index < 0 || index >= banners.size()) return {};
    return rec::toVariant(banners.at(index));
}

int HomeState::bannerCount() const { return int(sectionDataProvider->sectionBannerModel().result.size()); }

bool HomeState::bannerSubscribe() const {
    const auto &banners = sectionDataProvider->sectionBannerModel().result;
    const int index = sectionDataProvider->currentBannerIndex();
    if (index < 0 || index >= banners.size()) return false;
    const auto &banner = banners.at(index);
    // An absent `isBuy` counts as not bought, while an absent `isPremium` counts as not premium.
    return banner.isPremium.value_or(0) == 1 && banner.isBuy.value_or(0) == 0;
}

void HomeState::setCarouselHeld(bool held) {
    if (held == m_carouselHeld) return;
    m_carouselHeld = held;
    // The timer is settled before the signal, so a listener that reads carouselTurning() already
    // gets the new state.
    updateCarouselTimer();
    // A signal of its own: the banner's own visibility, bound to the page's other properties, is
    // part of what holds it.
    emit carouselHeldChanged();
}

bool HomeState::carouselTurning() const { return m_carouselTimer->isActive(); }

bool HomeState::subscribeVisible() const {
    // A signed-in viewer whose plan is not known yet (no profile read, none kept) is offered
    // nothing rather than a plan they may already hold.
    if (Constant::userID && profileProvider->profileModel().result.isEmpty()) return false;
    // Compared with an optional holding false, so an unknown kid flag hides the offer just as a
    // true one does. The status is the one getData() read from the configuration.
    return Constant::userIsKid == std::optional<bool>(false) && m_subscriptionStatus == QLatin1String("1");
}

bool HomeState::subscribeBought() const {
    const auto &profile = profileProvider->profileModel().result;
    return !profile.isEmpty() && profile.first().isBuy.value_or(0) == 1;
}

QString HomeState::packageName() const {
    const auto &profile = profileProvider->profileModel().result;
    return profile.isEmpty() ? QString() : profile.first().packageName.value_or(QString());
}

QString HomeState::avatarKind() const {
    // Without a profile the kind is "stuff" even for a kids session, since this test comes first.
    if (profileProvider->profileModel().result.isEmpty()) return QStringLiteral("stuff");
    if (Constant::userIsKid.value_or(false)) return QStringLiteral("kids");
    return QStringLiteral("image");
}

QString HomeState::avatarUrl() const {
    const auto &profile = profileProvider->profileModel().result;
    return profile.isEmpty() ? QString() : profile.first().image.value_or(QString());
}

QString HomeState::currencySymbol() const { return Constant::currencySymbol.value_or(QString()); }

// ---- rules ------------------------------------------------------------------------------------

QVariantMap HomeState::rowLayout(const QString &screenLayout, int itemCount) {
    // One layout's measures. Each branch below assigns a whole new Row, so no value of the default
    // leaks into a named layout.
    struct Row {
        const char *kind;
        qreal height, tileWidth, tileHeight, spacing, leading;
        int rows;
        const char *picture;
    };
    // Stands for any layout name the chain does not know, so an unexpected name still gives a
    // usable row.
    Row row{"plain", 120, 195, 120, 5, 14, 1, "landscape"};
    if (screenLayout == QLatin1String("big_landscape")) {
        row = {"plain", 169, 305, 169, 5, 14, 1, "landscape"};
    } else if (screenLayout == QLatin1String("index_landscape")) {
        row = {"ranked", 120, 195, 120, 30, 34, 1, "landscape"};
    } else if (screenLayout == QLatin1String("portrait")) {
        row = {"plain", 180, 125, 180, 5, 14, 1, "thumbnail"};
    } else if (screenLayout == QLatin1String("big_portrait")) {
        row = {"plain", 305, 165, 305, 5, 14, 1, "thumbnail"};
    } else if (screenLayout == QLatin1String("index_portrait")) {
        row = {"ranked", 180, 125, 180, 25, 28, 1, "thumbnail"};
    } else if (screenLayout == QLatin1String("square")) {
        row = {"plain", 150, 150, 150, 5, 14, 1, "thumbnail"};
    } else if (screenLayout == QLatin1String("shorts")) {
        // Three items stay in one row of 250, which is the tile's 240 plus the spacing of 10. A
        // fourth item makes it two rows and 500.
        const bool twoRows = itemCount > 3;
        row = {"shorts", twoRows ? 500.0 : 250.0, 160, 240, 10, 14, twoRows ? 2 : 1, "thumbnail"};
    } else if (screenLayout == QLatin1String("category")) {
        row = {"category", 102, 102, 102, 8, 14, 1, "image"};
    } else if (screenLayout == QLatin1String("language")) {
        row = {"language", 102, 102, 102, 9, 14, 1, "image"};
    } else if (screenLayout == QLatin1String("channel")) {
        // The grid takes a second line from 13 channels on, and the box is as high as its lines:
        // a box kept for a second line that never comes is an empty band under the tiles.
        const bool twoLines = itemCount > 12;
        // 12 channels give one line and a height of 49; 13 give two lines and 98.
        row = {"channel", twoLines ? 98.0 : 49.0, 84, 45, 7, 14, twoLines ? 2 : 1, "landscapeImg"};
    }
    return {{QStringLiteral("kind"), QString::fromLatin1(row.kind)},
            {QStringLiteral("height"), row.height},
            {QStringLiteral("tileWidth"), row.tileWidth},
            {QStringLiteral("tileHeight"), row.tileHeight},
            {QStringLiteral("spacing"), row.spacing},
            {QStringLiteral("leading"), row.leading},
            {QStringLiteral("rows"), row.rows},
            {QStringLiteral("picture"), QString::fromLatin1(row.picture)}};
}

qreal HomeState::getRemainingDataHeight(const QString &screenLayout, int itemCount) {
    // Taken from rowLayout(), so the height has a single table to be changed in.
    return rowLayout(screenLayout, itemCount).value(QStringLiteral("height")).toReal();
}

QString HomeState::bannerTitle(const QString &name) { return name.isEmpty() ? QStringLiteral("-") : name; }

QString HomeState::languageLine(const QVariant &totalLanguage) {
    // A value that does not convert to a number comes out as 0, like a missing one, and shows "-".
    // 1 gives "1 Language" and 3 gives "3 Languages".
    const qint64 count = totalLanguage.isValid() && !totalLanguage.isNull() ? totalLanguage.toLongLong() : 0;
    if (count < 1) return QStringLiteral("-");
    return QString::number(count) + (count == 1 ? QStringLiteral(" Language") : QStringLiteral(" Languages"));
}

QString HomeState::categoryLine(const QString &categoryName) {
    if (categoryName.isEmpty()) return QStringLiteral("-");
    // A copy, because replace() changes the string in place. "Drama, Action" becomes "Drama •
    // Action".
    QString line = categoryName;
    return line.replace(QLatin1Char(','), QStringLiteral(" •"));
}

double HomeState::progressOf(int section, int item) const {
    const sectionlistmodel::Datum *datum = itemAt(section, item);
    return datum ? Utils::resumeProgress(Utils::resumeItemOf(*datum)) : 0.0;
}

// The pointer leads into the holder's list and is void once the rows are replaced, so callers copy
// what they need before waiting for anything.
const sectionlistmodel::Result *HomeState::sectionAt(int section) const {
    const auto &sections = sectionDataProvider->sectionList();
    return section >= 0 && section < sections.size() ? &sections.at(section) : nullptr;
}

// A missing section, a negative index and one past the end all give null, so callers need this one
// test for a row and an item together.
const sectionlistmodel::Datum *HomeState::itemAt(int section, int item) const {
    const sectionlistmodel::Result *s = sectionAt(section);
    return s && item >= 0 && item < s->data.size() ? &s->data.at(item) : nullptr;
}

// ---- loads ------------------------------------------------------------------------------------

void HomeState::start() {
    // One start per page. m_started is also what lets connectionChanged(), followStack() and
    // retryQuietly() act at all.
    if (m_started) return;
    m_started = true;
    // A home made afresh shows its list from the top, where the bars belong, even when it finds
    // its sections held and loads none.
    bottombarProvider->setAppbarVisibility(true);
    core::spawn(getData(), "Home getData");
}

QCoro::Task<> HomeState::getData() {
    QPointer<HomeState> guard(this);
    m_subscriptionStatus = Utils::configByStatus(QStringLiteral("subscription_status"));
    emit changed();
    const bool online = connectivityProvider->isOnline();
    // Lowering the flag matters twice: pageView() would keep the placeholders while it is up, and
    // connectionChanged() skips its reload as long as the holder is loading.
    if (!online) {
        // Without a connection the types cannot come; the empty state shows until the
        // connection returns, when the load runs again.
        if (homeProvider->loading()) homeProvider->lowerLoading();
        co_return;
    }
    homeProvider->setLoading();
    m_typesFailed = false;
    m_typesReloadFailed = false;
    // Makes retry() and retryQuietly() return while this read runs, so the types are not asked for
    // twice. Each way out that still has the page lowers it again.
    m_typesInFlight = true;
    try {
        QCoro::Task<> types = homeProvider->getSectionType();
        co_await std::move(types);
    } catch (const core::RequestFailure &e) {
        TRACE("Home getSectionType failed", QString::fromUtf8(e.what()));
        if (!guard) co_return;
        m_typesInFlight = false;
        // The holder has lowered its flag; what it held before stays on screen, with the failure.
        m_typesFailed = homeProvider->sectionTypeModel().result.isEmpty();
        // Exactly one of the two flags is set. With no types held the failure takes the whole
        // page; with some held the page stays and reloadFailed() reports the failure beside it.
        m_typesReloadFailed = !m_typesFailed;
        emit changed();
        co_return;
    }
    if (!guard) co_return;
    m_typesInFlight = false;
    const SectionTypeModel &types = homeProvider->sectionTypeModel();
    // The rows are read here when the banner or the rows are missing. If the holder has both from
    // before, they are shown as they are, and a refresh asks for them itself in refreshBody(). The
    // task is spawned, not awaited, so the sheet's lists below do not wait for it.
    if (!homeProvider->loading() && isOk(types.status) && !types.result.isEmpty() &&
        (sectionDataProvider->sectionBannerModel().result.isEmpty() || sectionDataProvider->sectionList().isEmpty()))
        core::spawn(getTabData(-1, types), "Home getTabData");
    emit changed();

    try {
        QCoro::Task<> lists = loadMoreSheetLists();
        co_await std::move(lists);
    } catch (const core::RequestFailure &e) {
        // Only the more sheet shows these lists; the page itself is whole without them, and a
        // refresh asks for them again.
        TRACE("Home sheet lists failed", QString::fromUtf8(e.what()));
    }
    if (!guard) co_return;
    Utils::getCurrencySymbol();
}

QCoro::Task<> HomeState::loadMoreSheetLists() {
    // Genres and channels are joined first and that pair is then joined with the languages.
    // getData() catches a failure of any of them in one place.
    QCoro::Task<> both = core::whenAll(homeProvider->getGenres(), homeProvider->getChannel());
    co_await core::whenAll(std::move(both), homeProvider->getLanguage());
}

// Loads the banner and the first rows of the tab at `position`. `types` is taken by value, so the
// caller's model may change while this waits.
QCoro::Task<> HomeState::getTabData(int position, std::optional<SectionTypeModel> types, bool keepShown) {
    QPointer<HomeState> guard(this);
    m_sectionsFailed = false;
    try {
        // Old data that is cleared makes room for the placeholders, which need empty lists; with
        // `keepShown` the current banner and rows stay up until the reply.
        if (!keepShown) sectionDataProvider->clearOldData();
        sectionDataProvider->setLoading();
        bottombarProvider->setAppbarVisibility(true);
        // The next page of the previous tab, if one is on its way, is dropped with its list.
        m_paging.reset();
        emit scrollToTop();
        const Selection selection = selectionOf(position, types.value_or(SectionTypeModel()));
        QCoro::Task<> select = setSelectedTab(position);
        co_await std::move(select);
        if (!guard) co_return;
        // The first page sends the type id as text, for example "12".
        const rec::Json typeId(QString::number(selection.typeId).toStdString());
        // Two requests under one catch: if either fails, the whole tab is marked as failed and a
        // retry reads both again.
        co_await core::whenAll(sectionDataProvider->getSectionBanner(typeId, selection.flag),
                               sectionDataProvider->getSectionList(typeId, selection.flag, 1));
    } catch (const core::RequestFailure &e) {
        TRACE("getTabData Error :====>  ", QString::fromUtf8(e.what()));
        if (!guard) co_return;
        m_sectionsFailed = true;
        emit changed();
    }
}

// Awaits nothing; the co_return is there to make it a Task that getTabData() can wait for.
QCoro::Task<> HomeState::setSelectedTab(int position) {
    homeProvider->setSelectedTab(position);
    // The remembered position is set on a real change alone; a refresh of the same tab leaves it
    // untouched.
    if (sectionDataProvider->lastTabPosition() != std::optional<qint64>(position))
        sectionDataProvider->setTabPosition(position);
    co_return;
}

void HomeState::endReached() {
    // Compared with an optional holding true, so an unknown paging state stops here as well as a
    // false one.
    if (sectionDataProvider->morePage() != std::optional<bool>(true)) return;
    // While the tab's first page is on its way the paging fields are still the previous tab's.
    if (sectionDataProvider->loadingSection() && !sectionDataProvider->loadMore()) return;
    if (m_paging.inFlight()) return;
    // Raised before the request is fired, so followPaging() has marked the load as a further page
    // by the time the section starts loading.
    sectionDataProvider->setLoadMore(true);
    // Read now and handed on. With current page 2 the request asks for page 3; an absent page
    // counts as 0 and asks for page 1.
    const qint64 current = sectionDataProvider->currentPage().value_or(0);
    QPointer<HomeState> guard(this);
    // A function that makes the task is handed over, not a running task, so the page is tested
    // again when it is called. Both branches have to return a Task, hence the empty coroutine for
    // a page that is gone.
    m_paging.fire([guard, current]() -> QCoro::Task<> {
        if (!guard) return []() -> QCoro::Task<> { co_return; }();
        return guard->fetchSectionData(current);
    }, "Home fetchSectionData");
}

QCoro::Task<> HomeState::fetchSectionData(qint64 currentPage) {
    QPointer<HomeState> guard(this);
    const Selection selection = selectionOf(homeProvider->selectedIndex(), homeProvider->sectionTypeModel());
    // Later pages carry the type id as a number.
    co_await sectionDataProvider->getSectionList(rec::Json(selection.typeId), selection.flag, currentPage + 1);
    if (guard) emit changed();
}

void HomeState::refresh() {
    QPointer<HomeState> guard(this);
    m_refresh->pull([guard]() -> QCoro::Task<> {
        if (!guard) return []() -> QCoro::Task<> { co_return; }();
        return guard->refreshBody();
    }, "Home refresh");
}

void HomeState::retry() {
    // A load that is still running will bring its own outcome, so a second tap on retry adds
    // nothing.
    if (m_typesInFlight || sectionDataProvider->loadingBanner() || sectionDataProvider->loadingSection()) return;
    // The viewer's plan and picture failed with the rest: they are read again with it.
    if (Constant::userID && profileProvider->readFailed())
        core::spawn(profileProvider->getProfile(this), "Home retry getProfile");
    // The widest failure goes first. Missing types need the full load, types that failed over held
    // ones need types and rows, and a failure of the rows alone needs just the current tab again,
    // with what is shown kept.
    if (m_typesFailed) {
        core::spawn(getData(), "Home retry getData");
        return;
    }
    if (m_typesReloadFailed) {
        core::spawn(refreshBody(), "Home retry reload");
        return;
    }
    if (sectionsFailed())
        core::spawn(getTabData(homeProvider->selectedIndex(), homeProvider->sectionTypeModel(), true),
                    "Home retry getTabData");
}

QCoro::Task<> HomeState::refreshBody() {
    QPointer<HomeState> guard(this);
    co_await getData();
    // The rows are asked for by type id, so they wait for the types; after a failed read the
    // failure stays up and the rows are left alone.
    if (!guard || m_typesFailed || m_typesReloadFailed) co_return;
    core::spawn(getTabData(homeProvider->selectedIndex(), homeProvider->sectionTypeModel(), true),
                "Home refresh getTabData");
}

void HomeState::connectionChanged() {
    const bool online = connectivityProvider->isOnline();
    // The step from offline to online counts, not the state. The old value is replaced before any
    // return, so a later change compares with the right one.
    const bool cameBack = online && !m_wasOnline;
    m_wasOnline = online;
    if (!cameBack || !m_started || homeProvider->loading()) return;
    // With types held there is a page to show, and a failed reload over it is taken up by
    // retryQuietly().
    if (!homeProvider->sectionTypeModel().result.isEmpty()) return;
    core::spawn(getData(), "Home getData after reconnect");
}

void HomeState::followStack() {
    const Navigator &navigator = Navigator::instance();
    const RouteInfo mine = navigator.routeOf(this);
    // Returning before m_positionsSeen is updated keeps the news for later: with 4 seen and 6 sent
    // while another page is on top, the change back to this page finds 6 and reads the rows. A
    // null route counts as being on top.
    if (!mine.isNull() && navigator.current() != mine) return;
    const int sent = Holders::player()->positionsSent();
    if (sent == m_positionsSeen) return;
    m_positionsSeen = sent;
    // A play started here reads the rows itself once it ends.
    if (!m_started || m_playGuard.busy() || homeProvider->loading()) return;
    core::spawn(rereadRows(), "Home rows after a play");
}

// Reads the first page of rows alone, without the banner, and without clearing the old ones, so
// they stay visible until the reply.
QCoro::Task<> HomeState::rereadRows() {
    QPointer<HomeState> guard(this);
    const Selection selection = selectionOf(homeProvider->selectedIndex(), homeProvider->sectionTypeModel());
    m_sectionsFailed = false;
    // A further page of the rows read before has no place in the new ones.
    m_paging.reset();
    // The viewer stays where they were on the page.
    m_rereading = true;
    try {
        co_await sectionDataProvider->getSectionList(rec::Json(QString::number(selection.typeId).toStdString()),
                                                     selection.flag, 1);
    } catch (const core::RequestFailure &e) {
        // The rows shown stay, with the failure and its retry.
        TRACE("Home rows after a play failed", QString::fromUtf8(e.what()));
        if (!guard) co_return;
        m_sectionsFailed = true;
    }
    // Reached after success and failure alike, so m_rereading is lowered either way; left up, it
    // would keep later loads from scrolling to the top.
    if (!guard) co_return;
    m_rereading = false;
    emit changed();
}

void HomeState::retryQuietly() {
    // Called by the timer and by each answer of the backend, so it has to turn down calls that
    // come during a retry, before the start, without a failure or while the types load.
    if (m_quietRetry || !m_started || !reloadFailed() || m_typesInFlight || homeProvider->loading()) return;
    // A page over the home reads for itself; the home reads again once it is on top.
    const Navigator &navigator = Navigator::instance();
    const RouteInfo mine = navigator.routeOf(this);
    if (!mine.isNull() && navigator.current() != mine) return;
    // A backend that answers with something unreadable would be asked again and again.
    const qint64 now = core::Clock::instance().nowMs();
    // Until the first retry there is no time to compare with, so that one goes ahead at once.
    // Later ones closer together than kQuietRetryGap are dropped. The time is noted before the
    // attempt, so failed attempts count too.
    if (m_lastQuietRetry && now - *m_lastQuietRetry < kQuietRetryGap.count()) return;
    m_lastQuietRetry = now;
    core::spawn(quietRetry(), "Home quiet retry");
}

QCoro::Task<> HomeState::quietRetry() {
    QPointer<HomeState> guard(this);
    // Stays up through both steps below, so answers from the backend that arrive meanwhile do not
    // start a second retry.
    m_quietRetry = true;
    // Types first, as the rows need their ids. The mark is cleared on success alone, so after
    // another failure the test below skips the rows.
    if (m_typesReloadFailed) {
        m_typesInFlight = true;
        try {
            co_await homeProvider->getSectionType();
            if (guard) m_typesReloadFailed = false;
        } catch (const core::RequestFailure &e) {
            TRACE("Home types read again failed", QString::fromUtf8(e.what()));
        }
        if (!guard) co_return;
        m_typesInFlight = false;
    }
    // m_sectionsFailed is not touched in this step. The listener set up in the constructor clears
    // it when the holder reports both loads finished without a failure.
    if (sectionsFailed() && !m_typesReloadFailed) {
        const Selection selection = selectionOf(homeProvider->selectedIndex(), homeProvider->sectionTypeModel());
        const rec::Json typeId(QString::number(selection.typeId).toStdString());
        m_paging.reset();
        // The viewer stays where they were on the page.
        m_rereading = true;
        try {
            co_await core::whenAll(sectionDataProvider->getSectionBanner(typeId, selection.flag),
                                   sectionDataProvider->getSectionList(typeId, selection.flag, 1));
        } catch (const core::RequestFailure &e) {
            // The holder says the rows failed again; the bar stays with its retry.
            TRACE("Home rows read again failed", QString::fromUtf8(e.what()));
        }
        if (!guard) co_return;
        m_rereading = false;
    }
    m_quietRetry = false;
    emit changed();
}

// ---- app bar scrolling ------------------------------------------------------------------------

void HomeState::pageScrolled(bool towardsEnd) {
    if (towardsEnd) {
        // With two sections or fewer the bar stays in view while scrolling down; scrolling back
        // shows it for a page of any length.
        if (sectionDataProvider->sectionList().size() > 2) bottombarProvider->setAppbarVisibility(false);
        return;
    }
    bottombarProvider->setAppbarVisibility(true);
}

// ---- type bar ---------------------------------------------------------------------------------

void HomeState::selectType(int position) {
    QPointer<HomeState> guard(this);
    // The callback may run after the page is gone, hence the QPointer in place of `this`.
    AdHelper::showAdOnPostClick([guard, position] {
        if (guard) core::spawn(guard->selectTypeGated(position), "Home selectType");
    });
}

QCoro::Task<> HomeState::selectTypeGated(int position) {
    QPointer<HomeState> guard(this);
    bottombarProvider->setAppbarVisibility(true);
    co_await getTabData(position, homeProvider->sectionTypeModel());
}

// Goes back to the home selection, position -1, without the ad step that selectType() goes
// through.
void HomeState::closeSelectedType() { core::spawn(getTabData(-1, homeProvider->sectionTypeModel()), "Home closeType"); }

void HomeState::openMore() {
    if (!PageGuard(this)) return;
    core::spawn([]() -> QCoro::Task<> {
        co_await Navigator::instance().showBottomSheet(QStringLiteral("MoreHomeDialog"));
    }(), "Home openMore");
}

// ---- taps ----------------------------------------------------------------------------------------

QCoro::Task<> HomeState::openDetailPage(qint64 videoId, qint64 subVideoType, qint64 videoType, qint64 typeId) {
    QPointer<HomeState> guard(this);
    TRACE("videoId ========> ", videoId);
    // Signing in ends the tap: the title is not opened afterwards, and the viewer taps again.
    if (!Constant::userID) {
        co_await Utils::openLogin(this);
        co_return;
    }
    const auto &profile = profileProvider->profileModel().result;
    // A first profile with `isBuy` 1 opens the details; anything else, an empty profile among
    // them, leads to the subscription page.
    if (!profile.isEmpty() && profile.first().isBuy.value_or(0) == 1) {
        if (guard) co_await Utils::openDetails(this, QString(), subVideoType, typeId, videoId, videoType);
        co_return;
    }
    if (guard) co_await Utils::openSubscription(this);
}

void HomeState::openItem(int section, int item) {
    const sectionlistmodel::Datum *datum = itemAt(section, item);
    if (!datum) return;
    // The ids are copied before the ad step, because the rows may be replaced while it runs and
    // `datum` would then point nowhere.
    const qint64 id = datum->id.value_or(0), sub = datum->subVideoType.value_or(0),
                 vt = datum->videoType.value_or(0), type = datum->typeId.value_or(0);
    QPointer<HomeState> guard(this);
    AdHelper::showAdOnPostClick([guard, id, sub, vt, type] {
        if (guard) core::spawn(guard->openDetailPage(id, sub, vt, type), "Home openDetailPage");
    });
}

void HomeState::playItem(int section, int item) {
    if (!itemAt(section, item)) return;
    QPointer<HomeState> guard(this);
    // Passes positions, unlike openItem(), so openPlayer() looks the item up again and gives up
    // when it is no longer there.
    AdHelper::showAdOnPostClick([guard, section, item] {
        if (guard) core::spawn(guard->openPlayer(section, item), "Home openPlayer");
    });
}

QCoro::Task<> HomeState::openPlayer(int section, int item) {
    QPointer<HomeState> guard(this);
    TRACE("position ==========> ", item);
    const sectionlistmodel::Datum *datum = itemAt(section, item);
    if (!datum) co_return;
    // The pass lives in the coroutine's frame until it ends. A second tap meanwhile gets none and
    // returns, and followStack() sees the guard busy and leaves the rows to this call.
    std::optional<InFlightGuard::Pass> pass = m_playGuard.tryEnter();
    if (!pass) {
        TRACE("openPlayer", QStringLiteral("a playback is already being started"));
        co_return;
    }
    const QVariant result = co_await Utils::resumePlayback(this, Utils::resumeItemOf(*datum));
    if (!guard) co_return;
    // Just a boolean true leads to a reload; an invalid or other result leaves the page as it is.
    // The reload selects the home tab, whichever tab was open.
    if (result.typeId() == QMetaType::Bool && result.toBool()) {
        co_await getTabData(-1, homeProvider->sectionTypeModel());
        if (guard) emit changed();
    }
}

void HomeState::openViewAll(int section) {
    const sectionlistmodel::Result *s = sectionAt(section);
    if (!s || s->viewAll.value_or(0) != 1) return;
    // The viewer's continue watching in full is the list of the same cards, with their progress
    // and play control, not a grid of bare posters.
    const bool continueWatching = s->videoType.value_or(0) == 8;
    const QString page = continueWatching ? QStringLiteral("ViewAll") : QStringLiteral("SectionViewAll");
    // Built before the ad step, since `s` points into rows that may be replaced before the
    // callback runs.
    const QVariantMap args = continueWatching
        ? QVariantMap{{QStringLiteral("title"), QStringLiteral("continuewatching")},
                      {QStringLiteral("videoId"), 0},
                      {QStringLiteral("subVideoType"), 0},
                      {QStringLiteral("videoType"), 0},
                      {QStringLiteral("typeId"), 0}}
        : QVariantMap{{QStringLiteral("sectionId"), s->id.value_or(0)},
                      {QStringLiteral("videoType"), s->videoType.value_or(0)},
                      {QStringLiteral("title"), s->title.value_or(QString())},
                      {QStringLiteral("screenLayout"), s->screenLayout.value_or(QString())}};
    QPointer<HomeState> guard(this);
    AdHelper::showAdOnPostClick([guard, continueWatching, page, args] {
        if (!guard) return;
        // The holder is shared with the page to come, so its loading flag goes up before that page
        // is pushed and first reads it.
        if (continueWatching) Holders::viewAll()->setLoading();
        else Holders::sectionViewAll()->setLoading();
        if (!PageGuard(guard)) return;
        // Page and arguments are parameters of the coroutine, which keeps copies of them while the
        // pushed page is open; captures would end with the lambda.
        core::spawn([](QString page, QVariantMap args) -> QCoro::Task<> {
            co_await Navigator::instance().push(page, args);
        }(page, args), "Home openViewAll");
    });
}

void HomeState::openLookup(int section, int item) {
    const sectionlistmodel::Result *s = sectionAt(section);
    const sectionlistmodel::Datum *datum = itemAt(section, item);
    if (!s || !datum) return;
    const QString layout = s->screenLayout.value_or(QString());
    // "language" and "channel" have lookups of their own, and any other layout is opened as a
    // category.
    const QString kind = layout == QLatin1String("language") ? QStringLiteral("ByLanguage")
                       : layout == QLatin1String("channel") ? QStringLiteral("ByChannel")
                                                            : QStringLiteral("ByCategory");
    TRACE("openLookup ", kind + QLatin1Char(' ') + QString::number(datum->id.value_or(0)));
    Holders::videoByID()->setLoading();
    if (!PageGuard(this)) return;
    const QVariantMap args{{QStringLiteral("itemId"), datum->id.value_or(0)},
                           {QStringLiteral("title"), datum->name.value_or(QString())},
                           {QStringLiteral("layoutType"), kind}};
    core::spawn([](QVariantMap args) -> QCoro::Task<> {
        co_await Navigator::instance().push(QStringLiteral("ContentByID"), args, Navigator::Transition::Standard);
    }(args), "Home openLookup");
}

// ---- banner -----------------------------------------------------------------------------------

void HomeState::openBanner() {
    // Fixed at the tap: the carousel may turn during the ad step, and the viewer should get the
    // banner that was tapped.
    const int index = sectionDataProvider->currentBannerIndex();
    QPointer<HomeState> guard(this);
    AdHelper::showAdOnPostClick([guard, index] {
        if (!guard) return;
        TRACE("Clicked on index ==> ", index);
        guard->openBannerPage(index);
    });
}

void HomeState::openBannerPage(int index) {
    const auto &banners = sectionDataProvider->sectionBannerModel().result;
    // Checked here and not at the tap, because a reload during the ad step may have left fewer
    // banners.
    if (index < 0 || index >= banners.size()) return;
    const auto &b = banners.at(index);
    core::spawn(openDetailPage(b.id.value_or(0), b.subVideoType.value_or(0), b.videoType.value_or(0),
                               b.typeId.value_or(0)),
                "Home openBanner");
}

void HomeState::bannerMainAction() {
    if (bannerCount() == 0) return;
    // A premium banner that is not bought goes straight to the subscription page, without the ad
    // step that comes before opening a title.
    if (bannerSubscribe()) {
        core::spawn([](QPointer<HomeState> self) -> QCoro::Task<> {
            if (self) co_await Utils::openSubscription(self);
        }(this), "Home banner subscribe");
        return;
    }
    const int index = sectionDataProvider->currentBannerIndex();
    QPointer<HomeState> guard(this);
    AdHelper::showAdOnPostClick([guard, index] {
        if (guard) guard->openBannerPage(index);
    });
}

void HomeState::toggleBookmark() {
    if (bannerCount() == 0) return;
    // Signed out, the tap leads to the sign-in and ends there; the bookmark is not set afterwards.
    if (!Constant::userID) {
        core::spawn([](QPointer<HomeState> self) -> QCoro::Task<> {
            if (self) co_await Utils::openLogin(self);
        }(this), "Home bookmark sign-in");
        return;
    }
    sectionDataProvider->setBookMark(this, sectionDataProvider->currentBannerIndex());
}

void HomeState::bannerPageChanged(int index) {
    // When turnCarousel() has moved the index and the view reports the same one back, nothing is
    // set and the timer is not restarted.
    if (index == sectionDataProvider->currentBannerIndex()) return;
    sectionDataProvider->setCurrentBanner(index);
    // A page the viewer turned to gets its full 10 seconds.
    if (m_carouselTimer->isActive()) m_carouselTimer->start();
}

void HomeState::turnCarousel() {
    const int count = bannerCount();
    if (count < 2) return;
    // Wraps around: with 5 banners, index 4 is followed by (4 + 1) % 5 = 0. The test above also
    // keeps the modulo from dividing by zero.
    sectionDataProvider->setCurrentBanner((sectionDataProvider->currentBannerIndex() + 1) % count);
}

void HomeState::updateCarouselTimer() {
    const bool turning = bannerCount() >= 2 && !m_carouselHeld;
    // Started or stopped on a real change of state alone. This runs at each change of the section
    // holder, and restarting a running timer there would keep delaying the turn.
    if (turning && !m_carouselTimer->isActive()) m_carouselTimer->start();
    else if (!turning && m_carouselTimer->isActive()) m_carouselTimer->stop();
}

// ---- app bar ----------------------------------------------------------------------------------

void HomeState::tapSubscribe() {
    core::spawn([](QPointer<HomeState> self) -> QCoro::Task<> {
        if (!self) co_return;
        // Signed out, the button leads to the sign-in; the subscription page opens for a signed-in
        // viewer.
        if (!Constant::userID) co_await Utils::openLogin(self);
        else co_await Utils::openSubscription(self);
    }(this), "Home app bar subscribe");
}

void HomeState::openSettings() {
    QPointer<HomeState> guard(this);
    AdHelper::showAdOnPostClick([guard] {
        if (!PageGuard(guard)) return;
        core::spawn([]() -> QCoro::Task<> { co_await Navigator::instance().push(QStringLiteral("Settings")); }(),
                    "Home openSettings");
    });
}

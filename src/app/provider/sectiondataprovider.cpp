/*
 * Loads the banner items and the sections of the home tab shown, and flips banner bookmarks ahead
 * of the backend's answer. Banner and sections each have their own loading flag, failure flag and
 * request generation, so one can fail or be reloaded without disturbing the other. A load notes
 * its ticket, waits, and touches the holder afterwards only if the holder still exists and the
 * ticket is current. clearOldData and clearProvider retire both generations, which makes late
 * replies and late failures harmless to the next tab.
 */
#include "provider/sectiondataprovider.h"

#include <QPointer>
#include <memory>

#include "core/errors.h"
#include "core/task.h"
#include "core/trace.h"
#include "provider/holders.h"
#include "provider/optimisticchange.h"
#include "provider/keepshown.h"
#include "provider/pageload.h"
#include "webservice/apiservice.h"
#include "utils/translations.h"
#include "provider/keptplacesover.h"

namespace {
// The rows shown stay until the first page's reply replaces them: a reload while the backend
// hangs must not grey out the page for a whole time-out.
const paging::Rules kSectionRules{.clearFirstPageBeforeRequest = false,
                                  .clearFirstPageOnReply = true,
                                  .resetEnvelope = true,
                                  .lowerLoadMoreOnEmpty = true,
                                  .lowerLoadMoreOnOtherStatus = true};

// Each section of a page gets its own row scroll state; a section repeated by a later page takes
// the new one with its new value.
struct FreshScrollController {
    // Held by shared pointer, so copies of the record, such as those in the row model, refer to
    // the same scroll state.
    void operator()(sectionlistmodel::Result &section) const {
        section.scrollController = std::make_shared<sectionlistmodel::ScrollController>();
    }
};

// Read by the trace only.
[[maybe_unused]] QString traced(const rec::Json &value) { return QString::fromStdString(value.dump()); }
}  // namespace

SectionDataProvider::SectionDataProvider(QObject *parent) : PagedHolder(RowCount::Ignored, parent) {
    layKeptPlacesOver(this, [this] { return KeptPlaces::instance().applyTo(m_sectionList); });
}

SectionDataProvider *SectionDataProvider::create(QQmlEngine *, QJSEngine *) { return Holders::sectionData(); }

// Used both by the page load and by the row model, so the two agree on which records are the same
// section.
QString SectionDataProvider::sectionKey(const sectionlistmodel::Result &section) {
    return paging::catalogueKey(section);
}

QString SectionDataProvider::bannerKey(const sectionbannermodel::Result &item) { return paging::catalogueKey(item); }

QCoro::Task<> SectionDataProvider::getSectionBanner(rec::Json typeId, QString isHomePage) {
    // The provider can be destroyed while the coroutine waits. After the co_await, members may be
    // read only once this guard has been tested, which is why it stands first in the condition
    // below.
    QPointer<SectionDataProvider> guard(this);
    // The carousel starts again at the first item, also when the load fails.
    m_currentBannerIndex = 0;
    // Lowers only the banner's half of loadFailed; a failed section load keeps the property true.
    m_bannerFailed = false;
    TRACE("getSectionBanner typeId", traced(typeId));
    TRACE("getSectionBanner isHomePage", isHomePage);
    // Copied before the load starts, because the load is given the member itself to work on.
    const SectionBannerModel shown = m_sectionBannerModel;
    QCoro::Task<> load = paging::loadPlain<ApiService>(
        this, m_sectionBannerModel, &m_loadingBanner, {.resetEnvelope = false, .generation = &m_bannerGeneration},
        "getSectionBanner", [typeId = std::move(typeId), isHomePage = std::move(isHomePage)](ApiService &api) {
            return api.sectionBanner(typeId, isHomePage);
        });
    // A QCoro task runs up to its first wait as soon as it is called, so the load has already
    // begun here. The ticket is therefore read after that call: one read before it would be stale
    // if the load started a new generation, and a failure would then be ignored.
    const RequestGeneration::Ticket ticket = m_bannerGeneration.current();
    try {
        co_await std::move(load);
    } catch (const core::RequestFailure &) {
        // What the carousel showed stays: a failed reload must not leave the page blank.
        if (guard && m_bannerGeneration.isCurrent(ticket)) {
            // Only for a load that is still current; otherwise a late failure would bring the
            // previous tab's items back into the new tab.
            m_sectionBannerModel = shown;
            m_bannerFailed = true;
            notifyListeners();
        }
        // Rethrown even when the failure was superseded, so the caller awaiting this task still
        // learns of it.
        throw;
    }
}

QCoro::Task<> SectionDataProvider::getSectionList(rec::Json typeId, QString isHomePage, qint64 pageNo) {
    QPointer<SectionDataProvider> guard(this);
    TRACE("getSectionList typeId", traced(typeId));
    TRACE("getSectionList isHomePage", isHomePage);
    // Only page 1 touches the failure flag, here and in the handler below. A further page that
    // fails leaves loadFailed as it was.
    if (pageNo == 1) m_sectionsFailed = false;
    QCoro::Task<> load = paging::keepShown(this, m_sectionListModel, m_sectionList, m_sectionGeneration, pageNo, [&] {
        return paging::loadPage<ApiService>(
            this, this,
            paging::PagedList<SectionListModel, sectionlistmodel::Result>{m_sectionListModel, m_sectionList,
                                                                          m_loadingSection, m_loadMore,
                                                                          m_sectionGeneration},
            pageNo, kSectionRules, "getSectionList",
            [typeId, isHomePage, pageNo](ApiService &api) { return api.sectionList(typeId, isHomePage, pageNo); },
            sectionKey, FreshScrollController{});
    });
    const RequestGeneration::Ticket ticket = m_sectionGeneration.current();
    try {
        co_await std::move(load);
    } catch (const core::RequestFailure &) {
        // The rows shown before come back with it (paging::keepShown).
        if (guard && pageNo == 1 && m_sectionGeneration.isCurrent(ticket)) {
            m_sectionsFailed = true;
            notifyListeners();
        }
        throw;
    }
}

void SectionDataProvider::setLoading() {
    m_loadingBanner = true;
    m_loadingSection = true;
    notifyListeners();
}

void SectionDataProvider::clearOldData() {
    // What the previous tab still has on its way must not land in the emptied lists; its dropped
    // replies would never lower the flags they raised.
    if (m_bannerGeneration.waiting()) m_loadingBanner = false;
    if (m_sectionGeneration.waiting()) {
        m_loadingSection = false;
        m_loadMore = false;
    }
    // Superseding resets the waiting counts, so it must come after the checks above. If page 2 is
    // on its way, waiting() is true there and both section flags drop; asked after this line it
    // would be false and they would stay raised.
    m_bannerGeneration.supersede();
    m_sectionGeneration.supersede();
    m_bannerFailed = false;
    m_sectionsFailed = false;
    m_sectionBannerModel = SectionBannerModel();
    m_sectionList = QList<sectionlistmodel::Result>();
    notifyListeners();
}

void SectionDataProvider::setTabPosition(int position) {
    m_lastTabPosition = position;
    notifyListeners();
}

void SectionDataProvider::setCurrentBanner(int index) {
    m_currentBannerIndex = index;
    notifyListeners();
}

QCoro::Task<SuccessModel> SectionDataProvider::bookmarkReply(qint64 subVideoType, qint64 videoType,
                                                             rec::Json videoId) {
    QPointer<SectionDataProvider> guard(this);
    TRACE("addRemoveBookmark subVideoType", subVideoType);
    TRACE("addRemoveBookmark videoType", videoType);
    TRACE("addRemoveBookmark videoId", traced(videoId));
    ApiService api;
    QCoro::Task<SuccessModel> request = api.addRemoveBookmark(subVideoType, videoType, std::move(videoId));
    SuccessModel reply = co_await std::move(request);
    // The reply is stored only if the provider outlived the request, but it is returned in either
    // case, since the caller may need the answer.
    if (guard) {
        m_successModel = reply;
        paging::traceReply("addRemoveBookmark", reply);
    }
    co_return reply;
}

QCoro::Task<> SectionDataProvider::addRemoveBookmark(qint64 subVideoType, qint64 videoType, rec::Json videoId) {
    QCoro::Task<SuccessModel> request = bookmarkReply(subVideoType, videoType, std::move(videoId));
    co_await std::move(request);
}

void SectionDataProvider::setBookMark(QObject *context, int index) {
    Q_UNUSED(context);
    QList<sectionbannermodel::Result> &items = m_sectionBannerModel.result;
    if (index < 0 || index >= items.size()) {
        TRACE("setBookMark index outside the banner items", index);
        return;
    }
    // Indexing the non-const list detaches it from data the row model may share. The notification
    // below then finds a changed list instead of taking it for untouched.
    sectionbannermodel::Result &item = items[index];
    const std::optional<qint64> before = item.isBookmark;
    const bool removing = item.isBookmark.value_or(0) != 0;
    // An absent bookmark counts as not set: it becomes 1 here, while `before` keeps the absent
    // value so that a failure restores exactly that. A bookmark of 1 becomes 0.
    item.isBookmark = removing ? 0 : 1;
    const std::optional<qint64> shown = item.isBookmark;
    // What the request and the undo need is copied out now, because `item` refers into a list that
    // a reload or a clear can replace before the answer comes.
    const QString key = bannerKey(item);
    const RequestGeneration::Ticket ticket = m_bannerGeneration.current();
    const rec::Json videoId = item.id ? rec::Json(*item.id) : rec::Json();
    const qint64 subVideoType = item.subVideoType.value_or(0);
    const qint64 videoType = item.videoType.value_or(0);
    notifyListeners();

    const optimistic::Messages messages{
        .successKey = removing ? TEXT_KEY("removewatchlistmessage") : TEXT_KEY("addwatchlistmessage"),
        .failKey = TEXT_KEY("watchlist_update_failed")};
    // Finds the item again by key and undoes the flip only while the item still shows the value
    // this tap gave it. Flipped from 0 to 1 and tapped back to 0 before the failure arrives, it
    // stays at 0.
    std::function<void()> putBack = [this, key, shown, before, ticket] {
        // Banner items loaded since then already show the backend's state.
        if (!m_bannerGeneration.isCurrent(ticket)) return;
        for (sectionbannermodel::Result &now : m_sectionBannerModel.result) {
            if (bannerKey(now) != key) continue;
            if (now.isBookmark != shown) return;  // tapped again since
            now.isBookmark = before;
            notifyListeners();
            return;
        }
    };
    // The bookmark request starts while these arguments are evaluated, after the flipped item has
    // been announced. The spawned task runs on by itself, so the tap does not wait for the
    // backend.
    core::spawn(optimistic::confirm(this, bookmarkReply(subVideoType, videoType, videoId), messages,
                                    std::move(putBack), "setBookMark"),
                "setBookMark");
}

void SectionDataProvider::clearProvider() {
    m_bannerGeneration.supersede();
    m_sectionGeneration.supersede();
    // Lowered without asking waiting(), unlike in clearOldData: here a flag raised by setLoading
    // before its request began must go too.
    m_loadingBanner = false;
    m_loadingSection = false;
    m_loadMore = false;
    m_bannerFailed = false;
    m_sectionsFailed = false;
    m_sectionBannerModel = SectionBannerModel();
    m_sectionListModel = SectionListModel();
    m_successModel = SuccessModel();
    m_currentBannerIndex = 0;
    // Set to 0 rather than made absent, so QML reads 0 after a clear and undefined only before a
    // position is first set.
    m_lastTabPosition = 0;
    clearPaging();
}

QVariant SectionDataProvider::lastTabPositionValue() const {
    return m_lastTabPosition ? QVariant::fromValue(*m_lastTabPosition) : QVariant();
}
QVariantMap SectionDataProvider::sectionBannerModelValue() const { return rec::toVariant(m_sectionBannerModel); }
QVariantMap SectionDataProvider::sectionListModelValue() const { return rec::toVariant(m_sectionListModel); }
QVariantMap SectionDataProvider::successModelValue() const { return rec::toVariant(m_successModel); }

// Created on first read and owned by this provider. The source reads the items out of the current
// banner reply, so replacing the whole reply and flipping one bookmark both reach the rows through
// the same comparison.
KeyedListModel *SectionDataProvider::sectionBannerListModel() {
    if (!m_bannerRows) {
        m_bannerRows = new RecordListModel<sectionbannermodel::Result>(
            this, [this] { return m_sectionBannerModel.result; }, bannerKey, this);
    }
    return m_bannerRows;
}

KeyedListModel *SectionDataProvider::sectionListListModel() {
    if (!m_sectionRows) {
        m_sectionRows = new RecordListModel<sectionlistmodel::Result>(
            this, [this] { return m_sectionList; }, sectionKey, this);
    }
    return m_sectionRows;
}

/*
 * Serves the titles of a channel, language, category or cast member through one shared list, plus
 * a cast member's own record. The four list getters forward to loadList, which stores the id as
 * text, decides whether the running generation still fits and picks the backend call. The cast
 * record has its own generation but shares the loading flag with the list.
 */
#include "provider/videobyidprovider.h"

#include "core/trace.h"
#include "provider/holders.h"
#include "provider/pageload.h"
#include "webservice/apiservice.h"

namespace {
// Page 1 empties the shared list as its request starts, so titles of the former query do not stand
// under the new one.
const paging::Rules kRules{.clearFirstPageBeforeRequest = true,
                           .clearFirstPageOnReply = false,
                           .resetEnvelope = true,
                           .lowerLoadMoreOnEmpty = true,
                           .lowerLoadMoreOnOtherStatus = true};

// An invalid QVariant reaches QML as undefined, which an empty text would not.
QVariant orUndefined(const std::optional<QString> &value) { return value ? QVariant(*value) : QVariant(); }
}  // namespace

VideoByIDProvider::VideoByIDProvider(QObject *parent) : PagedHolder(RowCount::Ignored, parent) {}

VideoByIDProvider *VideoByIDProvider::create(QQmlEngine *, QJSEngine *) { return Holders::videoByID(); }

QString VideoByIDProvider::idText(const rec::Json &id) {
    // dump() would put quotes around a text: the text 12 has to be held as 12, the same as the
    // number 12.
    if (id.is_string()) return QString::fromStdString(id.get<std::string>());
    return QString::fromStdString(id.dump());
}

QCoro::Task<> VideoByIDProvider::getVideoByChannel(rec::Json channelId, qint64 pageNo) {
    return loadList(Kind::Channel, std::move(channelId), pageNo);
}

QCoro::Task<> VideoByIDProvider::getVideoByLanguage(rec::Json languageId, qint64 pageNo) {
    return loadList(Kind::Language, std::move(languageId), pageNo);
}

QCoro::Task<> VideoByIDProvider::getVideoByCategory(rec::Json categoryId, qint64 pageNo) {
    return loadList(Kind::Category, std::move(categoryId), pageNo);
}

QCoro::Task<> VideoByIDProvider::getVideoByCast(qint64 castId, qint64 pageNo) {
    return loadList(Kind::Cast, rec::Json(castId), pageNo);
}

QCoro::Task<> VideoByIDProvider::loadList(Kind kind, rec::Json id, qint64 pageNo) {
    // Taken before the id is moved into the fetch lambda below.
    const QString text = idText(id);
    switch (kind) {
    case Kind::Channel:
    case Kind::Cast: m_channelId = text; break;
    case Kind::Language: m_languageId = text; break;
    case Kind::Category: m_categoryId = text; break;
    }
    // Sent before the load, so bound pages see the new id while the request runs.
    notifyListeners();

    // The kind is part of the query because a channel and a cast member may share an id: 12 gives
    // "0:12" for one and "3:12" for the other. dump() also keeps the number 12 apart from the text
    // "12", though idText holds both alike.
    const QString query = QString::number(int(kind)) + QLatin1Char(':') + QString::fromStdString(id.dump());
    // Further pages of the same query keep the generation; any other query supersedes it, so its
    // late pages are not mixed in.
    if (query != m_listQuery) {
        m_listGeneration.supersede();
        m_listQuery = query;
    }
    // Everything is captured by value, since this function's parameters are gone once it has
    // returned the task.
    const auto fetch = [kind, id = std::move(id), pageNo](ApiService &api) {
        switch (kind) {
        case Kind::Channel: return api.contentByChannel(id, pageNo);
        case Kind::Language: return api.contentByLanguage(id, pageNo);
        case Kind::Category: return api.contentByCategory(id, pageNo);
        case Kind::Cast: break;
        }
        // Cast ends up here so that every path returns. The conversion holds because
        // getVideoByCast builds the id from a qint64; the other kinds pass their JSON on
        // unconverted.
        return api.contentByCast(id.get<qint64>(), pageNo);
    };
    return paging::loadPage<ApiService>(
        this, this,
        paging::PagedList<ContentByIdModel, contentbyidmodel::Result>{m_contentByIdModel, m_contentList, m_loading,
                                                                      m_loadMore, m_listGeneration},
        pageNo, kRules, "getVideoById", fetch, paging::catalogueKey<contentbyidmodel::Result>);
}

QCoro::Task<> VideoByIDProvider::getCastDetails(qint64 castId) {
    TRACE("getCastDetails castId", castId);
    // With a separate generation, changing the list query does not drop a cast record on its way,
    // nor the reverse.
    return paging::loadPlain<ApiService>(this, m_castDetailModel, &m_loading,
                                         paging::PlainRules{.resetEnvelope = false, .generation = &m_castGeneration},
                                         "getCastDetails",
                                         [castId](ApiService &api) { return api.getCastDetails(castId); });
}

void VideoByIDProvider::setLoading() {
    m_loading = true;
    notifyListeners();
}

void VideoByIDProvider::clearProvider() {
    m_listGeneration.supersede();
    m_castGeneration.supersede();
    // Every query differs from the empty text, so the next load starts a new generation even for
    // the same id.
    m_listQuery.clear();
    m_contentByIdModel = ContentByIdModel();
    m_castDetailModel = CastDetailModel();
    m_loading = false;
    m_loadMore = false;
    clearPaging();
}

QVariant VideoByIDProvider::categoryIdValue() const { return orUndefined(m_categoryId); }
QVariant VideoByIDProvider::languageIdValue() const { return orUndefined(m_languageId); }
QVariant VideoByIDProvider::channelIdValue() const { return orUndefined(m_channelId); }
QVariantMap VideoByIDProvider::castDetailModelValue() const { return rec::toVariant(m_castDetailModel); }
QVariantMap VideoByIDProvider::contentByIdModelValue() const { return rec::toVariant(m_contentByIdModel); }

KeyedListModel *VideoByIDProvider::contentListModel() {
    if (!m_listModel) {
        // The model reads m_contentList when asked, so one instance serves all four kinds.
        m_listModel = new RecordListModel<contentbyidmodel::Result>(
            this, [this] { return m_contentList; }, paging::catalogueKey<contentbyidmodel::Result>, this);
    }
    return m_listModel;
}

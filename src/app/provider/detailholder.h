#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <optional>

#include "model/contentdetailmodel.h"
#include "model/relatedcontentmodel.h"
#include "model/successmodel.h"
#include "provider/holder.h"
#include "provider/requestgeneration.h"
#include "provider/unconfirmedtaps.h"

// What the video and show detail holders share: the title's detail record, loaded once per
// title unless forced, its first page of related titles, and the like and watchlist toggles of
// the detail record.
class DetailHolder : public Holder {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantMap contentDetailModel READ contentDetailModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap relatedContentModel READ relatedContentModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap successModel READ successModelValue NOTIFY changed)
public:
    struct Ids {
        qint64 typeId = 0;
        qint64 videoType = 0;
        qint64 videoId = 0;
        qint64 subVideoType = 0;
        bool operator==(const Ids &) const = default;
    };
    // How a read of a title's detail ended.
    enum class Settled {
        Held,          // the detail is held whole
        NotAvailable,  // the backend answered without it (no such title, or not for this profile)
        Failed,        // no usable reply
    };
    Q_ENUM(Settled)

    bool loading() const { return m_loading; }
    const ContentDetailModel &contentDetailModel() const { return m_contentDetailModel; }
    const RelatedContentModel &relatedContentModel() const { return m_relatedContentModel; }
    const SuccessModel &successModel() const { return m_successModel; }
    // The ids of the last detail that arrived with status 200; absent before one did.
    const std::optional<Ids> &lastIds() const { return m_lastIds; }
    // The title of the latest call, whether it was served from what was held or is still on its
    // way: a page whose title this is not has had its read superseded.
    const std::optional<Ids> &currentIds() const { return m_requestedIds; }
    // Whether a read of the detail is on its way (the loading flag may be raised before one is).
    bool reading() const { return m_detailGeneration.waiting(); }

    Q_INVOKABLE void setLoading();
    // A purchase changed what the viewer may watch: the next call for the held title asks the
    // backend again instead of serving it.
    void forgetHeldTitle() { m_lastIds.reset(); }
    // Requests the detail unless `force` is false and the held detail is that of these ids.
    // A newer call supersedes one still on its way.
    QCoro::Task<> getContentDetails(qint64 typeId, qint64 videoType, qint64 videoId, qint64 subVideoType,
                                    bool force);
    // Page 1 of the related titles; always requests.
    QCoro::Task<> getRelatedContent(qint64 typeId, qint64 videoType, qint64 videoId, qint64 subVideoType);
    // The watchlist request alone; its reply is held without notifying.
    QCoro::Task<> getAddBookMark(qint64 subVideoType, qint64 videoType, qint64 videoId);

signals:
    // A call for `ids` ended without being superseded: served, answered, or failed.
    void detailSettled(const DetailHolder::Ids &ids, DetailHolder::Settled how);

protected:
    explicit DetailHolder(QObject *parent);

    // The optimistic toggles on the held detail record: the change shows at once and is put
    // back, with a "fail" snack bar, when the backend does not confirm it. Without a held
    // record nothing changes and nothing is sent.
    void toggleLike(qint64 subVideoType, qint64 videoType, qint64 videoId);
    void toggleBookmark(qint64 subVideoType, qint64 videoType, qint64 videoId);
    // The like request alone; its reply is held without notifying.
    QCoro::Task<SuccessModel> likeReply(qint64 subVideoType, qint64 videoType, qint64 videoId);
    QCoro::Task<SuccessModel> bookmarkReply(qint64 subVideoType, qint64 videoType, qint64 videoId);

    bool m_loading = false;
    SuccessModel m_successModel;

private:
    QVariantMap contentDetailModelValue() const;
    QVariantMap relatedContentModelValue() const;
    QVariantMap successModelValue() const;

    ContentDetailModel m_contentDetailModel;
    RelatedContentModel m_relatedContentModel;
    std::optional<Ids> m_lastIds;
    std::optional<Ids> m_requestedIds;  // the ids of the latest call
    // Per record id: (isUserLike, totalLike) and isBookmark before the first unanswered tap.
    using LikeValue = std::pair<std::optional<qint64>, std::optional<qint64>>;
    UnconfirmedTaps<LikeValue> m_likeTaps;
    UnconfirmedTaps<std::optional<qint64>> m_bookmarkTaps;
    RequestGeneration m_detailGeneration;
    RequestGeneration m_relatedGeneration;
};

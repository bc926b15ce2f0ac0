#pragma once
#include <functional>
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <optional>

#include "model/clipepisodesmodel.h"
#include "model/clipsmodel.h"
#include "model/commentmodel.h"
#include "model/contentdetailmodel.h"
#include "model/successmodel.h"
#include "provider/holder.h"
#include "provider/recordlistmodel.h"
#include "provider/requestgeneration.h"
#include "provider/unconfirmedtaps.h"

// The short-video side: the paged clip feed, the details and per-season episodes of a short
// series, and a clip's comment sheet with its paged comments and replies. Three paged lists,
// each with its own flags; only the comment data is ever reset.
class ClipsProvider : public Holder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool commentLoading READ commentLoading NOTIFY changed)
    Q_PROPERTY(bool replyLoading READ replyLoading NOTIFY changed)
    Q_PROPERTY(bool epiLoading READ epiLoading NOTIFY changed)
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY changed)
    Q_PROPERTY(bool sendingComment READ sendingComment NOTIFY changed)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY changed)
    Q_PROPERTY(bool sendingEdited READ sendingEdited NOTIFY changed)
    Q_PROPERTY(int editIndex READ editIndex NOTIFY changed)
    Q_PROPERTY(CommentDialogEnum dialogType READ dialogType NOTIFY changed)
    Q_PROPERTY(QVariant replyCommentIndex READ replyCommentIndexValue NOTIFY changed)
    Q_PROPERTY(int season READ season NOTIFY changed)
    Q_PROPERTY(bool loadMore READ loadMore NOTIFY changed)
    Q_PROPERTY(QVariant currentPage READ currentPageValue NOTIFY changed)
    Q_PROPERTY(QVariant morePage READ morePageValue NOTIFY changed)
    Q_PROPERTY(bool commentLoadMore READ commentLoadMore NOTIFY changed)
    Q_PROPERTY(QVariant commentPage READ commentPageValue NOTIFY changed)
    Q_PROPERTY(QVariant commentMorePage READ commentMorePageValue NOTIFY changed)
    Q_PROPERTY(bool replyLoadMore READ replyLoadMore NOTIFY changed)
    Q_PROPERTY(QVariant replyPage READ replyPageValue NOTIFY changed)
    Q_PROPERTY(QVariant replyMorePage READ replyMorePageValue NOTIFY changed)
    Q_PROPERTY(QVariantMap contentDetailModel READ contentDetailModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap clipEpisodesModel READ clipEpisodesModelValue NOTIFY changed)
    Q_PROPERTY(KeyedListModel *shortsList READ shortsListModel CONSTANT)
    Q_PROPERTY(KeyedListModel *commentList READ commentListModel CONSTANT)
    Q_PROPERTY(KeyedListModel *replyList READ replyListModel CONSTANT)
public:
    // Which list the comment sheet shows.
    enum class CommentDialogEnum { comments, replies };
    Q_ENUM(CommentDialogEnum)
    // "CommentDialogEnum." followed by the value's name.
    static QString toText(CommentDialogEnum value);

    explicit ClipsProvider(QObject *parent);
    static ClipsProvider *create(QQmlEngine *, QJSEngine *);

    const ClipsModel &clipsModel() const { return m_clipsModel; }
    const ClipEpisodesModel &clipEpisodesModel() const { return m_clipEpisodesModel; }
    const ContentDetailModel &contentDetailModel() const { return m_contentDetailModel; }
    const CommentModel &commentModel() const { return m_commentModel; }
    const CommentModel &replyModel() const { return m_replyModel; }
    const SuccessModel &successModel() const { return m_successModel; }
    const QList<clipsmodel::Result> &shortsList() const { return m_shortsList; }
    const QList<commentmodel::Result> &commentList() const { return m_commentList; }
    const QList<commentmodel::Result> &replyList() const { return m_replyList; }
    bool loading() const { return m_loading; }
    bool commentLoading() const { return m_commentLoading; }
    bool replyLoading() const { return m_replyLoading; }
    bool epiLoading() const { return m_epiLoading; }
    bool dialogOpen() const { return m_dialogOpen; }
    bool sendingComment() const { return m_sendingComment; }
    bool isEditing() const { return m_isEditing; }
    bool sendingEdited() const { return m_sendingEdited; }
    int editIndex() const { return m_editIndex; }
    CommentDialogEnum dialogType() const { return m_dialogType; }
    std::optional<int> replyCommentIndex() const { return m_replyCommentIndex; }
    int season() const { return m_season; }
    bool loadMore() const { return m_loadMore; }
    std::optional<qint64> totalPage() const { return m_totalPage; }
    std::optional<qint64> currentPage() const { return m_currentPage; }
    std::optional<bool> morePage() const { return m_morePage; }
    bool commentLoadMore() const { return m_commentLoadMore; }
    std::optional<qint64> commentPage() const { return m_commentPage; }
    std::optional<bool> commentMorePage() const { return m_commentMorePage; }
    bool replyLoadMore() const { return m_replyLoadMore; }
    std::optional<qint64> replyPage() const { return m_replyPage; }
    std::optional<bool> replyMorePage() const { return m_replyMorePage; }

    // ---- feed ----------------------------------------------------------------------------
    // Page 1 asks for the feed starting with `shortsId` (0: any) and moves that clip to the
    // front; later pages are appended.
    QCoro::Task<> getAllShorts(qint64 shortsId, qint64 pageNo);
    void setPagination(std::optional<qint64> totalRows, std::optional<qint64> totalPage,
                       std::optional<qint64> currentPage, std::optional<bool> morePage);
    // Lowers loadMore; notifies.
    Q_INVOKABLE void setLoadMore();
    Q_INVOKABLE void setLoading();
    // Optimistic toggles of the clip at `index` of the feed; put back, with a "fail" snack bar,
    // when the backend does not confirm them. An index outside the feed changes nothing.
    Q_INVOKABLE void setLikeDislike(int index, qint64 videoId, qint64 videoType);
    QCoro::Task<> addRemoveLike(qint64 videoType, qint64 videoId);
    Q_INVOKABLE void setBookmark(int index, qint64 videoId, qint64 videoType);
    QCoro::Task<> getAddBookMark(qint64 videoType, qint64 videoId);
    Q_INVOKABLE void updateCommentCount(int index, qint64 count);
    // The viewer's likes and bookmarks on the clips held, read again (the viewer has just
    // signed in): the feed keeps its clips and their order, and a clip whose tap is not answered
    // yet keeps what the tap showed. A failed read passes on; what was read before it is kept.
    QCoro::Task<> readViewerFlags();
    // The series of the episode pages: the viewer's like and bookmark, shown at once and sent.
    Q_INVOKABLE void setSeriesLike();
    Q_INVOKABLE void setSeriesBookmark();

    // ---- short series --------------------------------------------------------------------
    QCoro::Task<> getShortsDetails(qint64 typeId, qint64 videoType, qint64 videoId, qint64 subVideoType);
    QCoro::Task<> getEpisodesBySeason(qint64 shortsId, qint64 seasonId);
    Q_INVOKABLE void setSeason(int position);
    Q_INVOKABLE void setEpiLoading();
    // Counts a view of a short-series episode (sub-video type 3).
    QCoro::Task<> addViewCount(qint64 videoId, qint64 videoType, qint64 episodeId);

    // ---- comment sheet -------------------------------------------------------------------
    QCoro::Task<> getComments(qint64 videoId, qint64 videoType, qint64 pageNo);
    QCoro::Task<> getReplyComments(qint64 commentId, qint64 pageNo);
    void setCommentPagination(std::optional<qint64> totalRows, std::optional<qint64> totalPage,
                              std::optional<qint64> currentPage, std::optional<bool> morePage);
    void setReplyPagination(std::optional<qint64> totalRows, std::optional<qint64> totalPage,
                            std::optional<qint64> currentPage, std::optional<bool> morePage);
    Q_INVOKABLE void setCommentLoadMore(bool value);
    Q_INVOKABLE void setReplyLoadMore(bool value);
    // Sends a comment (a reply when mainCommentId is not 0), then fetches the page it belongs
    // to again.
    QCoro::Task<> addComments(QString comment, qint64 mainCommentId, qint64 videoId, qint64 videoType);
    QCoro::Task<> editComments(int index, qint64 videoId, qint64 videoType, QString comment, qint64 commentId);
    // Removes the comment at once; it comes back, with a "fail" snack bar, when the backend does
    // not confirm the deletion.
    QCoro::Task<> deleteComments(int index, qint64 videoId, qint64 videoType, qint64 commentId, qint64 toUserId);
    Q_INVOKABLE void setSendingComment(bool value);
    Q_INVOKABLE void setSendingEditedComment(bool value);
    Q_INVOKABLE void wantToEditedComment(bool editing, int index);
    Q_INVOKABLE void setDialogType(CommentDialogEnum type, int index);
    Q_INVOKABLE void setDialogState(bool open);
    Q_INVOKABLE void resetCommentData();
    Q_INVOKABLE void notifyProvider();

    static QString clipKey(const clipsmodel::Result &clip);
    static QString commentKey(const commentmodel::Result &comment);

private:
    // Per clip: (isUserLike, totalLike) and isBookmark before the first unanswered tap.
    using LikeValue = std::pair<std::optional<qint64>, std::optional<qint64>>;
    UnconfirmedTaps<LikeValue> m_likeTaps;
    UnconfirmedTaps<std::optional<qint64>> m_bookmarkTaps;

    QCoro::Task<SuccessModel> likeReply(qint64 videoType, qint64 videoId);
    QCoro::Task<SuccessModel> bookmarkReply(qint64 videoType, qint64 videoId);
    QCoro::Task<SuccessModel> deleteReply(qint64 commentId);
    bool feedIndexValid(int index, const char *operation) const;
    // The feed's count of the clip's comments follows what the sheet added or deleted.
    void adjustCommentCount(qint64 videoId, qint64 videoType, qint64 delta);
    // A comment's count of replies follows a reply sent and the replies read again: the reply
    // link and the replies header read it.
    void setReplyCount(qint64 commentId, const std::function<qint64(qint64)> &count);

    QVariant replyCommentIndexValue() const;
    QVariant currentPageValue() const;
    QVariant morePageValue() const;
    QVariant commentPageValue() const;
    QVariant commentMorePageValue() const;
    QVariant replyPageValue() const;
    QVariant replyMorePageValue() const;
    QVariantMap contentDetailModelValue() const;
    QVariantMap clipEpisodesModelValue() const;
    KeyedListModel *shortsListModel();
    KeyedListModel *commentListModel();
    KeyedListModel *replyListModel();

    ClipsModel m_clipsModel;
    ClipEpisodesModel m_clipEpisodesModel;
    ContentDetailModel m_contentDetailModel;
    CommentModel m_commentModel;
    CommentModel m_replyModel;
    SuccessModel m_successModel;
    QList<clipsmodel::Result> m_shortsList;
    QList<commentmodel::Result> m_commentList;
    QList<commentmodel::Result> m_replyList;
    bool m_loading = false;
    bool m_commentLoading = false;
    bool m_replyLoading = false;
    bool m_epiLoading = false;
    bool m_dialogOpen = false;
    bool m_sendingComment = false;
    bool m_isEditing = false;
    bool m_sendingEdited = false;
    int m_editIndex = -1;
    CommentDialogEnum m_dialogType = CommentDialogEnum::comments;
    std::optional<int> m_replyCommentIndex;
    int m_season = 0;
    bool m_loadMore = false;
    std::optional<qint64> m_totalPage;
    std::optional<qint64> m_currentPage;
    std::optional<bool> m_morePage;
    bool m_commentLoadMore = false;
    std::optional<qint64> m_commentPage;
    std::optional<bool> m_commentMorePage;
    bool m_replyLoadMore = false;
    std::optional<qint64> m_replyPage;
    std::optional<bool> m_replyMorePage;

    RequestGeneration m_feedGeneration;
    // The clip the feed's first page was asked to start with.
    qint64 m_feedShortsId = 0;
    RequestGeneration m_commentGeneration;
    RequestGeneration m_replyGeneration;
    RequestGeneration m_seriesGeneration;
    RequestGeneration m_seasonGeneration;
    RecordListModel<clipsmodel::Result> *m_shortsModel = nullptr;
    RecordListModel<commentmodel::Result> *m_commentsModel = nullptr;
    RecordListModel<commentmodel::Result> *m_repliesModel = nullptr;
};

#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include "model/successmodel.h"
#include "model/watchlistmodel.h"
#include "provider/pagedholder.h"
#include "provider/recordlistmodel.h"
#include "provider/requestgeneration.h"

// The viewer's watchlist, page by page, and the bookmark toggle of its rows.
class WatchlistProvider : public PagedHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantMap watchlistModel READ watchlistModelValue NOTIFY changed)
    Q_PROPERTY(QVariantMap successModel READ successModelValue NOTIFY changed)
    Q_PROPERTY(KeyedListModel *watchList READ watchListModel CONSTANT)
public:
    explicit WatchlistProvider(QObject *parent);
    static WatchlistProvider *create(QQmlEngine *, QJSEngine *);

    bool loading() const { return m_loading; }
    const WatchlistModel &watchlistModel() const { return m_watchlistModel; }
    const SuccessModel &successModel() const { return m_successModel; }
    const QList<watchlistmodel::Result> &watchList() const { return m_watchList; }

    QCoro::Task<> getWatchlist(qint64 pageNo);
    // Toggles the bookmark of the row at `index` at once: a bookmarked row leaves the list, any
    // other row is marked. The change is then sent; when the backend does not confirm it, it is
    // put back with a "fail" snack bar, otherwise the success message shows. An index outside
    // the list changes and sends nothing.
    Q_INVOKABLE void setBookMark(QObject *context, int index, qint64 subVideoType, qint64 videoType, qint64 videoId);
    // The bookmark request alone; its reply is held without notifying.
    QCoro::Task<> getAddBookMark(qint64 subVideoType, qint64 videoType, qint64 videoId);
    Q_INVOKABLE void setLoading();
    // Empties both replies and the list and lowers both flags; the paging fields stay.
    void clearProvider();

private:
    QCoro::Task<SuccessModel> bookmarkReply(qint64 subVideoType, qint64 videoType, qint64 videoId);
    QVariantMap watchlistModelValue() const;
    QVariantMap successModelValue() const;
    KeyedListModel *watchListModel();

    WatchlistModel m_watchlistModel;
    SuccessModel m_successModel;
    QList<watchlistmodel::Result> m_watchList;
    bool m_loading = false;
    RequestGeneration m_generation;
    RecordListModel<watchlistmodel::Result> *m_listModel = nullptr;
};

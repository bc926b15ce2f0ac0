#pragma once
#include <QAbstractItemModel>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <optional>

#include "model/playermodel.h"
#include "model/vdociphermodel.h"
#include "model/watchlistmodel.h"
#include "utils/loadfailure.h"
#include "utils/pagingtrigger.h"

class RefreshRunner;
class WatchlistProvider;

// The watchlist page: the viewer's watchlist page by page, each title with its resume progress,
// and per title a sheet to watch, resume, start over, see the trailer, remove, share or open its
// details. The list is WatchlistProvider's; closing the page empties it.
class MyWatchlistState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *page READ page WRITE setPage NOTIFY changed)
    // "shimmer" while the first page loads, "failed" when it could not be loaded and nothing is
    // shown, "empty" or "list".
    Q_PROPERTY(QString listView READ listView NOTIFY changed)
    // The last page asked for got no usable reply; the titles shown stay, with the failure and a
    // retry over them.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(bool loadMore READ loadMore NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel *items READ items CONSTANT)
    // Changes whenever the rows may show something else (rowInfo is read again).
    Q_PROPERTY(int revision READ revision NOTIFY changed)
public:
    // Which play a request is for.
    enum class Play { Watch, StartOver, Trailer };

    explicit MyWatchlistState(QObject *parent = nullptr);
    ~MyWatchlistState() override;

    QObject *page() const { return m_page; }
    void setPage(QObject *page);
    QString listView() const;
    bool loadMore() const;
    bool refreshing() const;
    bool loadFailed() const { return m_failure->failed(); }
    QAbstractItemModel *items() const;
    int revision() const { return m_revision; }

    // What the row at `row` shows besides the model's roles: "show", "picture", "year",
    // "duration", "progress" (-1: no bar), "premium", "rent".
    Q_INVOKABLE QVariantMap rowInfo(int row) const;
    // The more sheet's entries for the row, in order, each {"action", "icon", "key"}.
    Q_INVOKABLE QVariantList sheetEntries(int row) const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void endReached();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openRow(int row);
    Q_INVOKABLE void play(int row);
    Q_INVOKABLE void openMore(int row);

    static QVariantMap rowInfoOf(const watchlistmodel::Result &item);
    static QVariantList sheetEntriesOf(const watchlistmodel::Result &item);
    static PlayerModel playerModel(Play play, const watchlistmodel::Result &item,
                                   std::optional<vdociphermodel::Result> grant);

    QCoro::Task<> getData();
    QCoro::Task<> openDetails(watchlistmodel::Result item, bool reload);
    QCoro::Task<> openPlayer(Play play, watchlistmodel::Result item);
    // Runs the sheet's entry `action` for the item shown in it.
    QCoro::Task<> runAction(QString action, watchlistmodel::Result item);

signals:
    void changed();

private:
    QCoro::Task<> runSheet(watchlistmodel::Result item);
    const watchlistmodel::Result *at(int row) const;
    QCoro::Task<> furtherPage(qint64 pageNo);

    QPointer<QObject> m_page;
    QPointer<WatchlistProvider> m_holder;
    RefreshRunner *m_refresh;
    PagingTrigger m_paging;
    LoadFailure *m_failure;
    int m_revision = 0;
};

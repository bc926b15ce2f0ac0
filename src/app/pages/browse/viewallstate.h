#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>

#include "utils/inflightguard.h"
#include "utils/pagingtrigger.h"

class ViewAllProvider;
class RefreshRunner;

// The full list behind a view-all entry: the titles related to one title ("customer_also_watch")
// or the viewer's continue watching ("continuewatching"), page by page. Any other title lists
// nothing.
class ViewAllState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title MEMBER m_title NOTIFY changed)
    Q_PROPERTY(qint64 videoId MEMBER m_videoId NOTIFY changed)
    Q_PROPERTY(qint64 subVideoType MEMBER m_subVideoType NOTIFY changed)
    Q_PROPERTY(qint64 videoType MEMBER m_videoType NOTIFY changed)
    Q_PROPERTY(qint64 typeId MEMBER m_typeId NOTIFY changed)
    // "related", "continue" or "" (nothing to list).
    Q_PROPERTY(QString listKind READ listKind NOTIFY changed)
    // "shimmer", "empty", "failed" (no usable reply and nothing to show: the error state with its
    // retry) or "grid".
    Q_PROPERTY(QString listView READ listView NOTIFY changed)
    // The last page asked for got no usable reply; the titles shown stay, with the failure and a
    // retry over them.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(bool loadMore READ loadMore NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
public:
    explicit ViewAllState(QObject *parent = nullptr);
    // The holder is emptied for the next list.
    ~ViewAllState() override;

    QString listKind() const;
    QString listView() const;
    bool loadMore() const;
    bool refreshing() const;
    bool loadFailed() const { return m_failed; }
    bool playInFlight() const { return m_playGuard.busy(); }

    // How far the viewer got in the continue-watching entry at `row`, 0..1.
    Q_INVOKABLE double progressOf(int row) const;

    // After the first frame.
    Q_INVOKABLE void start();
    Q_INVOKABLE void endReached();
    Q_INVOKABLE void refresh();
    // The failure's retry: the list loads again, its titles kept meanwhile.
    Q_INVOKABLE void retry();
    // A related title, or the picture of a continue-watching entry: its details.
    Q_INVOKABLE void open(int row);
    // The play row of a continue-watching entry.
    Q_INVOKABLE void play(int row);

    // `keepShown`: the titles shown stay until the new first page arrives (a refresh, a retry).
    QCoro::Task<> getData(bool keepShown = false);
    QCoro::Task<> openPlayer(int row);

signals:
    void changed();

protected:
    // The browser layout's frame pages this list through the same trigger.
    PagingTrigger &paging() { return m_paging; }

private:
    QCoro::Task<> loadPage(qint64 pageNo);
    QCoro::Task<> fetchNewData(qint64 current);
    bool listEmpty() const;

    ViewAllProvider *viewAllProvider;
    RefreshRunner *m_refresh;
    PagingTrigger m_paging;
    InFlightGuard m_playGuard;
    QString m_title;
    qint64 m_videoId = 0;
    qint64 m_subVideoType = 0;
    qint64 m_videoType = 0;
    qint64 m_typeId = 0;
    bool m_started = false;
    bool m_failed = false;
    QCoro::Task<> watched(QCoro::Task<> load);
};

#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include "utils/loadfailure.h"
#include "utils/pagingtrigger.h"

class VideoByIDProvider;

// The titles of one genre ("ByCategory"), language ("ByLanguage"), channel ("ByChannel") or
// cast member ("ByCast"), page by page; a cast member's photo and information above them.
class ContentByIDState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString layoutType MEMBER m_layoutType NOTIFY changed)
    Q_PROPERTY(qint64 itemId MEMBER m_itemId NOTIFY changed)
    // "shimmer", "empty", "failed" (no usable reply and nothing to show: the error state with its
    // retry) or "grid".
    Q_PROPERTY(QString listView READ listView NOTIFY changed)
    // The last page asked for got no usable reply; the titles shown stay, with the failure and a
    // retry over them.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(bool loadMore READ loadMore NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed)
    // The cast header: shown for a cast member whose details came.
    Q_PROPERTY(bool castHeader READ castHeader NOTIFY changed)
    Q_PROPERTY(QString castImage READ castImage NOTIFY changed)
    // "-" when the person has no information.
    Q_PROPERTY(QString castInfo READ castInfo NOTIFY changed)
public:
    explicit ContentByIDState(QObject *parent = nullptr);
    // The holder is emptied for the next list.
    ~ContentByIDState() override;

    QString listView() const;
    bool loadMore() const;
    bool loadFailed() const { return m_failure->failed(); }
    QString emptyTitle() const;
    QString emptySubtitle() const;
    bool castHeader() const;
    QString castImage() const;
    QString castInfo() const;

    // After the first frame.
    Q_INVOKABLE void start();
    Q_INVOKABLE void endReached();
    // The failure's retry: the page that failed is asked for again, the titles shown kept.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void open(int row);

    QCoro::Task<> getData();

signals:
    void changed();

protected:
    // The browser layout's frame pages this list through the same trigger.
    PagingTrigger &paging() { return m_paging; }

private:
    bool isCast() const { return m_layoutType == QLatin1String("ByCast"); }
    QCoro::Task<> loadList(qint64 pageNo);
    QCoro::Task<> fetchNewData(qint64 current);

    VideoByIDProvider *videoByIDProvider;
    PagingTrigger m_paging;
    LoadFailure *m_failure;
    QString m_layoutType;
    qint64 m_itemId = 0;
    bool m_started = false;
};

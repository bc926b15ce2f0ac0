#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <chrono>

#include "utils/loadfailure.h"
#include "utils/pagingtrigger.h"

namespace core {
class ClockTimer;
}
class SectionViewAllProvider;
class RefreshRunner;

// The full list of one home section. What the section holds decides its grid: titles (posters),
// genres and languages (round pictures) or channels (logos). Genre, language and channel
// sections load every page one after the other on a short timer; title sections load one more
// page shortly after opening and then at the list's end; ranked ("index") layouts show their
// first page only.
class SectionViewAllState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 sectionId MEMBER m_sectionId NOTIFY changed)
    Q_PROPERTY(qint64 videoType MEMBER m_videoType NOTIFY changed)
    Q_PROPERTY(QString screenLayout MEMBER m_screenLayout NOTIFY changed)
    // "titles", "genres", "languages" or "channels".
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    // "shimmer", "empty", "failed" (no usable reply and nothing to show: the error state with its
    // retry) or "grid".
    Q_PROPERTY(QString listView READ listView NOTIFY changed)
    // The last page asked for got no usable reply; the items shown stay, with the failure and a
    // retry over them.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(bool loadMore READ loadMore NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    // The grid of the kind: {minWidth, minPerRow, maxPerRow, spacing, tileHeight, round, radius,
    // picture, fit, shimmerCount, shimmerWidth, shimmerHeight, emptyTitle, emptySubtitle}.
    Q_PROPERTY(QVariantMap grid READ grid NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kPageInterval{400};

    explicit SectionViewAllState(QObject *parent = nullptr);
    // The holder is emptied for the next section.
    ~SectionViewAllState() override;

    QString kind() const;
    QString listView() const;
    bool loadMore() const;
    bool refreshing() const;
    bool loadFailed() const { return m_failure->failed(); }
    QVariantMap grid() const { return gridOf(kind()); }
    static QVariantMap gridOf(const QString &kind);
    bool pages() const;  // false for the ranked layouts
    bool timerRunning() const;

    // After the first frame.
    Q_INVOKABLE void start();
    Q_INVOKABLE void endReached();
    Q_INVOKABLE void refresh();
    // The failure's retry: the page that failed is asked for again, the items shown kept.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void open(int row);

    QCoro::Task<> getData();

signals:
    void changed();

protected:
    // The browser layout's frame pages this list through the same trigger.
    PagingTrigger &paging() { return m_paging; }

private:
    // Page `current` + 1, then one more rebuild.
    QCoro::Task<> fetchSectionDetails(qint64 current);
    // A page of the timer phase: a failure ends the phase.
    QCoro::Task<> timerPage(qint64 current);
    // A page asked for at the list's end.
    QCoro::Task<> scrolledPage(qint64 current);
    void tick();
    void followUp();
    void stopTimers();
    // Asks for the page after the held one, unless one is on its way.
    bool nextPage(bool fromTimer);

    SectionViewAllProvider *sectionViewAllProvider;
    RefreshRunner *m_refresh;
    core::ClockTimer *m_pageTimer;
    core::ClockTimer *m_followUp;
    LoadFailure *m_failure;
    PagingTrigger m_paging;
    qint64 m_sectionId = 0;
    qint64 m_videoType = 0;
    QString m_screenLayout;
    bool m_started = false;
};

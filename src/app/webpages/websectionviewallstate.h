#pragma once
#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include "pages/browse/sectionviewallstate.h"

// The browser layout of all items of one home section: the list's loads and timers as on the
// desktop, the browser's grids, and a genre, language or channel opening its list by address.
class WebSectionViewAllState : public SectionViewAllState, public PagedList {
    Q_OBJECT
    QML_ELEMENT
    // The grid of the kind: {minWidth, minPerRow, maxPerRow, spacing, tileHeight, round,
    // picture, fit, shimmerGrid, shimmerCount, shimmerWidth, shimmerHeight, emptyTitle,
    // emptySubtitle}.
    Q_PROPERTY(QVariantMap webGrid READ webGrid NOTIFY changed)
    // The section's title as the home's sections hold it, or as the backend named it when asked
    // (empty until then): the heading of an address opened without its opener's title.
    Q_PROPERTY(QString heldTitle READ heldTitle NOTIFY changed)
public:
    using SectionViewAllState::SectionViewAllState;

    // Looks the section up in the backend's section lists when the home does not hold it.
    Q_INVOKABLE void askForTitle();

    PagingTrigger &pagingTrigger() override { return paging(); }
    bool firstPageIn() const override { return listView() != QLatin1String("shimmer"); }

    QVariantMap webGrid() const { return webGridOf(kind()); }
    static QVariantMap webGridOf(const QString &kind);
    QString heldTitle() const;

    // A title opens its details; a genre, language or channel the address of its list.
    Q_INVOKABLE void openItem(int row);

private:
    QCoro::Task<> findTitle(qint64 sectionId);

    QString m_foundTitle;
};

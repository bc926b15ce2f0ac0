#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include "utils/loadfailure.h"
#include "utils/pagingtrigger.h"

class RentStoreProvider;
class RefreshRunner;

// The store of titles for rent: two fixed tabs (videos, shows), each a paged poster grid with
// the rent price on every poster. A poster opens its title's details, where renting happens.
class RentStoreState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "shimmer", "empty", "failed" (no usable reply and nothing to show: the error state with its
    // retry) or "grid".
    Q_PROPERTY(QString listView READ listView NOTIFY changed)
    // The last page asked for got no usable reply; the titles shown stay, with the failure and a
    // retry over them.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(bool loadMore READ loadMore NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    // [{id, name, type}] in order.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
public:
    explicit RentStoreState(QObject *parent = nullptr);
    // The holder keeps the titles and the tab for the store shown next.
    ~RentStoreState() override;

    QString listView() const;
    bool loadMore() const;
    bool refreshing() const;
    bool loadFailed() const { return m_failure->failed(); }
    QVariantList tabs() const;
    int selectedIndex() const;
    static QString currencySymbol();
    // The price tag of a poster: the currency symbol, a space and the whole price.
    Q_INVOKABLE static QString priceTag(const QVariant &price);

    // After the first frame.
    Q_INVOKABLE void start();
    // A chip tap: through the ad gate, then getTabData.
    Q_INVOKABLE void chooseTab(int position);
    Q_INVOKABLE void endReached();
    Q_INVOKABLE void refresh();
    // The failure's retry: the page that failed is asked for again, the titles shown kept.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void open(int row);

    QCoro::Task<> getData();
    // Empties the grid, shows the placeholders, scrolls to the top and loads page 1 of the tab.
    QCoro::Task<> getTabData(int position);

signals:
    void changed();
    // The grid goes back to its top (100 ms).
    void scrollToTop();

private:
    void setSelectedTab(int position);
    // Page `current` + 1 of the selected tab.
    QCoro::Task<> fetchNewPageData(qint64 current);
    // fetchNewPageData with its failure shown.
    QCoro::Task<> watchedPage(qint64 current);
    // Page 1 of the tab at `position`; `keepShown`: the titles shown stay until the new ones
    // arrive (a refresh, a retry, the store shown again), and stay when none arrive; `fromTop`:
    // the grid scrolls back to its top.
    void loadTab(int position, bool keepShown, bool fromTop);

    RentStoreProvider *rentStoreProvider;
    RefreshRunner *m_refresh;
    PagingTrigger m_paging;
    LoadFailure *m_failure;
    quint64 m_entry;  // the place in the browser layout's history the page was made for
    int m_returnTab = 0;      // the tab the store opens on
    bool m_showsHeld = false;  // the holder's titles are that tab's: shown from the first frame
    bool m_started = false;
};
